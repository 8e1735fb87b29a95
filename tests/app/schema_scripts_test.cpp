// The three dialects' schema scripts describe one database: the same tables, each with the same columns in the same
// order (name, whether null is allowed, default, the primary key) and the same indexes over the same columns. Only
// the types may differ, each dialect spelling them its own way.
#include "app/database_setup.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

// Reads the CREATE TABLE and CREATE INDEX statements of SQL scripts with regular expressions into
// a small comparable model, then compares one dialect's model with another's. schema_of feeds a
// dialect's scripts one after another through read_script, which adds tables and indexes to the
// same schema. The SQLite model is the reference against which PostgreSQL and T-SQL are held.
// Column types are dropped while reading, so they can't cause a difference. A second test runs the
// reader on short inline scripts to prove that differences do show.
struct column
{
    QString name;
    bool nullable = true;
    // Empty means no DEFAULT clause. A default of an empty string keeps its quotes, so the two
    // stay distinct.
    QString default_value;
    bool primary_key = false;
    bool operator==(const column&) const = default;
};

// Lets gtest print the columns of a failed comparison in words, for example "a not null default
// 0".
std::ostream& operator<<(std::ostream& out, const column& c)
{
    return out << c.name.toStdString() << (c.nullable ? " null" : " not null")
               << (c.default_value.isEmpty() ? "" : " default ") << c.default_value.toStdString()
               << (c.primary_key ? " primary key" : "");
}

struct index
{
    QString table;
    QString columns; // as written between the parentheses, spaces folded
    bool unique = false;
    bool operator==(const index&) const = default;
};

struct schema
{
    std::map<QString, std::vector<column>> tables; // by name without its schema, lower case
    std::map<QString, index> indexes;              // by name
};

// A default as each dialect writes it: ((0)), (0) and 0 are one default.
QString plain_default(QString text)
{
    // Parentheses go first, so that the N prefix of (N'x') comes to the front and is found below;
    // the result is 'x', quotes kept. A call such as now() is left whole, since it doesn't start
    // with a parenthesis.
    text = text.trimmed();
    while (text.startsWith(u'(') && text.endsWith(u')'))
        text = text.mid(1, text.size() - 2).trimmed();
    if (text.startsWith(u"N'"_s))
        text.remove(0, 1);
    return text;
}

