// The scenario driver's own verbs: host values, clock, database, windows, controls and the scripted services.
#include "app/app_context.h"
#include "app/scenario/scenario_driver.h"
#include "host/host_components.h"
#include "platform/core/clock.h"
#include "platform/core/gbk.h"
#include "platform/core/seams.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"
#include "platform/core/text_file.h"
#include "platform/ui/basic_controls.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/library_window.h"
#include "platform/ui/tree_control.h"
#include "platform/ui/units.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Turns the words of a script step into actions on the host and readings of its state.
// add_core_verbs binds verb names to functions, and the helpers before it translate words into
// host values, tree items, grid rows and SQL results. The driver passed to a verb gives it the
// windows, controls, clock and database, and what the verb observes goes back through print as a
// JSON object. A bad word ends in fail, which does not return, so the code after such a check
// relies on it having passed. Choices, answers and confirmations are queued in the scripted
// services, so a script gives them before the step that raises the pop-up or question.
host_text* host_value(host_context& h, const QString& name)
{
    // Pointers to members rather than addresses, so the table is built once and still works for
    // whichever host_context is passed in. A new host value needs a line here before scripts can
    // name it.
    static const std::map<QString, host_text host_context::*> values = {
        { u"inifile"_s, &host_context::inifile },
        { u"cadre_code"_s, &host_context::cadre_code },
        { u"cadre_inspector"_s, &host_context::cadre_inspector },
        { u"system_name"_s, &host_context::system_name },
        { u"dg_right1"_s, &host_context::dg_right1 },
        { u"dg_right2"_s, &host_context::dg_right2 },
        { u"dg_right_00"_s, &host_context::dg_right_00 },
        { u"dg_maininformation"_s, &host_context::dg_maininformation },
        { u"typeid"_s, &host_context::typeid_ },
        { u"dirname"_s, &host_context::dirname },
    };
    const auto it = values.find(name);
    // Applying the member pointer gives an address inside h itself, so writing through it changes
    // the host's value, and the pointer is good for as long as h lives.
    return it == values.end() ? nullptr : &(h.*(it->second));
}

// Hands back a reference to the live value, not a copy: `set` assigns through it and `unset`
// resets through it. The null case stops at fail, so the dereference below has a real value.
host_text& checked_host_value(scenario_driver& d, const QString& name)
{
    host_text* v = host_value(d.app().values, name);
    if (!v)
        d.fail(u"unknown host value "_s + name);
    return *v;
}

// Splits a target at its slashes, with \/ standing for a slash inside a label: a\/b/c gives the
// two labels "a/b" and "c".
QStringList label_path(const QString& target)
{
    QStringList labels;
    QString label;
    for (qsizetype i = 0; i < target.size(); ++i) {
        // A backslash is special just when a slash follows it; elsewhere it stays part of the
        // label. The length test comes before at(i + 1), which must not be asked beyond the end.
        if (target.at(i) == u'\\' && i + 1 < target.size() && target.at(i + 1) == u'/') {
            label += u'/';
            // Steps over the slash already taken, which the next pass would otherwise read as a
            // separator.
            ++i;
        } else if (target.at(i) == u'/') {
            labels << label;
            label.clear();
        } else {
            label += target.at(i);
        }
    }
    // The last label has no slash after it, so it is added here. An empty target therefore gives
    // one empty label, and "a/" gives "a" and an empty one.
    labels << label;
    return labels;
}

long tree_item(scenario_driver& d, tree_control& tree, const QString& target)
{
    const long h = tree.find_path(label_path(target));
    // Handle 0 means no item, so callers get a handle they can use without testing it again.
    if (h == 0)
        d.fail(u"tree item not found: "_s + target);
    return h;
}

long grid_row(scenario_driver& d, dw_control& dw, const QString& target)
{
    bool ok = false;
    const long row = target.toLong(&ok);
    // Rows count from 1 up to row_count() inclusive. In a grid of 3 rows, "3" passes while "0",
    // "4" and "x" fail; an empty grid refuses any row.
    if (!ok || row < 1 || row > dw.data().row_count())
        d.fail(u"grid row not found: "_s + target);
    return row;
}

