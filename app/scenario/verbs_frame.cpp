// The frame verb: the sheets of the host frame as a person sees them, and the frame's window commands.
#include "app/app_context.h"
#include "app/kept_frame.h"
#include "app/scenario/scenario_driver.h"
#include "app/sheet.h"
#include "app/w_main.h"
#include "platform/ui/kept_state.h"
#include "platform/ui/library_window.h"
#include "platform/ui/units.h"

#include <QJsonArray>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include <memory>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

QString state_of(const sheet& s)
{
    if (s.isMinimized())
        return u"minimized"_s;
    if (s.isMaximized())
        return u"maximized"_s;
    return u"normal"_s;
}

// Position and size are converted from pixels by separate horizontal and vertical functions, so
// width must go through the x one and height through the y one. A window without an icon gives
// JSON null, not an empty string.
QJsonObject sheet_json(const sheet& s)
{
    // Qt keeps window states as flags that can be set together, so the test order matters: a sheet
    // flagged both minimized and maximized is reported as minimized.
    const QRect g = s.normal_geometry();
    const QString icon = s.window()->icon_name();
    return QJsonObject{ { u"class"_s, s.window()->class_name() },
                        { u"state"_s, state_of(s) },
                        { u"x"_s, units::from_px_x(g.x()) },
                        { u"y"_s, units::from_px_y(g.y()) },
                        { u"width"_s, units::from_px_x(g.width()) },
                        { u"height"_s, units::from_px_y(g.height()) },
                        { u"minimize"_s, s.minimizable() },
                        { u"maximize"_s, s.maximizable() },
                        { u"resizable"_s, s.resizable() },
                        { u"icon"_s, icon.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(icon) } };
}

// Finds the window by class and then the sheet that holds it. The dereference at the end relies on
// d.fail not returning, as do the checks in act_on_sheet and frame_verb.
sheet& sheet_of(scenario_driver& d, const QString& class_name)
{
    sheet* s = d.app().windows->sheet_of(&d.window(class_name));
    if (!s)
        d.fail(u"window %1 is not a sheet of the frame"_s.arg(class_name));
    return *s;
}

// What a person does with the title bar's boxes: only the boxes the sheet has.
void act_on_sheet(scenario_driver& d, const QString& action, const QString& class_name)
{
    // The sheet is looked up before the action is checked, so a wrong class name is reported ahead
    // of a misspelt action.
    sheet& s = sheet_of(d, class_name);
    if (action == u"restore") {
        s.showNormal();
    } else if (action == u"maximize") {
        if (!s.maximizable())
            d.fail(u"window %1 has no maximise box"_s.arg(class_name));
        s.showMaximized();
    } else if (action == u"minimize") {
        if (!s.minimizable())
            d.fail(u"window %1 has no minimise box"_s.arg(class_name));
        s.showMinimized();
    } else {
        d.fail(u"unknown frame action "_s + action);
    }
}

// An item of the frame's menus by its name, chosen as a person chooses it: a disabled one does nothing.
void choose_in_menu(scenario_driver& d, w_main& frame, const QString& name)
{
    for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>()) {
        emit menu->aboutToShow();
        for (QAction* item : menu->actions())
            if (item->objectName() == name) {
                d.print(QJsonObject{ { u"menu"_s, name }, { u"enabled"_s, item->isEnabled() } });
                if (item->isEnabled())
                    item->trigger();
                return;
            }
    }
    d.fail(u"the frame's menus have no item "_s + name);
}

// The user's kept state, read as vorden reads it at its start (from the platform's configuration folder), the frame
// and its sheets restored; "clean" starts as --clean-state does.
void kept_state_verb(scenario_driver& d, const QStringList& a)
{
    static std::unique_ptr<kept_state> state;
    QMdiArea* area = d.app().windows->mdi_area();
    if (!area || a.value(0) != u"start" || a.size() > 2 || (a.size() == 2 && a.at(1) != u"clean"))
        d.fail(u"kept-state takes start [clean], with a frame"_s);
    kept_state::install(nullptr);
    state = std::make_unique<kept_state>(kept_state_path());
    const QString problem =
      start_kept_state(*state, d.app().values, a.size() == 2, *static_cast<w_main*>(area->window()), *d.app().windows);
    d.print(QJsonObject{ { u"kept_state"_s, problem.isEmpty() ? QJsonValue(u"read"_s) : QJsonValue(problem) } });
}

void frame_verb(scenario_driver& d, const QStringList& a)
{
    QMdiArea* area = d.app().windows->mdi_area();
    if (!area)
        d.fail(u"there is no frame"_s);
    if (a.isEmpty()) {
        QJsonArray sheets;
        for (const sheet* s : d.app().windows->sheets())
            sheets.append(sheet_json(*s));
        d.print(QJsonObject{ { u"sheets"_s, sheets } });
    } else if (a.at(0) == u"menu" && a.size() == 2) {
        choose_in_menu(d, *static_cast<w_main*>(area->window()), a.at(1));
    } else if (a.at(0) == u"cascade") {
        // As the frame's 窗口 → 层叠 does it.
        static_cast<w_main*>(area->window())->cascade();
    } else if (a.at(0) == u"tile") {
        static_cast<w_main*>(area->window())->tile();
    } else if (a.size() == 2) {
        act_on_sheet(d, a.at(0), a.at(1));
    } else {
        d.fail(u"frame takes nothing, cascade, tile, menu ITEM, or restore|maximize|minimize CLASS"_s);
    }
}

} // namespace

void add_frame_verbs(driver_verbs& verbs)
{
    verbs.add(u"frame"_s, 0, frame_verb);
    verbs.add(u"kept-state"_s, 1, kept_state_verb);
}

} // namespace zr
