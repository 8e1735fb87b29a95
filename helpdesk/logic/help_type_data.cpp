/*
 * Describes to the grid how the question board is read and stored: the whole list, the distinct
 * questions, and the entries of one question. All three take their columns from one helper, so
 * names and widths agree between them. Each description is built on the first call and then shared
 * as a constant, so callers may keep the reference. Only the input object has an update table and
 * updatable columns; the other two just read.
 */
#include "helpdesk/logic/help_type_data.h"

#include "helpdesk/logic/help_type_logic.h"
#include "helpdesk/logic/helpdesk_statements.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

std::vector<column_def> entry_columns(bool updatable)
{
    std::vector<column_def> columns{
        { u"help_id"_s, column_type::text, help_type_question_bytes, u"Help Id"_s },
        { u"help_put_time"_s, column_type::datetime, 0, u"Help Put Time"_s },
        { u"help_put_cadre"_s, column_type::text, 6, u"Help Put Cadre"_s },
        { u"help_answer_time"_s, column_type::datetime, 0, u"Help Answer Time"_s },
        { u"help_answer"_s, column_type::text, help_type_content_bytes, u"Help Answer"_s },
    };
    for (column_def& c : columns)
        c.updatable = updatable;
    return columns;
}

} // namespace

const data_object& d_help_type_type()
{
    static const data_object object = [] {
        data_object o;
        o.name = u"d_help_type_type"_s;
        // The entry columns in the list's own order.
        using in = help_type_input_column;
        // The column constants count from 1 and the vector from 0, hence c - 1: help_put_time is 2
        // and picks columns[1]. The resulting order has to match the select list of
        // board_list_query and help_type_type_column.
        const std::vector<column_def> columns = entry_columns(false);
        for (int c : { in::help_put_time, in::help_id, in::help_put_cadre, in::help_answer_time, in::help_answer })
            o.columns.push_back(columns[size_t(c - 1)]);
        o.query = helpdesk_sql::board_list_query;
        using c = help_type_type_column;
        o.sort = { { c::help_put_time, true }, { c::help_id, true }, { c::help_answer_time, true } };
        return o;
    }();
    return object;
}

const data_object& d_help_type_code()
{
    static const data_object object = [] {
        data_object o;
        o.name = u"d_help_type_code"_s;
        // The front column is help_id, the only one this query selects.
        o.columns = { entry_columns(false).front() };
        o.query = helpdesk_sql::board_questions_query;
        o.sort = { { help_type_code_column::help_id, true } }; // the servers hand distinct values over in any order
        return o;
    }();
    return object;
}

const data_object& d_help_type_input()
{
    static const data_object object = [] {
        data_object o;
        o.name = u"d_help_type_input"_s;
        o.columns = entry_columns(true);
        o.query = helpdesk_sql::question_entries_query;
        o.arguments = { u"id"_s };
        o.update_table = u"help_type"_s;
        o.key_columns = { u"help_id"_s, u"help_put_time"_s };
        return o;
    }();
    return object;
}

} // namespace zr