// The first item in tree order whose label is label; 0 when none.
long item_labelled(const tree_control& tree, long from, const QString& label)
{
    if (from == 0)
        return 0;
    if (tree.label(from) == label)
        return from;
    // Goes depth first, finishing one child's whole branch before the next child, so of several
    // items with the same label the one met first from the top is returned. The 0 from a branch
    // without a match lets the loop go on.
    for (long child : tree.children(from))
        if (const long found = item_labelled(tree, child, label))
            return found;
    return 0;
}

// `rclick-label CLASS CONTROL LABEL`: a right click on the tree item with that label wherever it stands, for runs
// that cannot know the path (others change the tree meanwhile). When the tree shows no such item it prints
// {"absent": LABEL} and drops the choice and answers scripted for the pop-up that did not come.
void rclick_label(scenario_driver& d, const QStringList& a)
{
    auto* tree = dynamic_cast<tree_control*>(&d.control_of(a.at(0), a.at(1)));
    if (!tree)
        d.fail(a.at(1) + u" is not a tree"_s);
    const long h = item_labelled(*tree, tree->first_item(), a.at(2));
    if (h == 0) {
        // Without this, the choice and answers queued for this click would be used up by a later
        // pop-up or dialog that they were not meant for.
        d.forget_pending();
        d.print(QJsonObject{ { u"absent"_s, a.at(2) } });
        return;
    }
    // A tree with no handler set takes the click without any effect; that is not a script error.
    if (tree->on_rclicked)
        tree->on_rclicked(h);
}

// The value of which is 0 for a click, 1 for a right click and 2 for a double click. The type of
// the control decides how the third word is read: a label path for a tree, a row number for a
// grid. A button makes no use of it, yet the script must still give one because the click verbs
// ask for three words.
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
    if (auto* cb = dynamic_cast<cb_control*>(&c)) {
        cb->press();
        return;
    }
    d.fail(u"cannot click control "_s + a.at(1));
}

// `expand`/`collapse CLASS CONTROL TARGET`: opens or closes a tree item by its label path, as its branch sign does.
void expand_item(scenario_driver& d, const QStringList& a, bool open)
{
    auto* tree = dynamic_cast<tree_control*>(&d.control_of(a.at(0), a.at(1)));
    if (!tree)
        d.fail(a.at(1) + u" is not a tree"_s);
    const long h = tree_item(d, *tree, a.at(2));
    if (open)
        tree->expand(h);
    else
        tree->collapse(h);
    // Lets the events that follow from opening or closing the branch run now, so the next step
    // sees the settled tree.
    d.pump();
}

// `current CLASS CONTROL`: the label path of a tree's current item as {"current": "a/b"}, null when none.
void print_current(scenario_driver& d, const QStringList& a)
{
    auto* tree = dynamic_cast<tree_control*>(&d.control_of(a.at(0), a.at(1)));
    if (!tree)
        d.fail(a.at(1) + u" is not a tree"_s);
    // With no current item the list of labels is empty, which the next line prints as null rather
    // than as an empty string. Labels are joined as they stand, so a script that uses the path as
    // a target must write a slash within a label as \/.
    const QStringList labels = tree->label_path(tree->current_item());
    d.print(QJsonObject{ { u"current"_s, labels.isEmpty() ? QJsonValue() : QJsonValue(labels.join(u'/')) } });
}

// Runs a script's statement on a connection of its own, with the database settings the host would
// use, so that the host's own transaction object is not the one that connects or runs it.
void run_sql(scenario_driver& d, const QString& statement)
{
    transaction t;
    host_context& h = d.app().values;
    // The lookup below leaves its result in the host's sqlca.params. They are saved first, copied
    // into t and then put back, so that a `sql` step does not alter what the host connects with
    // next.
    const connection_params kept = h.sqlca.params;
    d.app().components->f_main_getdatabase(h.inifile, system_database_section);
    t.params = h.sqlca.params;
    h.sqlca.params = kept;
    t.params.application_name = u"scenario"_s;
    if (t.connect() != 0)
        d.fail(u"cannot connect: "_s + t.sqlerrtext);
    auto q = t.run(statement, {});
    if (!q)
        d.fail(u"statement failed: "_s + q.error());
    // A statement that returns no result set, such as an insert or update, prints nothing. A
    // select that finds nothing still prints an empty "rows" list.
    if (q.value().isSelect()) {
        QJsonArray rows;
        QSqlQuery& query = q.value();
        while (query.next()) {
            // Cells go in by position and column names are not printed, so the order of columns in
            // the select fixes the order in the output.
            QJsonArray row;
            for (int c = 0; c < query.record().count(); ++c)
                row.append(json_cell(query.value(c)));
            rows.append(row);
        }
        // Ends the active result while the connection is still open, ahead of the disconnect
        // below.
        query.finish();
        d.print(QJsonObject{ { u"rows"_s, rows } });
    }
    (void)t.disconnect();
}

} // namespace

