/*
 * Gives catalogue tests a connected SQLite database in a temporary folder; a failed step in the
 * setup ends it and keeps the test body from running.
 */
#include "tests/catalogue/sqlite_catalogue.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace zr::test {

void sqlite_catalogue::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    t_.params.database = dir_.filePath(u"catalogue.db"_s);
    // Opening for writing creates an empty file, so connect() finds one in place.
    QFile(t_.params.database).open(QIODevice::WriteOnly);
    ASSERT_EQ(t_.connect(), 0) << t_.sqlerrtext.toStdString();
    ASSERT_TRUE(t_.execute(u"CREATE TABLE sql_type (sql_id varchar(100) PRIMARY KEY, parenid varchar(100), "
                           "sql_qx varchar(10), sql_qx_nr varchar(20), sql_user varchar(20), sql_branch "
                           "varchar(100), sql_date varchar(20), sql_no text, sql_nono varchar(100))"_s)
                  .ok());
}

} // namespace zr::test
