/*
 * Saves the placement of the main frame and its windows as JSON in the installed kept_state and
 * puts it back at a later start. Two levels work together: keep_window and restore_window handle
 * one window's bars, splitters and lists under its class name, while keep_frame and restore_frame
 * handle the frame and the list of open sheets. start_kept_state sets the state's database and
 * installs it before restore_frame runs, and save_kept_state collects the frame anew before it
 * writes the file. Sheet places and column widths are stored in layout units and turned back into
 * pixels when restored.
 */
#include "app/kept_frame.h"

#include "app/app_window_manager.h"
#include "app/sheet.h"
#include "host/host_commands.h"
#include "host/host_components.h"
#include "host/host_window.h"
#include "platform/core/connection_settings.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/kept_state.h"
#include "platform/ui/library_window.h"
#include "platform/ui/table_tools.h"
#include "platform/ui/units.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QMainWindow>
#include <QMdiArea>
#include <QSplitter>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Where each window's layout is kept, by class name; the same whichever database the windows show.
const QString layout_key = u"layout"_s;

// A missing class, a missing layout entry or no installed state gives an empty object, so callers
// read their keys from it without further checks.
QJsonObject layout_of(const QString& class_name)
{
    const kept_state* s = kept_state::installed();
    return s ? s->value(layout_key).toObject().value(class_name).toObject() : QJsonObject();
}

// Reads the layouts of the other classes, changes one entry and writes the whole object back. The
// installed state is used without a check, so the caller must have made sure there is one, as
// keep_window does.
void set_layout_of(const QString& class_name, const QJsonObject& layout)
{
    kept_state* s = kept_state::installed();
    QJsonObject all = s->value(layout_key).toObject();
    // A window with neither bars nor splitters leaves no entry behind, and one kept for its class
    // earlier is dropped.
    if (layout.isEmpty())
        all.remove(class_name);
    else
        all.insert(class_name, layout);
    s->set_value(layout_key, all);
}

// The column of a list's view by the name of its grid column, as a kept width names it.
QString column_name(dw_control& list, int view_column)
{
    const data_object* o = list.data().dataobject();
    // Grid columns count from 1 while the columns vector counts from 0, so grid column 1 reads
    // element 0. A number outside the vector gives an empty name, which the callers take as a
    // column that cannot be kept.
    const int c = list.table_model().grid_column(view_column);
    return o && c >= 1 && c <= int(o->columns.size()) ? o->columns.at(size_t(c - 1)).name : QString();
}

void keep_columns(const library_window& window)
{
    for (control* c : window.controls()) {
        auto* list = qobject_cast<dw_control*>(c);
        // A list that is hidden, or that shows something other than its table at the moment, is
        // passed over, so nothing is written for it here.
        if (!list || !list->visible() || !list->table() || list->presentation() != list->table())
            continue;
        const QHeaderView* header = list->table()->horizontalHeader();
        QJsonObject widths;
        // Widths go by column name rather than by position, so they still find their column when
        // the order in the definition changes. Hidden sections are left out.
        for (int i = 0; i < list->table_model().columnCount(); ++i)
            if (const QString name = column_name(*list, i); !name.isEmpty() && !header->isSectionHidden(i))
                widths.insert(name, units::from_px_x(header->sectionSize(i)));
        keep_column_widths(list_key(*list), widths);
        if (const table_tools* tools = table_tools::of(list->table())) {
            const table_sort sorted = tools->sort();
            // A list in its given order has no sort column. The empty name then becomes nullopt
            // below, which is handed on in place of a sort.
            const QString name = sorted.given_order() ? QString() : column_name(*list, sorted.column);
            keep_sort_order(list_key(*list),
                            name.isEmpty() ? std::nullopt
                                           : std::optional(kept_sort{ name, sorted.order == Qt::DescendingOrder }));
        }
    }
}

