// Scenario verbs of the network monitor.
#include "host/scenario_verbs.h"
#include "host/window_manager.h"
#include "network/logic/icmp_prober.h"
#include "network/logic/ping_files.h"
#include "network/scenario/register_network_verbs.h"
#include "platform/core/gbk.h"
#include "platform/core/text_file.h"
#include "platform/ui/library_window.h"
#include "platform/ui/tree_control.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Idle: the window's timer is not running (or the window is gone) and the marker says "0".
bool monitor_idle(scenario_host& d, const QString& class_name)
{
    library_window* w = d.context().windows->find(class_name);
    if (w && w->timer_running())
        return false;
    return read_marker(d.context().dirname).value_or(0) == 0;
}

// wait CLASS idle SECONDS: lets real time pass, with the clock and the timers keeping pace, while the batch process
// runs, until the window is idle again or the seconds are up.
void wait_idle(scenario_host& d, const QStringList& a)
{
    bool ok = false;
    const double seconds = a.at(2).toDouble(&ok);
    if (a.at(1) != u"idle" || !ok || seconds < 0)
        d.fail(u"wait needs CLASS idle SECONDS"_s);
    QElapsedTimer real;
    real.start();
    qint64 passed = 0;
    while (!monitor_idle(d, a.at(0)) && real.elapsed() < qint64(seconds * 1000)) {
        QThread::msleep(20);
        const qint64 now = real.elapsed();
        d.advance_ms(now - passed);
        passed = now;
    }
    d.print(QJsonObject{ { u"idle"_s, monitor_idle(d, a.at(0)) } });
}

// cat-run NAME: a file of the data directory, with the directory itself shown as %dirname%, so that texts that
// name it (the batch) read the same in every run.
void cat_run_file(scenario_host& d, const QStringList& a)
{
    const QString dirname = text_of(d.context().dirname);
    QFile f(join_path(dirname, a.at(0)));
    if (!f.open(QIODevice::ReadOnly)) {
        d.print(QJsonObject{ { u"text"_s, QJsonValue(QJsonValue::Null) }, { u"exists"_s, false } });
        return;
    }
    QString text = gbk::decode(f.readAll());
    text.replace(QDir::toNativeSeparators(dirname), u"%dirname%"_s);
    d.print(QJsonObject{ { u"text"_s, text }, { u"exists"_s, true } });
}

// need-icmp: ends the scenario as skipped (exit 77) when this user cannot send ICMP echoes.
void need_icmp(scenario_host& d, const QStringList&)
{
    const status can = app_icmp_prober().available();
    if (can)
        return;
    d.print(QJsonObject{ { u"skipped"_s, u"no ICMP socket: "_s + can.error() } });
    std::fflush(stdout);
    std::exit(77);
}

// symlink PATH TARGET, mkfifo PATH: what someone else may leave in a shared data directory (relative paths in the
// run's directory; TARGET as written).
void make_symlink(scenario_host& d, const QStringList& a)
{
    const QString path = d.resolve_path(a.at(0));
    QFile::remove(path);
    if (!QFile::link(a.at(1), path))
        d.fail(u"symlink %1 cannot be made"_s.arg(a.at(0)));
}

void make_fifo(scenario_host& d, const QStringList& a)
{
    const QString path = d.resolve_path(a.at(0));
    QFile::remove(path);
    if (::mkfifo(QFile::encodeName(path).constData(), 0644) != 0)
        d.fail(u"mkfifo %1 cannot be made"_s.arg(a.at(0)));
}

// The index of the tree item with this handle, invalid when there is none.
QModelIndex index_of_item(const QAbstractItemModel& m, const QModelIndex& parent, long handle)
{
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        if (long(i.internalId()) == handle)
            return i;
        if (const QModelIndex below = index_of_item(m, i, handle); below.isValid())
            return below;
    }
    return {};
}

// mouse-dclick CLASS CONTROL PATH: a double-click of the mouse on the tree item's label, as the view receives it
// from the window system, so that what the view itself does on a double-click happens too.
void mouse_dclick(scenario_host& d, const QStringList& a)
{
    auto& tree = d.control_as<tree_control>(a.at(0), a.at(1));
    const long handle = tree.find_path(a.at(2).split(u'/'));
    QTreeView& view = *tree.view();
    const QModelIndex i = index_of_item(*view.model(), QModelIndex(), handle);
    const QRect r = view.visualRect(i);
    if (!i.isValid() || r.isEmpty())
        d.fail(u"no tree item on show at "_s + a.at(2));
    const QPointF at = r.center();
    const QPointF global = view.viewport()->mapToGlobal(at);
    for (const QEvent::Type type : { QEvent::MouseButtonPress,
                                     QEvent::MouseButtonRelease,
                                     QEvent::MouseButtonDblClick,
                                     QEvent::MouseButtonRelease }) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &e);
    }
    d.pump();
}

} // namespace

void add_network_verbs(scenario_verb_registry& verbs)
{
    verbs.add(u"symlink"_s, 2, make_symlink);
    verbs.add(u"mkfifo"_s, 1, make_fifo);
    verbs.add(u"wait"_s, 3, wait_idle);
    verbs.add(u"cat-run"_s, 1, cat_run_file);
    verbs.add(u"need-icmp"_s, 0, need_icmp);
    verbs.add(u"mouse-dclick"_s, 3, mouse_dclick);
}

} // namespace zr
