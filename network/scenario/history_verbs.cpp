// Scenario verbs of the history and problems windows: the answers of the save dialog, the files it writes, the runs
// another process stores while they are open, and what a person clicks in their lists.
#include "host/scenario_verbs.h"
#include "network/scenario/register_network_verbs.h"
#include "network/windows/w_help_meshwork_problems.h"
#include "platform/ui/library_window.h"
#include "platform/ui/save_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTableWidget>

#include <deque>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The save dialog answered from the script: each opening takes the next answer, an unanswered one is cancelled.
class scripted_save_names final : public save_name_service
{
public:
    std::optional<QString> save_name(QWidget*, const QString&, const QString&, const QString&) override
    {
        if (answers_.empty())
            return std::nullopt;
        std::optional<QString> next = answers_.front();
        answers_.pop_front();
        return next;
    }
    void answer(std::optional<QString> path) { answers_.push_back(std::move(path)); }

private:
    std::deque<std::optional<QString>> answers_;
};

scripted_save_names save_names;

// save-as PATH | save-as cancel: the answer of the next save dialog; PATH relative to the run's directory.
void save_as(scenario_host& d, const QStringList& a)
{
    if (a.at(0) == u"cancel") {
        save_names.answer(std::nullopt);
        return;
    }
    save_names.answer(QDir(QFileInfo(d.settings_path()).absolutePath()).absoluteFilePath(a.at(0)));
}

// utf8-file PATH: a file as {"text", "exists"}, read as UTF-8 (what the windows save for other programs).
void utf8_file(scenario_host& d, const QStringList& a)
{
    QFile f(QDir(QFileInfo(d.settings_path()).absolutePath()).absoluteFilePath(a.at(0)));
    if (!f.open(QIODevice::ReadOnly)) {
        d.print(QJsonObject{ { u"text"_s, QJsonValue(QJsonValue::Null) }, { u"exists"_s, false } });
        return;
    }
    d.print(QJsonObject{ { u"text"_s, QString::fromUtf8(f.readAll()) }, { u"exists"_s, true } });
}

// vorden ARGS...: runs the vorden program beside this one on the run's settings, as another process on the same
// database, and prints {"exit", "out", "err"} when it has ended (within a minute, or it is killed).
void run_vorden(scenario_host& d, const QStringList& a)
{
    QProcess p;
    p.setWorkingDirectory(QFileInfo(d.settings_path()).absolutePath());
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(u"vorden"_s),
            QStringList(a) << u"--settings"_s << d.settings_path());
    if (!p.waitForStarted(10000))
        d.fail(u"cannot start vorden: "_s + p.errorString());
    if (!p.waitForFinished(60000)) {
        p.kill();
        (void)p.waitForFinished(5000);
        d.fail(u"vorden did not end within a minute"_s);
    }
    d.print(QJsonObject{ { u"exit"_s, p.exitCode() },
                         { u"out"_s, QString::fromUtf8(p.readAllStandardOutput()) },
                         { u"err"_s, QString::fromUtf8(p.readAllStandardError()) } });
}

// The table of the runs beside the history chart, and the row (from 1) the script names.
std::pair<QTableWidget*, int> runs_row(scenario_host& d, const QStringList& a)
{
    auto* table = d.window(u"w_help_meshwork_history"_s).findChild<QTableWidget*>(u"dw_runs"_s);
    bool ok = false;
    const int row = a.at(0).toInt(&ok);
    if (!table || !ok || row < 1 || row > table->rowCount())
        d.fail(u"the history's table has no row "_s + a.at(0));
    return { table, row - 1 };
}

// history-click ROW: a click on the first cell of that row of the runs' table.
void history_click(scenario_host& d, const QStringList& a)
{
    const auto [table, row] = runs_row(d, a);
    table->setCurrentCell(row, 0);
    d.pump();
}

// history-scroll ROW: scrolls the runs' table so that the row stands at its top, as dragging its bar does.
void history_scroll(scenario_host& d, const QStringList& a)
{
    const auto [table, row] = runs_row(d, a);
    table->scrollToItem(table->item(row, 0), QAbstractItemView::PositionAtTop);
    d.pump();
}

// problems-rclick ROW: a right click on that row (from 1) of the problems list, which pops up the row's menu (the
// choice scripted with `choose`).
void problems_rclick(scenario_host& d, const QStringList& a)
{
    bool ok = false;
    const long row = a.at(0).toLong(&ok);
    if (!ok)
        d.fail(u"problems-rclick needs a row number"_s);
    d.window_as<w_help_meshwork_problems>(u"w_help_meshwork_problems"_s).row_menu(row);
    d.pump();
}

} // namespace

void add_history_verbs(scenario_verb_registry& verbs)
{
    set_app_save_names(&save_names);
    verbs.add(u"save-as"_s, 1, save_as);
    verbs.add(u"utf8-file"_s, 1, utf8_file);
    verbs.add(u"vorden"_s, 0, run_vorden);
    verbs.add(u"history-click"_s, 1, history_click);
    verbs.add(u"history-scroll"_s, 1, history_scroll);
    verbs.add(u"problems-rclick"_s, 1, problems_rclick);
}

} // namespace zr