void restore_columns(library_window& window)
{
    for (control* c : window.controls()) {
        auto* list = qobject_cast<dw_control*>(c);
        if (!list || !list->table())
            continue;
        const QJsonObject widths = kept_column_widths(list_key(*list));
        QHeaderView* header = list->table()->horizontalHeader();
        table_tools* tools = table_tools::of(list->table());
        const std::optional<kept_sort> sorted = kept_sort_order(list_key(*list));
        for (int i = 0; i < list->table_model().columnCount(); ++i) {
            const QString name = column_name(*list, i);
            // A column without a kept width reads as 0 and stays as it is. A kept width that comes
            // out below the header's minimum section size is raised to that minimum.
            if (const int w = widths.value(name).toInt(); w > 0) {
                header->resizeSection(i, std::max(units::to_px_x(w), header->minimumSectionSize()));
                // The widths the user left hold over the fit of a list first shown.
                if (tools)
                    tools->keep_column_widths();
            }
            // The sort was kept by column name, so it is given the view position that name has
            // now. If no column bears the name any more, the list's order is not touched.
            if (tools && sorted && !name.isEmpty() && name == sorted->column)
                tools->set_sort({ i, sorted->descending ? Qt::DescendingOrder : Qt::AscendingOrder });
        }
    }
}

QJsonObject sheet_state(const sheet& s)
{
    // The normal geometry is taken even when the sheet is maximized or minimized, so that
    // place_sheet can give it a place to return to before it applies the state.
    const QRect g = s.normal_geometry();
    return QJsonObject{ { u"class"_s, s.window()->class_name() },
                        { u"state"_s,
                          s.isMinimized()   ? u"minimized"_s
                          : s.isMaximized() ? u"maximized"_s
                                            : u"normal"_s },
                        { u"x"_s, units::from_px_x(g.x()) },
                        { u"y"_s, units::from_px_y(g.y()) },
                        { u"width"_s, units::from_px_x(g.width()) },
                        { u"height"_s, units::from_px_y(g.height()) } };
}

// The kept normal place of a sheet, kept inside the area so that its title bar can be reached.
QRect sheet_place(const QJsonObject& o, const sheet& s, const QSize& room)
{
    QRect g(units::to_px_x(o.value(u"x"_s).toInt()),
            units::to_px_y(o.value(u"y"_s).toInt()),
            units::to_px_x(o.value(u"width"_s).toInt()),
            units::to_px_y(o.value(u"height"_s).toInt()));
    // The kept size is dropped for a sheet that cannot be resized, or when either side is below
    // the minimum size hint, which is also the case when the size is missing and reads as 0. The
    // sheet's present normal size is used instead, while the kept position still counts.
    if (!s.resizable() || g.width() < s.minimumSizeHint().width() || g.height() < s.minimumSizeHint().height())
        g.setSize(s.normal_geometry().size());
    // At least 60 pixels in width and 30 in height of the area remain past the top left corner. In
    // an area 1200 wide, a kept x of 1500 becomes 1140 and one of -20 becomes 0. The inner max
    // keeps the upper bound from falling below 0 in a tiny area, which std::clamp does not allow.
    g.moveLeft(std::clamp(g.x(), 0, std::max(0, room.width() - 60)));
    g.moveTop(std::clamp(g.y(), 0, std::max(0, room.height() - 30)));
    return g;
}

void place_sheet(sheet& s, const QJsonObject& o, const QSize& room)
{
    const QString state = o.value(u"state"_s).toString();
    // A sheet may open maximized. It is made normal first so that the geometry set next is its
    // normal one, and the kept state is applied last, provided the sheet allows it.
    if (s.isMaximized() || s.isMinimized())
        s.showNormal();
    s.setGeometry(sheet_place(o, s, room));
    if (state == u"maximized" && s.maximizable())
        s.showMaximized();
    else if (state == u"minimized" && s.minimizable())
        s.showMinimized();
}

} // namespace