// Adds what it finds to into and clears nothing, so several scripts can build up one schema. A
// table name met again has its columns appended to the earlier ones, while an index name met again
// replaces the earlier index.
void read_script(const QString& text, schema& into)
{
    static const QRegularExpression create_table(
      uR"(^\s*CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(?:\w+\.)*(\w+)\s*\()"_s,
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    static const QRegularExpression create_index(
      uR"(^\s*CREATE\s+(UNIQUE\s+)?INDEX\s+(?:IF\s+NOT\s+EXISTS\s+)?(\w+)\s+ON\s+(?:\w+\.)*(\w+)\s*\(([^)]*)\))"_s,
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    static const QRegularExpression table_key(uR"(^PRIMARY\s+KEY\s*\(([^)]*)\))"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    // The closing \b keeps real columns whose names merely begin with one of these words: index_no
    // is read as a column.
    static const QRegularExpression constraint(uR"(^(UNIQUE|CONSTRAINT|FOREIGN|CHECK|KEY|INDEX)\b)"_s,
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression not_null(uR"(\bNOT\s+NULL\b)"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression primary(uR"(\bPRIMARY\s+KEY\b)"_s, QRegularExpression::CaseInsensitiveOption);
    // N'...' must stand before the plain word alternative, which would otherwise take just the N.
    static const QRegularExpression default_clause(uR"(\bDEFAULT\s+(\(+[^)]*\)+|'[^']*'|N'[^']*'|[\w.+-]+))"_s,
                                                   QRegularExpression::CaseInsensitiveOption);
    for (auto it = create_table.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        std::vector<column>& columns = into.tables[m.captured(1).toLower()];
        // The definitions between the parentheses, split at the commas outside the inner ones.
        QStringList items;
        int depth = 0;
        QString item;
        // The match ended just past the table's opening parenthesis, so depth 0 is inside the
        // list. In "a numeric(10,2), b text)" the comma after 10 is at depth 1 and stays in the
        // item, the next one splits, and the last parenthesis takes depth to -1, which stores "b
        // text" and ends the loop.
        for (qsizetype i = m.capturedEnd(); i < text.size() && depth >= 0; ++i) {
            const QChar c = text.at(i);
            depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
            if ((c == u',' && depth == 0) || depth < 0) {
                items << item.simplified();
                item.clear();
            } else {
                item += c;
            }
        }
        for (const QString& definition : items) {
            if (definition.isEmpty() || constraint.match(definition).hasMatch())
                continue;
            // A key clause of its own marks columns already read, so it has to come after them in
            // the table.
            if (const QRegularExpressionMatch key = table_key.match(definition); key.hasMatch()) {
                for (const QString& name : key.captured(1).split(u',')) {
                    for (column& c : columns)
                        if (c.name == name.trimmed().toLower()) {
                            c.primary_key = true;
                            // Same as for a key written on the column itself, so both spellings
                            // compare equal.
                            c.nullable = false;
                        }
                }
                continue;
            }
            column c;
            // simplified() left single spaces and none in front, so the first section is the name.
            c.name = definition.section(u' ', 0, 0).toLower();
            c.primary_key = primary.match(definition).hasMatch();
            c.nullable = !not_null.match(definition).hasMatch() && !c.primary_key;
            if (const QRegularExpressionMatch d = default_clause.match(definition); d.hasMatch())
                c.default_value = plain_default(d.captured(1));
            columns.push_back(c);
        }
    }
    for (auto it = create_index.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The index name keeps its case and the column list is compared as text, so order and case
        // count there. An absent UNIQUE leaves the first capture empty.
        into.indexes[m.captured(2)] = { m.captured(3).toLower(), m.captured(4).simplified(), !m.captured(1).isEmpty() };
    }
}

schema schema_of(const QStringList& scripts)
{
    schema s;
    for (const QString& script : scripts) {
        const QString text = carried_script(script);
        // An empty script fails the test but the rest are still read, so later differences are
        // reported too.
        EXPECT_FALSE(text.isEmpty()) << script.toStdString();
        read_script(text, s);
    }
    return s;
}

TEST(schema_scripts, every_dialect_makes_the_same_tables_columns_and_indexes)
{
    const schema sqlite = schema_of({ u"sqlite/schema.sql"_s, u"sqlite/report.sql"_s });
    // Without these floors, patterns that matched nothing would leave empty maps and the loops
    // below would pass without comparing anything.
    ASSERT_GT(sqlite.tables.size(), 20u);
    ASSERT_GT(sqlite.indexes.size(), 20u);
    for (const auto& [name, scripts] :
         { std::pair(u"postgresql"_s, QStringList{ u"postgresql/schema.sql"_s }),
           std::pair(u"tsql"_s, QStringList{ u"tsql/schema.sql"_s, u"tsql/report.sql"_s }) }) {
        SCOPED_TRACE(name.toStdString());
        const schema other = schema_of(scripts);
        QStringList sqlite_tables, other_tables;
        for (const auto& t : sqlite.tables)
            sqlite_tables << t.first;
        for (const auto& t : other.tables)
            other_tables << t.first;
        // The maps are sorted by name, so the order of tables in the scripts doesn't matter, and a
        // failure shows both full lists.
        EXPECT_EQ(sqlite_tables.join(u' ').toStdString(), other_tables.join(u' ').toStdString());
        for (const auto& [table, columns] : sqlite.tables) {
            // A table missing here has already failed the comparison of names above.
            const auto found = other.tables.find(table);
            if (found == other.tables.end())
                continue;
            // Vectors compare element by element, so a column in another place is a difference.
            EXPECT_EQ(columns, found->second) << "table " << table.toStdString();
        }
        for (const auto& [index_name, ix] : sqlite.indexes) {
            const auto found = other.indexes.find(index_name);
            if (found == other.indexes.end()) {
                ADD_FAILURE() << "no index " << index_name.toStdString();
                continue;
            }
            // index has no printer, so the message spells out both sides.
            EXPECT_TRUE(ix == found->second)
              << "index " << index_name.toStdString() << ": " << ix.table.toStdString() << " ("
              << ix.columns.toStdString() << ") against " << found->second.table.toStdString() << " ("
              << found->second.columns.toStdString() << ")";
        }
        // The loop above starts from SQLite's indexes and can't see one that exists only in the
        // other dialect.
        for (const auto& entry : other.indexes)
            EXPECT_TRUE(sqlite.indexes.count(entry.first)) << "index only here: " << entry.first.toStdString();
    }
}

// The comparison itself sees what differs: a column's nullability, its default, its place, a missing index.
TEST(schema_scripts, the_comparison_sees_a_difference_in_each_part)
{
    schema a, b, c, d;
    read_script(u"CREATE TABLE t (\n a integer NOT NULL DEFAULT 0,\n b text\n);\nCREATE INDEX t_a ON t (a);\n"_s, a);
    // Differs from a in spelling alone: the dbo. prefix is dropped, ((0)) becomes 0 and the types
    // are ignored.
    read_script(u"CREATE TABLE dbo.t (\n a int NOT NULL DEFAULT ((0)),\n b varchar(max)\n);\n"
                u"CREATE INDEX t_a ON dbo.t (a);\n"_s,
                b);
    // Column a loses its NOT NULL, and t_a keeps its name but covers b.
    read_script(u"CREATE TABLE t (\n a integer DEFAULT 0,\n b text\n);\nCREATE INDEX t_a ON t (b);\n"_s, c);
    read_script(u"CREATE TABLE t (\n b text,\n a integer NOT NULL DEFAULT 1,\n PRIMARY KEY (b)\n);\n"_s, d);
    EXPECT_EQ(a.tables[u"t"_s], b.tables[u"t"_s]);
    EXPECT_TRUE(a.indexes[u"t_a"_s] == b.indexes[u"t_a"_s]);
    EXPECT_NE(a.tables[u"t"_s], c.tables[u"t"_s]);
    EXPECT_FALSE(a.indexes[u"t_a"_s] == c.indexes[u"t_a"_s]);
    EXPECT_NE(a.tables[u"t"_s], d.tables[u"t"_s]);
    EXPECT_TRUE(d.tables[u"t"_s].at(0).primary_key);
    // "b text" says nothing about null, so this can come only from the separate PRIMARY KEY (b)
    // clause.
    EXPECT_FALSE(d.tables[u"t"_s].at(0).nullable);
    EXPECT_EQ(d.tables[u"t"_s].at(1).default_value, u"1"_s);
}

} // namespace
} // namespace zr
