/*
 * Builds two lists of named statement cases, one from catalogue_sql and one from journal_sql,
 * joins them and has every text compared with the checked-in ones. A case is a name and a callable
 * that takes a dialect, so nothing is rendered while the lists are built; expect_statement_texts
 * receives the callables and can ask each for one dialect after another. No connection is opened
 * here: the statements are only made and turned into text. All values are constants, since a clock
 * or a random id would change the texts from run to run.
 */
#include "catalogue/logic/catalogue_statements.h"
#include "catalogue/logic/journal_statements.h"
#include "tests/support/expected_sql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using test_sql::rendered;
using test_sql::rendered_of;
using test_sql::statement_case;

// Names with LIKE wildcards (Transact-SQL's [ among them) and a quote, so that the escaping shows in the texts.
const QString entry = u"报表_1%'[a].查询设计"_s;
// Serves both as an entry of its own and, in set_parent, as the parent given to entry.
const QString folder = u"目录 A"_s;
// One fixed id for the cases about a single bin entry, so that the copy, lock, restore and drop
// texts can be read as one entry's way through the bin.
const QString trash_id = u"6f1c2d3e-0000-4000-8000-000000000001"_s;
// The same moment stands as text, 2003-05-07 10:00:00, in the journal's keys and rows. The
// purge_before case takes 2003-04-07, which is 30 days earlier and so agrees with the 30 given to
// purge_cutoff.
const QDateTime since(QDate(2003, 5, 7), QTime(10, 0));

// The callables run after this function has returned, so they capture the local rows by value; a
// reference would dangle. The names and ids at namespace scope need no capture.
std::vector<statement_case> catalogue_cases()
{
    namespace c = catalogue_sql;
    // The values are positional and must follow the order of folder_row's fields. The last one,
    // std::nullopt, leaves out the task menu, and the escaped parent is the text \root with a
    // single backslash.
    const c::folder_row plain{ folder,          u"\\root"_s, u"u01"_s,    u"设计部"_s, u"2003年05月07日"_s,
                               u"TTTTTFFFFF"_s, u"说明"_s,   std::nullopt };
    // The same row without user and branch, so that the insert is also rendered with its optional
    // values missing.
    c::folder_row nobody = plain;
    nobody.user = nobody.branch = std::nullopt;
    // The third shape of the same insert: only the task menu part differs from plain, so a
    // difference between the two texts comes from that part alone.
    c::folder_row menu = plain;
    menu.menu = c::folder_row::task_menu{ u"LWM~~~"_s, u"TTTTTFFFFF"_s };
    return {
        { u"name_in_catalogue"_s, [](dialect d) { return rendered_of(c::name_in_catalogue(d, entry)); } },
        { u"name_in_stru"_s, [](dialect d) { return rendered_of(c::name_in_stru(d, entry)); } },
        { u"name_with_tail_in_catalogue"_s,
          [](dialect d) { return rendered_of(c::name_with_tail_in_catalogue(d, entry)); } },
        { u"tail_names"_s, [](dialect d) { return rendered_of(c::tail_names(d, u"sql_type_where"_s, entry)); } },
        { u"rename_own_row"_s, [](dialect d) { return rendered_of(c::rename_own_row(d, folder, u"目录 B"_s)); } },
        { u"rename_children"_s, [](dialect d) { return rendered_of(c::rename_children(d, folder, u"目录 B"_s)); } },
        { u"rename_design_rows"_s,
          [](dialect d) { return rendered_of(c::rename_design_rows(d, u"sql_stru"_s, entry, u"新.查询设计"_s)); } },
        { u"set_rights"_s, [](dialect d) { return rendered_of(c::set_rights(d, folder, u"TFTFTFFFFF"_s)); } },
        { u"set_parent"_s, [](dialect d) { return rendered_of(c::set_parent(d, entry, folder)); } },
        { u"set_task_menu_code"_s,
          [](dialect d) { return rendered_of(c::set_task_menu_code(d, folder, u"LWM~~~"_s)); } },
        { u"delete_own_row"_s, [](dialect d) { return rendered_of(c::delete_own_row(d, entry)); } },
        { u"delete_design_rows"_s, [](dialect d) { return rendered_of(c::delete_design_rows(d, entry)); } },
        { u"insert_root_row"_s, [](dialect d) { return rendered_of(c::insert_root_row(d)); } },
        { u"insert_folder_row"_s, [plain](dialect d) { return rendered_of(c::insert_folder_row(d, plain)); } },
        { u"insert_folder_row_of_nobody"_s,
          [nobody](dialect d) { return rendered_of(c::insert_folder_row(d, nobody)); } },
        { u"insert_task_menu_row"_s, [menu](dialect d) { return rendered_of(c::insert_folder_row(d, menu)); } },
        { u"server_time"_s, [](dialect d) { return rendered_of(c::server_time(d)); } },
        { u"locked_entry"_s, [](dialect d) { return rendered_of(c::locked_entry(d, entry)); } },
        { u"locked_child"_s, [](dialect d) { return rendered_of(c::locked_child(d, folder)); } },
        { u"organisation_name"_s, [](dialect d) { return rendered_of(c::organisation_name(d)); } },
        { u"entry_description"_s, [](dialect d) { return rendered_of(c::entry_description(d, entry)); } },
        { u"descriptions"_s, [](dialect d) { return rendered_of(c::descriptions(d)); } },
        { u"descriptions_of"_s,
          [](dialect d) {
              // Two names, so that the text shows how a list of more than one is written.
              return rendered_of(c::descriptions_of(d, { entry, folder }));
          } },
        { u"catalogue_rowid_bounds"_s, [](dialect d) { return rendered_of(c::catalogue_rowid_bounds(d)); } },
        { u"descriptions_between"_s,
          [](dialect d) {
              // descriptions_between returns the statement without its values, unlike the other
              // functions here, so the case joins it with two of them, 1 and 5000, before
              // rendering.
              return rendered_of(bound_sql{ c::descriptions_between(d), { 1, 5000 } });
          } },
    };
}

