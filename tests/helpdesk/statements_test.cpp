#include "helpdesk/logic/help_type_data.h"
#include "helpdesk/logic/help_version_data.h"
#include "helpdesk/logic/helpdesk_statements.h"
#include "helpdesk/logic/session_data.h"
#include "platform/core/grid_statements.h"
#include "tests/support/expected_sql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

using test_sql::rendered;
using test_sql::rendered_of;
using test_sql::statement_case;

// A data object's retrieval as the grid sends it, its arguments bound.
rendered retrieval(const data_object& o, dialect d, const QVariantList& args = {})
{
    rendered r;
    r.sql = retrieval_statement(o, d, args, &r.values);
    return r;
}

// A question with a quote and a colon, so that neither can end the text or pass for an argument.
const QString question = u"报表 'A':id 怎么打开？"_s;
const QDateTime raised(QDate(2024, 3, 1), QTime(9, 0, 0));
const QDateTime answered(QDate(2024, 3, 2), QTime(15, 4, 5));

rendered store_entry(dialect)
{
    // The board's new entry as w_help_type stores it through d_help_type_input.
    const std::vector<QVariant> entry{ question, raised, u"A001"_s, answered, u"在“文件”菜单里。"_s };
    rendered r;
    r.sql = insert_statement(d_help_type_input(), entry, &r.values);
    return r;
}

// A version row edited in the version window, keyed by its number as retrieved: the ordinary view edits the
// description, the editing view the number too.
rendered store_version(const std::vector<bool>& changed)
{
    const std::vector<QVariant> before{ u"V2.0版"_s, u"旧的说明"_s };
    const std::vector<QVariant> after{ u"V2.1版"_s, u"新的说明"_s };
    rendered r;
    r.sql = update_statement(d_help_version_sys(), before, after, changed, &r.values);
    return r;
}

busy_session busy()
{
    busy_session s;
    s.id = 4711;
    s.cadre_no = u"A001"_s;
    s.user_code = u"A001"_s;
    s.login_dbas = u"vorden"_s;
    s.login_stat = QVariant(); // a session whose command the server did not show
    return s;
}

std::vector<statement_case> helpdesk_cases()
{
    namespace h = helpdesk_sql;
    const QString report = u"Report"_s;
    return {
        { u"board_list"_s, [](dialect d) { return retrieval(d_help_type_type(), d); } },
        { u"board_questions"_s, [](dialect d) { return retrieval(d_help_type_code(), d); } },
        { u"question_entries"_s, [](dialect d) { return retrieval(d_help_type_input(), d, { question }); } },
        { u"store_entry"_s, store_entry },
        { u"server_time"_s, [](dialect d) { return rendered_of(h::server_time(d)); } },
        { u"version_rows"_s, [](dialect d) { return retrieval(d_help_version(), d, { u"V2.0版"_s }); } },
        { u"store_version_text"_s,
          [](dialect) {
              return store_version({ false, true });
          } },
        { u"store_version_number_and_text"_s,
          [](dialect) {
              return store_version({ true, true });
          } },
        { u"session_list"_s, [](dialect d) { return rendered_of(h::session_list(d, u"zjs3955"_s)); } },
        { u"own_session"_s, [](dialect d) { return rendered_of(h::own_session(d)); } },
        { u"reset_users"_s, [report](dialect d) { return rendered_of(h::reset_users(d, report)); } },
        { u"mark_querying"_s, [report](dialect d) { return rendered_of(h::mark_querying(d, report, u"A001"_s)); } },
        { u"clear_login_run"_s, [](dialect d) { return rendered_of(h::clear_login_run(d)); } },
        { u"insert_login_run"_s, [](dialect d) { return rendered_of(h::insert_login_run(d, busy())); } },
        { u"login_run"_s, [](dialect d) { return retrieval(d_help_run_tool_read(), d); } },
    };
}

TEST(helpdesk_statement_texts, every_statement_on_every_dialect)
{
    test_sql::expect_statement_texts(QStringLiteral(ZR_SOURCE_DIR "/tests/helpdesk/sql"), helpdesk_cases());
}

} // namespace

} // namespace zr
