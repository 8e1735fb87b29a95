/*
 * Writes a small settings file, changes it through settings_file and reads it back, to check that
 * lookups ignore case and saving keeps existing lines.
 */
#include "platform/core/settings_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zr;

TEST(settings, sections_match_without_case_and_rewrites_keep_other_lines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vorden.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; comment\n[TThisdata]\nDialect=sqlite\nDatabase=data/v.db\n\n[User]\nCode=A001\n");
    f.close();
    auto s = settings_file::load(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->value(QStringLiteral("Tthisdata"), QStringLiteral("dialect")), QStringLiteral("sqlite"));
    // A relative path is resolved against the folder of the settings file, not the working
    // directory.
    EXPECT_EQ(s->path_value(QStringLiteral("TThisdata"), QStringLiteral("Database")),
              dir.filePath(QStringLiteral("data/v.db")));
    EXPECT_FALSE(s->has(QStringLiteral("User"), QStringLiteral("Rights")));
    // Written as "user", this must land in the existing [User] section; Network has to be created.
    s.value().set(QStringLiteral("user"), QStringLiteral("Rights"), QStringLiteral("TTTT"));
    s.value().set(QStringLiteral("Network"), QStringLiteral("PingCount"), QStringLiteral("2"));
    ASSERT_TRUE(s->save());
    // A fresh load proves that the values reached the disk.
    auto again = settings_file::load(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->value(QStringLiteral("USER"), QStringLiteral("rights")), QStringLiteral("TTTT"));
    EXPECT_EQ(again->value(QStringLiteral("Network"), QStringLiteral("PingCount")), QStringLiteral("2"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares raw bytes, so the comment, spelling and order must survive.
    EXPECT_TRUE(f.readAll().startsWith("; comment\n[TThisdata]\nDialect=sqlite\n"));
}
