// The scenario driver's own verbs: host values, clock, database, windows, controls and the scripted services.
#include "app/app_context.h"
#include "app/scenario_driver.h"
#include "app/settings_file.h"
#include "host/host_components.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dw_control.h"
#include "platform/gbk.h"
#include "platform/library_window.h"
#include "platform/seams.h"
#include "platform/text_file.h"
#include "platform/tree_control.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zr {

namespace {

// Maps script names to member pointers, so that reading, setting and clearing share one table. An
// unknown name gives null. A new host value needs a line here before scenarios can reach it.
host_text* host_value(host_context& h, const QString& name)
{
    static const std::map<QString, host_text host_context::*> values = {
        { QStringLiteral("inifile"), &host_context::inifile },
        { QStringLiteral("cadre_code"), &host_context::cadre_code },
        { QStringLiteral("cadre_inspector"), &host_context::cadre_inspector },
        { QStringLiteral("system_name"), &host_context::system_name },
        { QStringLiteral("dg_right1"), &host_context::dg_right1 },
        { QStringLiteral("dg_right2"), &host_context::dg_right2 },
        { QStringLiteral("dg_right_00"), &host_context::dg_right_00 },
        { QStringLiteral("dg_maininformation"), &host_context::dg_maininformation },
        { QStringLiteral("typeid"), &host_context::typeid_ },
        { QStringLiteral("dirname"), &host_context::dirname },
    };
    const auto it = values.find(name);
    return it == values.end() ? nullptr : &(h.*(it->second));
}

// For verbs that need an existing value. The dereference at the end relies on fail not returning,
// as do the other helpers here that use a result straight after their check.
host_text& checked_host_value(scenario_driver& d, const QString& name)
{
    host_text* v = host_value(d.app().values, name);
    if (!v)
        d.fail(QStringLiteral("unknown host value ") + name);
    return *v;
}

// Splits a tree path at its slashes. There is always at least one label, and a slash at the end
// adds an empty one.
QStringList label_path(const QString& target)
{
    QStringList labels;
    QString label;
    for (qsizetype i = 0; i < target.size(); ++i) {
        // A backslash before a slash makes the slash part of the label: a\/b/c gives the labels
        // a/b and c. The extra step skips the slash just taken. A backslash before anything else
        // is kept as it stands.
        if (target.at(i) == u'\\' && i + 1 < target.size() && target.at(i + 1) == u'/') {
            label += u'/';
            ++i;
        } else if (target.at(i) == u'/') {
            labels << label;
            label.clear();
        } else {
            label += target.at(i);
        }
    }
    labels << label;
    return labels;
}

// Turns a path into an item handle; find_path answers 0 when nothing matches, which ends in a
// failure rather than in a handler called with 0.
long tree_item(scenario_driver& d, tree_control& tree, const QString& target)
{
    const long h = tree.find_path(label_path(target));
    if (h == 0)
        d.fail(QStringLiteral("tree item not found: ") + target);
    return h;
}

// Rows count from 1 to row_count, so 0, a number past the end and a text that is no number all
// fail with the same message.
long grid_row(scenario_driver& d, dw_control& dw, const QString& target)
{
    bool ok = false;
    const long row = target.toLong(&ok);
    if (!ok || row < 1 || row > dw.data().row_count())
        d.fail(QStringLiteral("grid row not found: ") + target);
    return row;
}

// Here 0 is a plain click, 1 a right click and 2 a double click. The handlers are called directly,
// without mouse events, so a control without a handler lets the click pass silently.
void click(scenario_driver& d, const QStringList& a, int which)
{
    control& c = d.control_of(a.at(0), a.at(1));
    if (auto* tree = dynamic_cast<tree_control*>(&c)) {
        const long h = tree_item(d, *tree, a.at(2));
        const auto& handler = which == 0 ? tree->on_clicked : (which == 1 ? tree->on_rclicked : tree->on_dclicked);
        if (handler)
            handler(h);
        return;
    }
    if (auto* dw = dynamic_cast<dw_control*>(&c)) {
        const long row = grid_row(d, *dw, a.at(2));
        const auto& handler = which == 2 ? dw->on_dclicked : dw->on_clicked;
        if (handler)
            handler(row);
        return;
    }
    // A button is pressed whatever the kind of click, and the target in a.at(2) is not looked at.
    if (auto* cb = dynamic_cast<cb_control*>(&c)) {
        cb->press();
        return;
    }
    d.fail(QStringLiteral("cannot click control ") + a.at(1));
}

// Runs one statement on a connection of its own, so it does not take part in a transaction a
// window has open. Only a query that returns rows prints anything.
void run_sql(scenario_driver& d, const QString& statement)
{
    transaction t;
    host_context& h = d.app().values;
    // f_main_getdatabase delivers its parameters by overwriting sqlca.params. They are copied out
    // and the old ones put back, so that the windows' connection keeps its settings.
    const connection_params kept = h.sqlca.params;
    // The result is not looked at, because parameters of an unreadable file make the connect below
    // fail with the reason.
    d.app().components->f_main_getdatabase(h.inifile, QStringLiteral("TThisdata"));
    t.params = h.sqlca.params;
    h.sqlca.params = kept;
    t.params.application_name = QStringLiteral("scenario");
    if (t.connect() != 0)
        d.fail(QStringLiteral("cannot connect: ") + t.sqlerrtext);
    auto q = t.run(statement, {});
    if (!q)
        d.fail(QStringLiteral("statement failed: ") + q.error());
    if (q.value().isSelect()) {
        QJsonArray rows;
        QSqlQuery& query = q.value();
        while (query.next()) {
            QJsonArray row;
            for (int c = 0; c < query.record().count(); ++c)
                row.append(json_cell(query.value(c)));
            rows.append(row);
        }
        // Releases the result set before the disconnect, since an active query can keep the
        // connection busy.
        query.finish();
        d.print(QJsonObject{ { QStringLiteral("rows"), rows } });
    }
    (void)t.disconnect();
}

// The initialiser registers the verbs during static initialisation, so the variable exists for
// that side effect and its value is not used. The number after each name is the least count of
// arguments, not the exact one: sql joins however many it gets, and postgresql reads an optional
// one. Handlers rely on it when they call a.at without a check, so raise it when a handler reads a
// further argument.
const bool registered = [] {
    add_verb(QStringLiteral("settings"), 1, [](scenario_driver& d, const QStringList& a) {
        d.app().values.inifile = d.resolve_path(a.at(0));
    });
    // A missing file starts out empty, so this verb can create it. A file that exists but cannot
    // be loaded fails instead of being overwritten.
    add_verb(QStringLiteral("setting"), 3, [](scenario_driver& d, const QStringList& a) {
        const QString path = text_of(d.app().values.inifile);
        auto s =
          QFileInfo::exists(path) ? settings_file::load(path) : result<settings_file>(settings_file::empty(path));
        if (!s)
            d.fail(s.error());
        s.value().set(a.at(0), a.at(1), a.at(2));
        if (auto saved = s->save(); !saved)
            d.fail(saved.error());
    });
    add_verb(QStringLiteral("set"), 2, [](scenario_driver& d, const QStringList& a) {
        checked_host_value(d, a.at(0)) = a.at(1);
    });
    // Leaves the value absent, which is a different state from holding a text.
    add_verb(QStringLiteral("unset"), 1, [](scenario_driver& d, const QStringList& a) {
        checked_host_value(d, a.at(0)).reset();
    });
    add_verb(QStringLiteral("host"), 1, [](scenario_driver& d, const QStringList& a) {
        d.print(QJsonObject{ { QStringLiteral("value"), json_text(checked_host_value(d, a.at(0))) } });
    });
    // The pattern needs date and time in full, as in 2001-02-03 04:05:06; a date alone is not
    // valid and fails.
    add_verb(QStringLiteral("clock"), 1, [](scenario_driver& d, const QStringList& a) {
        const QDateTime at = QDateTime::fromString(a.at(0), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!at.isValid())
            d.fail(QStringLiteral("not a date-time: ") + a.at(0));
        d.fix_clock().set(at);
    });
    add_verb(QStringLiteral("advance"), 1, [](scenario_driver& d, const QStringList& a) {
        bool ok = false;
        const double seconds = a.at(0).toDouble(&ok);
        if (!ok || seconds < 0)
            d.fail(QStringLiteral("not a number of seconds: ") + a.at(0));
        // Adding 0.5 before the cut rounds to the nearest millisecond: 0.0016 seconds is 1.6, then
        // 2.1, and becomes 2. This holds only for values from 0 up, which the check above ensures.
        d.advance_ms(qint64(seconds * 1000 + 0.5));
    });
    // The statement arrives split into words and is put together again with single spaces.
    add_verb(QStringLiteral("sql"), 1, [](scenario_driver& d, const QStringList& a) { run_sql(d, a.join(u' ')); });
    // Switches the scenario to PostgreSQL, through ODBC when the first argument is odbc.
    add_verb(QStringLiteral("postgresql"), 0, [](scenario_driver& d, const QStringList& a) {
        const bool odbc = !a.isEmpty() && a.at(0) == u"odbc";
        if (d.use_postgresql(odbc))
            return;
        // With this variable set, a missing server is a failure; otherwise the scenario counts as
        // skipped.
        if (qEnvironmentVariableIsSet("ZR_REQUIRE_PG"))
            d.fail(QStringLiteral("no PostgreSQL test server is configured (ZR_PG_HOST)"));
        d.print(QJsonObject{ { QStringLiteral("skipped"), QStringLiteral("no PostgreSQL test server") } });
        std::fflush(stdout);
        // Ends the whole process, so no later step of the scenario runs on the wrong database. The
        // exit code lets the caller tell a skip from a pass.
        std::exit(77);
    });
    add_verb(QStringLiteral("connect-fails"), 1, [](scenario_driver&, const QStringList& a) {
        seams::fail_connections(a.at(0));
    });
    add_verb(QStringLiteral("connect-ok"), 0, [](scenario_driver&, const QStringList&) { seams::connections_ok(); });
    // Statements count from 1, so 0 and negative numbers are refused before the seam is armed.
    add_verb(QStringLiteral("fail-statement"), 2, [](scenario_driver& d, const QStringList& a) {
        bool ok = false;
        const int n = a.at(0).toInt(&ok);
        if (!ok || n < 1)
            d.fail(QStringLiteral("not a statement number: ") + a.at(0));
        seams::fail_statement(n, a.at(1));
    });
    // The class is looked up first, so that a misspelt name fails here with its own message.
    add_verb(QStringLiteral("open"), 1, [](scenario_driver& d, const QStringList& a) {
        if (!d.app().registry.has(a.at(0)))
            d.fail(QStringLiteral("unknown window class ") + a.at(0));
        d.app().windows->open(a.at(0));
    });
    add_verb(QStringLiteral("close"), 1, [](scenario_driver& d, const QStringList& a) {
        d.app().windows->close(&d.window(a.at(0)));
    });
    add_verb(QStringLiteral("windows"), 0, [](scenario_driver& d, const QStringList&) {
        QJsonArray list;
        for (library_window* w : d.app().windows->open_windows())
            list.append(
              QJsonObject{ { QStringLiteral("class"), w->class_name() }, { QStringLiteral("title"), w->title() } });
        d.print(QJsonObject{ { QStringLiteral("windows"), list } });
    });
    add_verb(QStringLiteral("click"), 3, [](scenario_driver& d, const QStringList& a) { click(d, a, 0); });
    add_verb(QStringLiteral("rclick"), 3, [](scenario_driver& d, const QStringList& a) { click(d, a, 1); });
    add_verb(QStringLiteral("dclick"), 3, [](scenario_driver& d, const QStringList& a) { click(d, a, 2); });
    add_verb(QStringLiteral("pointer"), 3, [](scenario_driver& d, const QStringList& a) {
        d.window(a.at(0)).set_pointer_override(QPoint(a.at(1).toInt(), a.at(2).toInt()));
    });
    // Sets the answer before the popup opens. The word none stands for a menu closed without a
    // choice, so an entry of that name cannot be chosen. The cast relies on the scripted popups
    // being installed.
    add_verb(QStringLiteral("choose"), 1, [](scenario_driver& d, const QStringList& a) {
        (void)d;
        if (a.at(0) == u"none")
            static_cast<scripted_popups&>(app_popups()).choose_next(std::nullopt);
        else
            static_cast<scripted_popups&>(app_popups()).choose_next(a.at(0));
    });
    // The word null answers with no value, as distinct from any text, and so cannot itself be
    // given as a text.
    add_verb(QStringLiteral("answer"), 2, [](scenario_driver& d, const QStringList& a) {
        d.ui().answer(a.at(0), a.at(1) == u"null" ? std::nullopt : std::optional<QString>(a.at(1)));
    });
    add_verb(QStringLiteral("ask"), 2, [](scenario_driver& d, const QStringList& a) {
        // Opens a host dialog directly, as a library window would, and shows what it handed back.
        std::optional<QString> r;
        if (a.at(0) == u"w_tool_read_information")
            r = d.app().components->w_tool_read_information(a.at(1));
        else if (a.at(0) == u"w_tool_right")
            r = d.app().components->w_tool_right(a.at(1));
        else
            d.fail(QStringLiteral("unknown host dialog ") + a.at(0));
        d.print(QJsonObject{ { QStringLiteral("result"), json_text(r) } });
    });
    // Tries the kinds of text control in turn and fails for any other kind, so a scenario cannot
    // type into a grid or a button unnoticed.
    add_verb(QStringLiteral("type"), 3, [](scenario_driver& d, const QStringList& a) {
        control& c = d.control_of(a.at(0), a.at(1));
        if (auto* m = dynamic_cast<mle_control*>(&c))
            m->set_text(a.at(2));
        else if (auto* s = dynamic_cast<sle_control*>(&c))
            s->set_text(a.at(2));
        else if (auto* l = dynamic_cast<ddlb_control*>(&c))
            l->set_text(a.at(2));
        else
            d.fail(QStringLiteral("cannot type into control ") + a.at(1));
    });
    // For a rights box the third argument is the position from 1 to 5, and set_box ignores a
    // disabled box. A single check box does not use it, but it must still be given. Any last word
    // other than on clears the tick.
    add_verb(QStringLiteral("check"), 4, [](scenario_driver& d, const QStringList& a) {
        control& c = d.control_of(a.at(0), a.at(1));
        const bool on = a.at(3) == u"on";
        if (auto* r = dynamic_cast<uo_right*>(&c))
            r->set_box(a.at(2).toInt(), on);
        else if (auto* b = dynamic_cast<cbx_control*>(&c))
            b->set_checked(on);
        else
            d.fail(QStringLiteral("cannot check control ") + a.at(1));
    });
    add_verb(QStringLiteral("press"), 2, [](scenario_driver& d, const QStringList& a) {
        d.control_as<cb_control>(a.at(0), a.at(1)).press();
    });
    // The column is given by number or by name. Whatever reads as a whole number is taken as a
    // number, so a column whose name is all digits can be reached only by its number.
    add_verb(QStringLiteral("edit"), 5, [](scenario_driver& d, const QStringList& a) {
        auto& dw = d.control_as<dw_control>(a.at(0), a.at(1));
        const long row = grid_row(d, dw, a.at(2));
        bool numeric = false;
        int column = a.at(3).toInt(&numeric);
        if (!numeric)
            column = dw.data().column(a.at(3));
        // set_item reports a cell it does not accept by false, which becomes a failure of the
        // step.
        if (!dw.data().set_item(row, column, a.at(4)))
            d.fail(QStringLiteral("no such cell: ") + a.at(3));
    });
    add_verb(QStringLiteral("resize"), 3, [](scenario_driver& d, const QStringList& a) {
        d.window(a.at(0)).set_workspace_size(a.at(1).toInt(), a.at(2).toInt());
    });
    // Moves the bar through drag_to, so the position is in the window's units and the window is
    // told as after a real drag.
    add_verb(QStringLiteral("drag"), 3, [](scenario_driver& d, const QStringList& a) {
        d.control_as<uo_splitx>(a.at(0), a.at(1)).drag_to(a.at(2).toInt());
    });
    add_verb(QStringLiteral("dump"), 2, [](scenario_driver& d, const QStringList& a) {
        d.print(d.control_of(a.at(0), a.at(1)).dump());
    });
    add_verb(QStringLiteral("geometry"), 2, [](scenario_driver& d, const QStringList& a) {
        const control& c = d.control_of(a.at(0), a.at(1));
        d.print(QJsonObject{ { QStringLiteral("x"), c.x() },
                             { QStringLiteral("y"), c.y() },
                             { QStringLiteral("width"), c.width() },
                             { QStringLiteral("height"), c.height() } });
    });
    add_verb(QStringLiteral("var"), 2, [](scenario_driver& d, const QStringList& a) {
        const QJsonValue v = d.window(a.at(0)).instance_var(a.at(1));
        // Undefined means the window knows no such variable. A variable that holds a JSON null
        // passes and is printed as null.
        if (v.isUndefined())
            d.fail(QStringLiteral("window %1 has no variable %2").arg(a.at(0), a.at(1)));
        d.print(QJsonObject{ { QStringLiteral("value"), v } });
    });
    add_verb(QStringLiteral("snapshot"), 2, [](scenario_driver& d, const QStringList& a) {
        // A picture of the window as it is drawn, for a person to look at.
        library_window& w = d.window(a.at(0));
        if (!w.grab().save(d.resolve_path(a.at(1)), "PNG"))
            d.fail(QStringLiteral("cannot write ") + a.at(1));
    });
    add_verb(QStringLiteral("messages"), 0, [](scenario_driver& d, const QStringList&) {
        d.print(QJsonObject{ { QStringLiteral("messages"), static_cast<scripted_messages&>(app_messages()).take() } });
    });
    add_verb(QStringLiteral("waittexts"), 0, [](scenario_driver& d, const QStringList&) {
        d.print(d.ui().scripted_wait_window().take());
    });
    add_verb(QStringLiteral("dialogs"), 0, [](scenario_driver& d, const QStringList&) {
        d.print(QJsonObject{ { QStringLiteral("dialogs"), d.ui().take_dialogs() } });
    });
    // Stores the text as GBK bytes, the encoding cat decodes, so a file written here reads back
    // through cat.
    add_verb(QStringLiteral("write"), 2, [](scenario_driver& d, const QStringList& a) {
        if (auto done = write_file_atomic(d.resolve_path(a.at(0)), gbk::encode(a.at(1))); !done)
            d.fail(done.error());
    });
    add_verb(QStringLiteral("cat"), 1, [](scenario_driver& d, const QStringList& a) {
        QFile f(d.resolve_path(a.at(0)));
        // A file that cannot be opened is an answer and not a failure, so a scenario can show that
        // a file is absent. For one that is there but unreadable, exists is false as well.
        if (!f.open(QIODevice::ReadOnly)) {
            d.print(QJsonObject{ { QStringLiteral("text"), QJsonValue(QJsonValue::Null) },
                                 { QStringLiteral("exists"), false } });
            return;
        }
        d.print(
          QJsonObject{ { QStringLiteral("text"), gbk::decode(f.readAll()) }, { QStringLiteral("exists"), true } });
    });
    return true;
}();

} // namespace

} // namespace zr
