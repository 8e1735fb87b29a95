/*
 * Renders a module's statements to plain text and compares them with checked-in files, or writes
 * those files anew. The rendered_of overloads bring the statement types to one pair of text and
 * values, expected_text turns the pair into a file's content, and expect_statement_texts does both
 * for each case on the three dialects. The file names it meets on the way are collected, and the
 * sweep at the end uses them to find files without a case.
 */
#include "tests/support/expected_sql.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr::test_sql {

namespace {

// The type stands before the value so that a changed binding shows even where the digits agree:
// the text 1 gives "text 1", the int 1 gives "int 1". Null is tested first, so a typed null loses
// its type.
QString value_text(const QVariant& v)
{
    if (v.isNull())
        return u"NULL"_s;
    switch (v.metaType().id()) {
        case QMetaType::QString:
            return u"text "_s + v.toString();
        case QMetaType::QDateTime:
            return u"time "_s + zone_free_time_text(v.toDateTime());
        case QMetaType::Bool:
            return v.toBool() ? u"bool true"_s : u"bool false"_s;
        case QMetaType::Double:
            // 17 significant digits tell any two doubles apart; 0.1 comes out as
            // 0.10000000000000001.
            return u"real "_s + QString::number(v.toDouble(), 'g', 17);
        default:
            return u"%1 %2"_s.arg(QString::fromLatin1(v.metaType().name()), v.toString());
    }
}

const dialect all_dialects[] = { dialect::sqlite, dialect::postgresql, dialect::tsql };

} // namespace

rendered rendered_of(const bound_sql& s)
{
    return { s.sql, s.values };
}

rendered rendered_of(const typed_sql& s)
{
    return { s.sql, s.binds.values };
}

rendered rendered_of(const std::optional<bound_sql>& s)
{
    return s ? rendered_of(*s) : rendered{ not_sent, {} };
}

rendered rendered_of(const std::vector<bound_sql>& statements)
{
    rendered out;
    for (const bound_sql& s : statements) {
        // The separator goes in only once there is text before it, so A and B give "A;\nB".
        out.sql += (out.sql.isEmpty() ? QString() : u";\n"_s) + s.sql;
        out.values += s.values;
    }
    return out;
}

QString expected_text(const rendered& r)
{
    QString text = r.sql.trimmed() + u"\n-- values:\n"_s;
    // A line break inside a value becomes the two characters \n, which keeps each value on one
    // line.
    for (const QVariant& v : r.values)
        text += value_text(v).replace(u'\n', u"\\n"_s) + u'\n';
    return text;
}

void expect_statement_texts(const QString& folder, const std::vector<statement_case>& cases)
{
    const bool write = qEnvironmentVariableIsSet("ZR_WRITE_EXPECTED_SQL");
    const QDir dir(folder);
    if (write) {
        ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    }
    static const QRegularExpression stem(u"^[A-Za-z0-9_-]+$"_s);
    QSet<QString> named;
    for (const statement_case& c : cases) {
        ASSERT_TRUE(stem.match(c.name).hasMatch()) << "not a file name: " << c.name.toStdString();
        for (const dialect d : all_dialects) {
            const QString file = u"%1.%2.sql"_s.arg(c.name, dialect_name(d));
            EXPECT_FALSE(named.contains(file)) << "two statements named " << c.name.toStdString();
            named.insert(file);
            const QString made = expected_text(c.make(d));
            if (write) {
                // The new text takes the file's place only at commit, so a failed write leaves the
                // old file.
                QSaveFile out(dir.filePath(file));
                ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << out.errorString().toStdString();
                out.write(made.toUtf8());
                ASSERT_TRUE(out.commit()) << out.errorString().toStdString();
                continue;
            }
            QFile in(dir.filePath(file));
            if (!in.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << "no expected text " << dir.filePath(file).toStdString()
                              << " (scripts/expected-sql writes it)";
                continue;
            }
            EXPECT_EQ(made.toStdString(), QString::fromUtf8(in.readAll()).toStdString())
              << "the statement " << c.name.toStdString() << " on " << dialect_name(d).toStdString() << " differs from "
              << dir.filePath(file).toStdString() << " (scripts/expected-sql writes it anew)";
        }
    }
    // A failed ASSERT above returns before this sweep, so a run cut short in write mode deletes
    // nothing for want of names.
    for (const QString& file : dir.entryList({ u"*.sql"_s }, QDir::Files)) {
        if (named.contains(file))
            continue;
        if (write)
            EXPECT_TRUE(QFile::remove(dir.filePath(file))) << file.toStdString();
        else
            ADD_FAILURE() << "no statement has the expected text " << dir.filePath(file).toStdString();
    }
}

} // namespace zr::test_sql