// The number after a verb's name is its minimum of arguments, checked before the function runs, so
// a.at(i) below that number needs no test. A word beyond it is optional and has to be looked for
// first, as `postgresql` and `column-width` do.
void add_core_verbs(driver_verbs& verbs)
{
    verbs.add(u"settings"_s, 1, [](scenario_driver& d, const QStringList& a) {
        d.app().values.inifile = d.resolve_path(a.at(0));
    });
    verbs.add(u"setting"_s, 3, [](scenario_driver& d, const QStringList& a) {
        const QString path = text_of(d.app().values.inifile);
        // A settings file that does not exist yet starts as an empty one under the same path, so
        // the first `setting` step can create it. One that exists but cannot be loaded stops the
        // script instead of being overwritten.
        auto s =
          QFileInfo::exists(path) ? settings_file::load(path) : result<settings_file>(settings_file::empty(path));
        if (!s)
            d.fail(s.error());
        s.value().set(a.at(0), a.at(1), a.at(2));
        if (auto saved = s->save(); !saved)
            d.fail(saved.error());
    });
    verbs.add(u"set"_s, 2, [](scenario_driver& d, const QStringList& a) { checked_host_value(d, a.at(0)) = a.at(1); });
    verbs.add(u"unset"_s, 1, [](scenario_driver& d, const QStringList& a) { checked_host_value(d, a.at(0)).reset(); });
    verbs.add(u"host"_s, 1, [](scenario_driver& d, const QStringList& a) {
        d.print(QJsonObject{ { u"value"_s, json_text(checked_host_value(d, a.at(0))) } });
    });
    verbs.add(u"clock"_s, 1, [](scenario_driver& d, const QStringList& a) {
        // The text must fit the pattern and name a real moment: a bare date without a time is
        // refused, and so is February 30.
        const QDateTime at = QDateTime::fromString(a.at(0), u"yyyy-MM-dd HH:mm:ss"_s);
        if (!at.isValid())
            d.fail(u"not a date-time: "_s + a.at(0));
        d.fix_clock().set(at);
    });
    verbs.add(u"advance"_s, 1, [](scenario_driver& d, const QStringList& a) {
        bool ok = false;
        const double seconds = a.at(0).toDouble(&ok);
        if (!ok || seconds < 0)
            d.fail(u"not a number of seconds: "_s + a.at(0));
        // Adding 0.5 before the cast rounds to the nearest millisecond: 0.0017 seconds becomes
        // 1.7, then 2.2, then 2, where a plain cast would give 1. This holds for positive numbers,
        // and negative ones were refused above.
        d.advance_ms(qint64(seconds * 1000 + 0.5));
    });
    // The words are joined again with single spaces, so a statement can be written with or without
    // quotes around the whole.
    verbs.add(u"sql"_s, 1, [](scenario_driver& d, const QStringList& a) { run_sql(d, a.join(u' ')); });
    verbs.add(u"postgresql"_s, 0, [](scenario_driver& d, const QStringList& a) {
        const bool odbc = !a.isEmpty() && a.at(0) == u"odbc";
        if (d.use_postgresql(odbc))
            return;
        // Where the variable is set, whatever its value, a missing server is a script error, so a
        // run that must cover PostgreSQL cannot pass by skipping.
        if (qEnvironmentVariableIsSet("ZR_REQUIRE_PG"))
            d.fail(u"no PostgreSQL test server is configured (ZR_PG_HOST)"_s);
        d.print(QJsonObject{ { u"skipped"_s, u"no PostgreSQL test server"_s } });
        std::fflush(stdout);
        // Ends the process in the middle of the script, so no later step runs. Status 77 marks the
        // skipped run and differs from the 0, 1 and 2 that the driver's run returns.
        std::exit(77);
    });
    verbs.add(u"postgresql-shared"_s, 1, [](scenario_driver& d, const QStringList& a) {
        if (d.join_postgresql(a.at(0)))
            return;
        // Follows the same rule as `postgresql`: an error where the server is required, otherwise
        // a skipped run with status 77.
        if (qEnvironmentVariableIsSet("ZR_REQUIRE_PG"))
            d.fail(u"no PostgreSQL test server is configured (ZR_PG_HOST)"_s);
        d.print(QJsonObject{ { u"skipped"_s, u"no PostgreSQL test server"_s } });
        std::fflush(stdout);
        std::exit(77);
    });
    verbs.add(u"connect-fails"_s, 1, [](scenario_driver&, const QStringList& a) { seams::fail_connections(a.at(0)); });
    verbs.add(u"connect-ok"_s, 0, [](scenario_driver&, const QStringList&) { seams::connections_ok(); });
    verbs.add(u"fail-statement"_s, 2, [](scenario_driver& d, const QStringList& a) {
        bool ok = false;
        const int n = a.at(0).toInt(&ok);
        // Statements are counted from 1, so 0 is refused along with text that is not a number.
        if (!ok || n < 1)
            d.fail(u"not a statement number: "_s + a.at(0));
        seams::fail_statement(n, a.at(1));
    });
    verbs.add(u"open"_s, 1, [](scenario_driver& d, const QStringList& a) {
        // Checked before opening, so a mistyped class is reported as a script error under the name
        // the script used.
        if (!d.app().features.windows.has(a.at(0)))
            d.fail(u"unknown window class "_s + a.at(0));
        d.app().windows->open(a.at(0));
    });
    verbs.add(
      u"close"_s, 1, [](scenario_driver& d, const QStringList& a) { d.app().windows->close(&d.window(a.at(0))); });
    verbs.add(u"windows"_s, 0, [](scenario_driver& d, const QStringList&) {
        QJsonArray list;
        for (library_window* w : d.app().windows->open_windows())
            list.append(QJsonObject{ { u"class"_s, w->class_name() }, { u"title"_s, w->title() } });
        d.print(QJsonObject{ { u"windows"_s, list } });
    });
    verbs.add(u"click"_s, 3, [](scenario_driver& d, const QStringList& a) { click(d, a, 0); });
    verbs.add(u"rclick"_s, 3, [](scenario_driver& d, const QStringList& a) { click(d, a, 1); });
    verbs.add(u"rclick-label"_s, 3, rclick_label);
    verbs.add(u"dclick"_s, 3, [](scenario_driver& d, const QStringList& a) { click(d, a, 2); });
    verbs.add(u"expand"_s, 3, [](scenario_driver& d, const QStringList& a) { expand_item(d, a, true); });
    verbs.add(u"collapse"_s, 3, [](scenario_driver& d, const QStringList& a) { expand_item(d, a, false); });
    verbs.add(u"current"_s, 2, print_current);
    verbs.add(u"pointer"_s, 3, [](scenario_driver& d, const QStringList& a) {
        d.window(a.at(0)).set_pointer_override(QPoint(a.at(1).toInt(), a.at(2).toInt()));
    });
    // The cast holds only while the installed pop-up service is the scripted one; the message
    // verbs depend on scripted_messages in the same way. Installing another kind of service would
    // make these casts undefined behaviour.
    verbs.add(u"choose"_s, 1, [](scenario_driver& d, const QStringList& a) {
        (void)d;
        // The word none is reserved for a pop-up where nothing is chosen, so a menu entry with
        // exactly that name cannot be picked by this verb.
        if (a.at(0) == u"none")
            static_cast<scripted_popups&>(app_popups()).choose_next(std::nullopt);
        else
            static_cast<scripted_popups&>(app_popups()).choose_next(a.at(0));
    });
    verbs.add(u"confirm"_s, 1, [](scenario_driver& d, const QStringList& a) {
        // Anything but the two exact words is refused, because the comparison below would
        // otherwise take a typing mistake for a no.
        if (a.at(0) != u"yes" && a.at(0) != u"no")
            d.fail(u"confirm takes yes or no, not "_s + a.at(0));
        static_cast<scripted_messages&>(app_messages()).answer_next(a.at(0) == u"yes");
    });
    verbs.add(u"answer"_s, 2, [](scenario_driver& d, const QStringList& a) {
        // The word null gives an answer without a value, which differs from an empty text; the
        // literal text null cannot be given as an answer.
        d.ui().answer(a.at(0), a.at(1) == u"null" ? std::nullopt : std::optional<QString>(a.at(1)));
    });
    verbs.add(u"ask"_s, 2, [](scenario_driver& d, const QStringList& a) {
        // Opens a host dialog directly, as a library window would, and shows what it handed back.
        std::optional<QString> r;
        if (a.at(0) == u"w_tool_read_information")
            r = d.app().components->w_tool_read_information(a.at(1), {});
        else if (a.at(0) == u"w_tool_right")
            r = d.app().components->w_tool_right(a.at(1));
        else
            d.fail(u"unknown host dialog "_s + a.at(0));
        d.print(QJsonObject{ { u"result"_s, json_text(r) } });
    });
    // Sets the text through the control's own set_text in one call, not key by key. A new kind of
    // text control needs a branch here, or the step ends as a script error.
    verbs.add(u"type"_s, 3, [](scenario_driver& d, const QStringList& a) {
        control& c = d.control_of(a.at(0), a.at(1));
        if (auto* m = dynamic_cast<mle_control*>(&c))
            m->set_text(a.at(2));
        else if (auto* s = dynamic_cast<sle_control*>(&c))
            s->set_text(a.at(2));
        else if (auto* l = dynamic_cast<ddlb_control*>(&c))
            l->set_text(a.at(2));
        else
            d.fail(u"cannot type into control "_s + a.at(1));
    });
    verbs.add(u"check"_s, 4, [](scenario_driver& d, const QStringList& a) {
        control& c = d.control_of(a.at(0), a.at(1));
        // Just the exact word on sets the box; any other word clears it. The third word is the box
        // number within a uo_right, and a single check box ignores it but still needs a word in
        // that place.
        const bool on = a.at(3) == u"on";
        if (auto* r = dynamic_cast<uo_right*>(&c))
            r->set_box(a.at(2).toInt(), on);
        else if (auto* b = dynamic_cast<cbx_control*>(&c))
            b->set_checked(on);
        else
            d.fail(u"cannot check control "_s + a.at(1));
    });
    verbs.add(u"press"_s, 2, [](scenario_driver& d, const QStringList& a) {
        d.control_as<cb_control>(a.at(0), a.at(1)).press();
    });
    verbs.add(u"edit"_s, 5, [](scenario_driver& d, const QStringList& a) {
        auto& dw = d.control_as<dw_control>(a.at(0), a.at(1));
        const long row = grid_row(d, dw, a.at(2));
        bool numeric = false;
        // The column may be a number or a name. A word that reads as a number is taken as the
        // number, and the name lookup runs for the rest.
        int column = a.at(3).toInt(&numeric);
        if (!numeric)
            column = dw.data().column(a.at(3));
        // Writes into the grid's data directly, without going through a cell editor. A false
        // result is what reports a column that cannot be used, since neither form of it was
        // checked above.
        if (!dw.data().set_item(row, column, a.at(4)))
            d.fail(u"no such cell: "_s + a.at(3));
    });
    verbs.add(u"resize"_s, 3, [](scenario_driver& d, const QStringList& a) {
        d.window(a.at(0)).set_workspace_size(a.at(1).toInt(), a.at(2).toInt());
    });
    verbs.add(u"drag"_s, 3, [](scenario_driver& d, const QStringList& a) {
        d.control_as<uo_splitx>(a.at(0), a.at(1)).drag_to(a.at(2).toInt());
    });
    verbs.add(
      u"dump"_s, 2, [](scenario_driver& d, const QStringList& a) { d.print(d.control_of(a.at(0), a.at(1)).dump()); });
    verbs.add(u"geometry"_s, 2, [](scenario_driver& d, const QStringList& a) {
        const control& c = d.control_of(a.at(0), a.at(1));
        d.print(
          QJsonObject{ { u"x"_s, c.x() }, { u"y"_s, c.y() }, { u"width"_s, c.width() }, { u"height"_s, c.height() } });
    });
    verbs.add(u"column-width"_s, 3, [](scenario_driver& d, const QStringList& a) {
        // A grid's column as its title's border shows it, or dragged to a width (layout units).
        QHeaderView* header = d.control_as<dw_control>(a.at(0), a.at(1)).table()->horizontalHeader();
        // Scripts count columns from 1 and the header counts sections from 0, so column 1 is
        // section 0. A word that is not a number converts to 0 and becomes -1, which the range
        // check refuses.
        const int column = a.at(2).toInt() - 1;
        if (column < 0 || column >= header->count())
            d.fail(u"grid %1 has no column %2"_s.arg(a.at(1), a.at(2)));
        // The width is optional, and the resize comes before the print, so the output is what the
        // header really took. It may differ a little from the width asked for, because it goes
        // through whole pixels and back.
        if (a.size() > 3)
            header->resizeSection(column, units::to_px_x(a.at(3).toInt()));
        d.print(QJsonObject{ { u"width"_s, units::from_px_x(header->sectionSize(column)) } });
    });
    verbs.add(u"var"_s, 2, [](scenario_driver& d, const QStringList& a) {
        const QJsonValue v = d.window(a.at(0)).instance_var(a.at(1));
        // Undefined means the window knows no such variable. A variable that is known but holds
        // null passes this test and is printed as null.
        if (v.isUndefined())
            d.fail(u"window %1 has no variable %2"_s.arg(a.at(0), a.at(1)));
        d.print(QJsonObject{ { u"value"_s, v } });
    });
    verbs.add(u"snapshot"_s, 2, [](scenario_driver& d, const QStringList& a) {
        // A picture of the window as it is drawn, for a person to look at.
        library_window& w = d.window(a.at(0));
        // The picture is written as PNG whatever the file's extension says.
        if (!w.grab().save(d.resolve_path(a.at(1)), "PNG"))
            d.fail(u"cannot write "_s + a.at(1));
    });
    verbs.add(u"messages"_s, 0, [](scenario_driver& d, const QStringList&) {
        d.print(QJsonObject{ { u"messages"_s, static_cast<scripted_messages&>(app_messages()).take() } });
    });
    verbs.add(u"status"_s, 0, [](scenario_driver& d, const QStringList&) {
        d.print(QJsonObject{ { u"status"_s, static_cast<scripted_messages&>(app_messages()).take_statuses() } });
    });
    verbs.add(
      u"waittexts"_s, 0, [](scenario_driver& d, const QStringList&) { d.print(d.ui().scripted_wait_window().take()); });
    verbs.add(u"dialogs"_s, 0, [](scenario_driver& d, const QStringList&) {
        d.print(QJsonObject{ { u"dialogs"_s, d.ui().take_dialogs() } });
    });
    verbs.add(u"write"_s, 2, [](scenario_driver& d, const QStringList& a) {
        // The text is stored as GBK, the encoding `cat` decodes with, so the two verbs must change
        // together.
        if (auto done = write_file_atomic(d.resolve_path(a.at(0)), gbk::encode(a.at(1))); !done)
            d.fail(done.error());
    });
    verbs.add(u"cat"_s, 1, [](scenario_driver& d, const QStringList& a) {
        QFile f(d.resolve_path(a.at(0)));
        // A file that cannot be opened is a result, not a script error, so a script can check that
        // a file is absent. An empty file differs from it by printing an empty text with "exists"
        // true.
        if (!f.open(QIODevice::ReadOnly)) {
            d.print(QJsonObject{ { u"text"_s, QJsonValue(QJsonValue::Null) }, { u"exists"_s, false } });
            return;
        }
        d.print(QJsonObject{ { u"text"_s, gbk::decode(f.readAll()) }, { u"exists"_s, true } });
    });
}

} // namespace zr