// Functions whose statement changes with their arguments get a case for each shape: log_page and
// trash_page with and without a key to go on from, and with -1 in place of a row limit for the
// whole list.
std::vector<statement_case> journal_cases()
{
    namespace j = journal_sql;
    // The three filters reach different conditions of the same query: none set, a start time with
    // a full name, and a part of a name without a start time.
    const log_filter all;
    const log_filter of_one{ since, entry };
    // The null QDateTime leaves the start open, and the text holds %, _ and [, which have a
    // meaning in LIKE patterns, so the escaping shows for a partial name as well.
    const log_filter part_of{ QDateTime(), u"50%_[Ab]"_s, true };
    const log_key key{ u"2003-05-07 10:00:00"_s, 42 };
    // A place in the bin's list takes three parts, time, name and id; a place in the log takes
    // two, time and number.
    const trash_key after{ u"2003-05-07 10:00:00"_s, entry, trash_id };
    const std::vector<QString> ids = { trash_id, u"6f1c2d3e-0000-4000-8000-000000000002"_s };
    return {
        { u"last_log_number"_s, [](dialect d) { return rendered_of(j::last_log_number(d)); } },
        { u"insert_log_row"_s,
          [](dialect d) {
              // Seven values in the order of the row's fields. The last is the new name that the
              // rename_design_rows case uses too.
              return rendered_of(j::insert_log_row(
                d, { 7, u"2003-05-07 10:00:00"_s, u"u01"_s, u"rename"_s, entry, entry, u"新.查询设计"_s }));
          } },
        { u"catalogue_value_rights"_s,
          [](dialect d) { return rendered_of(j::catalogue_value(d, entry, j::logged_column::rights)); } },
        { u"catalogue_value_parent"_s,
          [](dialect d) { return rendered_of(j::catalogue_value(d, entry, j::logged_column::parent)); } },
        { u"catalogue_value_code"_s,
          [](dialect d) { return rendered_of(j::catalogue_value(d, entry, j::logged_column::code)); } },
        { u"catalogue_value_designer"_s,
          [](dialect d) { return rendered_of(j::catalogue_value(d, entry, j::logged_column::designer)); } },
        { u"newest_bin_id"_s, [](dialect d) { return rendered_of(j::newest_bin_id(d, entry)); } },
        { u"log_page_first"_s, [all](dialect d) { return rendered_of(j::log_page(d, all, std::nullopt, 100)); } },
        { u"log_page_after"_s, [of_one, key](dialect d) { return rendered_of(j::log_page(d, of_one, key, 100)); } },
        { u"log_page_part_of_name"_s,
          [part_of](dialect d) { return rendered_of(j::log_page(d, part_of, std::nullopt, 100)); } },
        { u"log_whole"_s, [all](dialect d) { return rendered_of(j::log_page(d, all, std::nullopt, -1)); } },
        { u"log_newer"_s, [of_one, key](dialect d) { return rendered_of(j::log_newer(d, of_one, key, 101)); } },
        { u"trash_page_first"_s, [](dialect d) { return rendered_of(j::trash_page(d, std::nullopt, 60)); } },
        { u"trash_page_after"_s, [after](dialect d) { return rendered_of(j::trash_page(d, after, 60)); } },
        { u"trash_whole"_s, [](dialect d) { return rendered_of(j::trash_page(d, std::nullopt, -1)); } },
        { u"trash_ids"_s, [](dialect d) { return rendered_of(j::trash_ids(d)); } },
        { u"purge_cutoff"_s, [](dialect d) { return rendered_of(j::purge_cutoff(d, 30)); } },
        { u"purge_before"_s, [](dialect d) { return rendered_of(j::purge_before(d, u"2003-04-07 10:00:00"_s)); } },
        { u"copy_entry_to_trash"_s,
          [](dialect d) {
              // Id, user and time come before the entry's name here, while copy_design_to_trash
              // takes only the id and the name.
              return rendered_of(j::copy_entry_to_trash(d, trash_id, u"u01"_s, u"2003-05-07 10:00:00"_s, entry));
          } },
        { u"copy_design_to_trash"_s,
          [](dialect d) { return rendered_of(j::copy_design_to_trash(d, trash_id, entry)); } },
        { u"locked_bin_entry"_s, [](dialect d) { return rendered_of(j::locked_bin_entry(d, trash_id)); } },
        { u"locked_kind"_s, [](dialect d) { return rendered_of(j::locked_kind(d, folder)); } },
        { u"restore_entry_row"_s, [](dialect d) { return rendered_of(j::restore_entry_row(d, trash_id)); } },
        { u"restore_design_rows"_s, [](dialect d) { return rendered_of(j::restore_design_rows(d, trash_id)); } },
        { u"drop_bin_entry"_s, [](dialect d) { return rendered_of(j::drop_bin_entry(d, trash_id)); } },
        { u"names_in_bin"_s, [ids](dialect d) { return rendered_of(j::names_in_bin(d, ids)); } },
        { u"destroy_bin_entries"_s, [ids](dialect d) { return rendered_of(j::destroy_bin_entries(d, ids)); } },
    };
}

} // namespace

// Every statement of the catalogue's commands and records, made for SQLite, PostgreSQL and Transact-SQL, is the text
// checked in under tests/catalogue/sql: a change of a statement, or of a dialect nobody runs here, shows in review.
TEST(catalogue_statement_texts, every_statement_on_every_dialect)
{
    // A new statement is covered only once it has a case in one of the two lists; nothing here
    // finds statements by itself.
    std::vector<statement_case> cases = catalogue_cases();
    // The returned vector lives until the loop ends, so its cases can be bound by non-const
    // reference and moved out.
    for (statement_case& c : journal_cases())
        cases.push_back(std::move(c));
    // The directory is a macro that must expand to a narrow string, read as UTF-8.
    test_sql::expect_statement_texts(QString::fromUtf8(ZR_CATALOGUE_SQL_DIR), cases);
}

} // namespace zr
