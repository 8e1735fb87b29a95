/*
 * Derives what the program knows of its own tables from the carried schema scripts by pattern
 * matching, without asking a database. One path lists table names and where they belong, from the
 * SQLite scripts whatever the dialect in use; the other collects column definitions from the
 * scripts of a given dialect. Nothing is cached: each call to system_tables or schema_definitions
 * reads and parses the scripts again.
 */
#include "app/database_tables.h"

#include "app/database_setup.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// A CREATE TABLE of a schema script up to its opening parenthesis; the table's name without its schema.
const QRegularExpression& create_table()
{
    // The match ends just behind the opening parenthesis, which is where
    // column_definitions_created_by starts reading. Qualifiers are skipped, so "CREATE TABLE
    // report.login_id (" captures login_id.
    static const QRegularExpression create(uR"(^\s*CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(?:\w+\.)*(\w+)\s*\()"_s,
                                           QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::MultilineOption);
    return create;
}

} // namespace

QStringList tables_created_by(const QString& script_text)
{
    QStringList names;
    for (auto it = create_table().globalMatch(script_text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// A table with several INSERT statements appears once for each. system_tables looks its names up
// here case-sensitively, so a script has to spell a table alike in CREATE and INSERT.
QStringList tables_filled_by(const QString& script_text)
{
    static const QRegularExpression insert(uR"(^\s*INSERT\s+INTO\s+(?:\w+\.)*(\w+)\b)"_s,
                                           QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::MultilineOption);
    QStringList names;
    for (auto it = insert.globalMatch(script_text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

std::vector<system_table> system_tables()
{
    std::vector<system_table> tables;
    const QString schema = carried_script(u"sqlite/schema.sql"_s);
    const QStringList filled = tables_filled_by(schema);
    for (const QString& name : tables_created_by(schema))
        tables.push_back({ name, false, filled.contains(name) });
    for (const QString& name : tables_created_by(carried_script(u"sqlite/report.sql"_s)))
        tables.push_back({ name, true });
    return tables;
}

QString qualified_name(const transaction& t, const system_table& table)
{
    return table.in_report ? t.report_table(table.name) : table.name;
}

QString shown_name(const system_table& table)
{
    return table.in_report ? u"Report."_s + table.name : table.name;
}

table_definitions column_definitions_created_by(const QString& script_text)
{
    // The word boundary tells keywords from column names that begin like one: check_date is a
    // column, "CHECK (x > 0)" is not.
    static const QRegularExpression constraint(uR"(^(PRIMARY|UNIQUE|CONSTRAINT|FOREIGN|CHECK|KEY|INDEX)\b)"_s,
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression first_word(uR"(^(\w+))"_s);
    table_definitions tables;
    for (auto it = create_table().globalMatch(script_text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        std::vector<column_definition>& columns = tables[m.captured(1).toLower()];
        // The definitions between the parentheses, split at the commas outside the inner ones ("varchar(100)",
        // "PRIMARY KEY (a, b)").
        int depth = 0;
        QString item;
        // Reading starts inside the parenthesis at depth 0. In "a int, b varchar(100), PRIMARY KEY
        // (a, b))" the first two commas split, the one at depth 1 does not, and the last
        // parenthesis takes depth to -1, which closes the final item and ends the loop. Columns a
        // and b remain.
        for (qsizetype i = m.capturedEnd(); i < script_text.size() && depth >= 0; ++i) {
            const QChar c = script_text.at(i);
            depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
            if ((c == u',' && depth == 0) || depth < 0) {
                const QString definition = item.simplified();
                if (!definition.isEmpty() && !constraint.match(definition).hasMatch())
                    columns.push_back({ first_word.match(definition).captured(1).toLower(), definition });
                item.clear();
            } else {
                item += c;
            }
        }
    }
    return tables;
}

namespace {

QStringList schema_scripts(dialect d)
{
    switch (d) {
        case dialect::sqlite:
            return { u"sqlite/schema.sql"_s, u"sqlite/report.sql"_s };
        case dialect::postgresql:
            return { u"postgresql/schema.sql"_s };
        case dialect::tsql:
            return { u"tsql/schema.sql"_s, u"tsql/report.sql"_s };
    }
    return {};
}

} // namespace

table_definitions schema_definitions(dialect d)
{
    table_definitions tables;
    // merge keeps an entry that is already present, so a table defined in both scripts of a
    // dialect would have the columns of the first.
    for (const QString& script : schema_scripts(d))
        tables.merge(column_definitions_created_by(carried_script(script)));
    return tables;
}

} // namespace zr