void keep_window(const library_window& window)
{
    if (!kept_state::installed())
        return;
    QJsonObject layout;
    QJsonObject bars;
    // Bars are stored under their control names with x as the window gives it, without the
    // conversion from pixels that columns and sheets go through.
    for (control* c : window.controls())
        if (qobject_cast<uo_splitx*>(c))
            bars.insert(c->name(), c->x());
    if (!bars.isEmpty())
        layout.insert(u"bars"_s, bars);
    QJsonArray splitters;
    // Splitters are stored as a plain list in the order findChildren gives them, and
    // restore_window relies on the same order. Their binary state is written as Base64 because
    // JSON holds text only.
    for (const QSplitter* s : window.findChildren<QSplitter*>())
        splitters.append(QString::fromLatin1(s->saveState().toBase64()));
    if (!splitters.isEmpty())
        layout.insert(u"splitters"_s, splitters);
    set_layout_of(window.class_name(), layout);
    keep_columns(window);
    // A host_window may have values of its own to keep. They go through keep_window_state, apart
    // from the layout entry written above.
    if (const auto* w = dynamic_cast<const host_window*>(&window))
        keep_window_state(window.class_name(), w->state_to_keep());
}

void restore_window(library_window& window)
{
    if (!kept_state::installed())
        return;
    const QJsonObject layout = layout_of(window.class_name());
    const QJsonObject bars = layout.value(u"bars"_s).toObject();
    for (control* c : window.controls())
        if (auto* bar = qobject_cast<uo_splitx*>(c); bar && bars.contains(c->name())) {
            // A bar kept where the window now has no room for the panes beside it is left where it opened.
            const int x = bars.value(c->name()).toInt();
            // With a workspace 3000 wide and a bar 20 wide, an x of 2979 is still taken and 2980
            // is not. A value that is not a number reads as 0 and is refused as well.
            if (x > 0 && x < window.workspace_width() - bar->width())
                bar->drag_to(x);
        }
    const QJsonArray splitters = layout.value(u"splitters"_s).toArray();
    const QList<QSplitter*> found = window.findChildren<QSplitter*>();
    // The states have no names, only positions. If the window now has another number of splitters,
    // say three where two were kept, none is restored, because a state could land on the wrong
    // splitter.
    if (splitters.size() == found.size())
        for (qsizetype i = 0; i < found.size(); ++i)
            found.at(i)->restoreState(QByteArray::fromBase64(splitters.at(i).toString().toLatin1()));
    restore_columns(window);
    if (auto* w = dynamic_cast<host_window*>(&window))
        if (const QJsonObject own = kept_window_state(window.class_name()); !own.isEmpty())
            w->restore_kept_state(own);
}

void keep_frame(const QMainWindow& frame, const app_window_manager& windows)
{
    kept_state* s = kept_state::installed();
    if (!s)
        return;
    QJsonArray sheets;
    // Stacking order puts the topmost sheet last, so restore_frame opens it last and it ends on
    // top again. Subwindows that are not sheets, and sheets whose window is gone or closing, are
    // left out.
    if (windows.mdi_area())
        for (QMdiSubWindow* m : windows.mdi_area()->subWindowList(QMdiArea::StackingOrder))
            if (auto* one = qobject_cast<sheet*>(m); one && one->window() && !one->window()->is_closing()) {
                keep_window(*one->window());
                sheets.append(sheet_state(*one));
            }
    s->set_value(u"frame"_s,
                 QJsonObject{ { u"geometry"_s, QString::fromLatin1(frame.saveGeometry().toBase64()) },
                              { u"bars"_s, QString::fromLatin1(frame.saveState().toBase64()) },
                              { u"sheets"_s, sheets } });
}

void save_kept_state(const QMainWindow& frame, const app_window_manager& windows)
{
    kept_state* s = kept_state::installed();
    if (!s)
        return;
    // The state is brought up to date before it is written. A failed save is only reported, so the
    // frame can still close.
    keep_frame(frame, windows);
    if (const status saved = s->save(); !saved)
        print_command_message(saved.error());
}

void restore_frame(QMainWindow& frame, app_window_manager& windows)
{
    const kept_state* s = kept_state::installed();
    if (!s)
        return;
    const QJsonObject kept = s->value(u"frame"_s).toObject();
    if (kept.contains(u"geometry"_s))
        frame.restoreGeometry(QByteArray::fromBase64(kept.value(u"geometry"_s).toString().toLatin1()));
    if (kept.contains(u"bars"_s))
        frame.restoreState(QByteArray::fromBase64(kept.value(u"bars"_s).toString().toLatin1()));
    // The frame has to be shown before the sheets are placed: its layout gives the area its size,
    // and sheet_place bounds the positions by the viewport size read below.
    if (!frame.isVisible())
        frame.show();
    QMdiArea* area = windows.mdi_area();
    if (!area)
        return;
    for (const QJsonValue v : kept.value(u"sheets"_s).toArray()) {
        const QJsonObject o = v.toObject();
        const QString class_name = o.value(u"class"_s).toString();
        // Only what a person opens from the menu comes back: the host's own sheets need what opened them.
        if (!windows.registry().has(class_name) || windows.registry().menu_text(class_name).isEmpty())
            continue;
        library_window* w = windows.open(class_name);
        if (sheet* one = windows.sheet_of(w))
            place_sheet(*one, o, area->viewport()->size());
    }
}

// Without an installed state only the forgetting is skipped; the frame and sheets are still put
// back.
void reset_frame(QMainWindow& frame, app_window_manager& windows, const QSize& first_size)
{
    kept_state* s = kept_state::installed();
    if (s) {
        s->clear();
        (void)s->save();
    }
    // The frame leaves its maximized or full screen state first, so that the size given next is
    // the one it shows.
    if (frame.isMaximized() || frame.isFullScreen())
        frame.showNormal();
    frame.resize(first_size);
    for (sheet* one : windows.sheets()) {
        one->showNormal();
        one->place_at_normal_geometry();
        // A recorded first place wins over the normal geometry just applied. Maximizing comes
        // last, so the sheet keeps that place as the one it returns to.
        if (const QRect first = one->property(first_place_property).toRect(); first.isValid())
            one->setGeometry(first);
        if (one->window()->opens_maximised())
            one->showMaximized();
    }
}

QString database_key(const QString& settings_path)
{
    const auto s = settings_file::load(settings_path);
    if (!s)
        return {};
    connection_params p = connection_params_from(s.value(), system_database_section);
    if (p.sql_dialect == dialect::sqlite) {
        // A relative SQLite file name is read from the settings file's folder: vorden.db beside
        // /data/vorden.ini becomes /data/vorden.db. Two settings files that name the same file in
        // different ways can so share a key, and equal names in different folders stay apart.
        const QDir folder = QFileInfo(settings_path).absoluteDir();
        p.database = QFileInfo(folder.filePath(p.database)).absoluteFilePath();
    }
    // One arg call with all the texts fills the places in a single pass, so a %1 inside a database
    // name is not replaced in turn.
    return u"%1:%2:%3:%4:%5"_s.arg(dialect_name(p.sql_dialect), p.host, QString::number(p.port), p.database, p.odbc);
}

QString kept_state_path()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(u"state.json"_s);
}

QString start_kept_state(kept_state& state,
                         const host_context& host,
                         bool clean,
                         QMainWindow& frame,
                         app_window_manager& windows)
{
    // A read that fails does not stop the start: the state is still given its database, installed
    // and used, and the message goes back to the caller. The host's inifile must be filled in by
    // then, since the database key is made from it.
    QString problem;
    if (!clean)
        if (const status read = state.load(); !read)
            problem = read.error();
    state.set_database(database_key(text_of(host.inifile)));
    kept_state::install(&state);
    restore_frame(frame, windows);
    return problem;
}

} // namespace zr
