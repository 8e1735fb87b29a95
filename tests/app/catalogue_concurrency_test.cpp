// Eight administrators on one catalogue at the same moment: eight `vorden --script` runs on one schema of the
// PostgreSQL test server, each giving fifty random catalogue commands from a window loaded before the others changed
// the catalogue under it. Afterwards the catalogue must still be one tree, the task-menu codes unique, the design
// rows in step with the names, and every command must have taken effect or told its user why not.
#include "app/database_setup.h"
#include "platform/core/transaction.h"
#include "tests/support/process_run.h"
#include "tests/support/seeds.h"
#include "tests/support/test_databases.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

// Readable names in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace zr {
namespace {

constexpr int sessions = 8;
constexpr int commands_per_session = 50;
constexpr unsigned seed = 20260518;
constexpr int run_timeout_ms = 180000;

const QString organisation = u"临澜"_s;
const QString folder = u"文件夹"_s;

struct seed_row
{
    QString name;
    QString parent;
    QString kind;
    QString code;
};

// The catalogue every run starts from: folders two levels deep, task menus below the root and below a task menu,
// query entries of both design kinds with design rows named exactly and with a ".001" tail.
std::vector<seed_row> seed_rows()
{
    std::vector<seed_row> rows = { { u"\\root"_s, u"\\root"_s, folder, u"LWM00"_s } };
    for (int i = 1; i <= 10; ++i)
        rows.push_back({ u"F%1"_s.arg(i), i <= 5 ? u"\\root"_s : u"F%1"_s.arg(i - 5), folder, {} });
    rows.push_back({ u"M1"_s, u"\\root"_s, folder, u"LWM001"_s });
    rows.push_back({ u"M2"_s, u"M1"_s, folder, u"LWM002"_s });
    rows.push_back({ u"M3"_s, u"\\root"_s, folder, u"LWM003"_s });
    rows.push_back({ u"M4"_s, u"\\root"_s, folder, u"LWM004"_s });
    for (int i = 1; i <= 6; ++i)
        rows.push_back({ u"Q%1.查询设计"_s.arg(i), u"F%1"_s.arg(i), u"查询"_s, {} });
    for (int i = 1; i <= 3; ++i)
        rows.push_back({ u"R%1.统计报表"_s.arg(i), u"F%1"_s.arg(i + 6), u"报表"_s, {} });
    return rows;
}

QStringList design_tables(const QString& name)
{
    if (name.endsWith(u".查询设计"_s))
        return { u"sql_stru"_s, u"sql_all"_s };
    return { u"sql_type_dmselect"_s, u"sql_type_where"_s, u"sql_type_join"_s };
}

// One command of a run: the script lines that give it and what kind of command it is.
struct command
{
    QString kind;
    QStringList lines;
};

class script_maker
{
public:
    explicit script_maker(int session)
      : session_(session)
      , random_(seed + unsigned(session))
    {
        for (const seed_row& r : seed_rows()) {
            if (r.name == u"\\root")
                continue;
            if (!r.code.isEmpty())
                menus_ << r.name;
            else if (r.kind == folder)
                folders_ << r.name;
            else
                queries_ << r.name;
        }
    }

    std::vector<command> make()
    {
        std::vector<command> out;
        for (int k = 0; k < commands_per_session; ++k)
            out.push_back(next(k));
        return out;
    }

private:
    int session_;
    std::mt19937 random_;
    QStringList folders_, menus_, queries_, made_;

    const QString& pick(const QStringList& from) { return from.at(int(random_() % unsigned(from.size()))); }
    bool chance(int percent) { return int(random_() % 100u) < percent; }

    // An entry to act on: mostly one of the start, sometimes one a run made (which may not exist, or not yet).
    QString entry()
    {
        if (!made_.isEmpty() && chance(30))
            return pick(made_);
        return chance(70) ? pick(folders_) : pick(queries_);
    }
    QString target_folder()
    {
        if (chance(10))
            return organisation;
        if (!made_.isEmpty() && chance(20))
            return pick(made_);
        return chance(80) ? pick(folders_) : pick(menus_);
    }
    QString menu() { return chance(15) ? organisation : pick(menus_); }
    QString fresh(const QString& what, int k)
    {
        const QString name = u"s%1%2%3"_s.arg(session_).arg(what).arg(k);
        made_ << name;
        return name;
    }
    static QString rclick(const QString& label) { return u"rclick-label w_vorden_tool tv_1 \"%1\""_s.arg(label); }

    command next(int k)
    {
        const unsigned what = random_() % 100u;
        if (what < 35) {
            // Cut and paste, one way or the other between two folders or entries.
            const QString moved = entry();
            const QString target = target_folder();
            return { u"paste"_s, { u"choose m_t"_s, rclick(moved), u"choose m_p"_s, rclick(target) } };
        }
        if (what < 50) {
            const QString target = target_folder();
            return { u"create folder"_s,
                     { u"dialog w_vorden_tool_create_dir type sle_1 "_s + fresh(u"c"_s, k),
                       u"dialog w_vorden_tool_create_dir press cb_3"_s,
                       u"choose m_f"_s,
                       rclick(target) } };
        }
        if (what < 60) {
            const QString parent = menu();
            const QString name = fresh(u"m"_s, k);
            menus_ << name;
            return { u"create task menu"_s,
                     { u"dialog w_vorden_tool_create_m type sle_1 "_s + name,
                       u"dialog w_vorden_tool_create_m press cb_3"_s,
                       u"choose m_c"_s,
                       rclick(parent) } };
        }
        if (what < 75) {
            const QString old = entry();
            const QString typed = fresh(u"r"_s, k);
            return { u"rename"_s, { u"choose m_m"_s, u"answer w_tool_read_information "_s + typed, rclick(old) } };
        }
        if (what < 85) {
            const QString gone = !made_.isEmpty() && chance(70) ? pick(made_) : entry();
            return { u"delete"_s, { u"choose m_d"_s, rclick(gone) } };
        }
        return { chance(50) ? u"move up"_s : u"move down"_s,
                 { chance(50) ? u"choose m_u"_s : u"choose m_o"_s, rclick(menu()) } };
    }
};

// What became of one command, from the lines its run printed.
enum class fate { applied, refused, not_offered, not_in_window, silent };

struct tally
{
    std::map<fate, int> counts;
    std::map<QString, int> refusals;
    std::map<QString, int> silent_by_kind;
    std::map<QString, int> applied_by_kind;
};

fate judge(const std::vector<QJsonObject>& lines, tally& t, const QString& kind)
{
    bool absent = false;
    QJsonObject last_popup;
    QJsonArray messages;
    bool rebuilt = false;
    // A command shown where it wrote, without a rebuild, says in the status line what it did.
    bool reported = false;
    for (const QJsonObject& o : lines) {
        if (o.contains(u"status"_s))
            reported = !o.value(u"status"_s).toArray().isEmpty();
        if (o.contains(u"absent"_s))
            absent = true;
        if (o.contains(u"popup"_s))
            last_popup = o;
        if (o.contains(u"messages"_s))
            messages = o.value(u"messages"_s).toArray();
        if (o.contains(u"opened"_s))
            rebuilt = !o.value(u"wait"_s).toArray().isEmpty();
    }
    if (!messages.isEmpty()) {
        for (const QJsonValue& m : messages)
            ++t.refusals[m.toObject().value(u"text"_s).toString()];
        return fate::refused;
    }
    if (absent)
        return fate::not_in_window;
    bool offered = false;
    for (const QJsonValue& item : last_popup.value(u"items"_s).toArray())
        if (item.toObject().value(u"name"_s) == last_popup.value(u"chosen"_s))
            offered = item.toObject().value(u"enabled"_s).toBool();
    if (!offered)
        return fate::not_offered;
    if (rebuilt || reported) {
        ++t.applied_by_kind[kind];
        return fate::applied;
    }
    ++t.silent_by_kind[kind];
    return fate::silent;
}

class pg_catalogue_concurrency : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db_ = test_db::postgresql_database();
        ZR_NEED_DATABASE(db_);
        schema_ = db_->schema;
        t_.params = db_->params;
        t_.params.options = u"options='-csearch_path=%1 -cclient_min_messages=warning'"_s.arg(schema_);
        ASSERT_EQ(t_.connect(), 0) << t_.sqlerrtext.toStdString();
        const status set_up = set_up_postgresql(t_, schema_ + u"_report"_s, false);
        ASSERT_TRUE(set_up.ok()) << set_up.error().toStdString();
        seed();
    }

    void TearDown() override
    {
        // The schema itself goes with the test database.
        if (db_) {
            (void)t_.rollback();
            (void)t_.execute(u"DROP SCHEMA IF EXISTS %1_report CASCADE"_s.arg(schema_));
        }
        (void)t_.disconnect();
    }

    void exec(const QString& sql, const QVariantList& binds = {})
    {
        const auto done = t_.execute(sql, binds);
        ASSERT_TRUE(done.ok()) << done.error().toStdString() << " in " << sql.toStdString();
    }

    void seed()
    {
        exec(u"INSERT INTO report_version (version_number, version_text) VALUES ('100', ?)"_s, { organisation });
        for (const seed_row& r : seed_rows()) {
            // The description marks a query entry for good, whatever it is renamed to.
            const status entered = test::seed_entry(t_,
                                                    { .name = r.name,
                                                      .parent = r.parent,
                                                      .kind = r.kind,
                                                      .code = r.code,
                                                      .description = u"seed:"_s + r.name });
            ASSERT_TRUE(entered.ok()) << entered.error().toStdString();
            if (r.kind == folder)
                continue;
            for (const QString& table : design_tables(r.name))
                for (const QString& n : { r.name, r.name + u".001"_s }) {
                    const status designed = test::seed_design(t_, table, n);
                    ASSERT_TRUE(designed.ok()) << designed.error().toStdString();
                }
        }
        ASSERT_TRUE(t_.commit().ok());
    }

    std::vector<row_values> rows(const QString& sql)
    {
        const auto r = t_.select(sql);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.ok() ? *r : std::vector<row_values>();
    }

    std::unique_ptr<test_db::test_database> db_;
    QString schema_;
    transaction t_;
};

QString script_text(const QString& schema, int session, const std::vector<command>& commands)
{
    QStringList lines = { u"postgresql-shared "_s + schema,
                          u"set cadre_code A%1"_s.arg(session, 3, 10, QChar(u'0')),
                          u"set cadre_inspector 信息中心:用户%1"_s.arg(session),
                          u"set dg_right1 TTTTTTTTTTTTTTT"_s,
                          u"open w_vorden_tool"_s,
                          u"messages"_s,
                          u"waittexts"_s };
    for (const command& c : commands)
        lines << c.lines << u"messages"_s << u"status"_s << u"waittexts"_s;
    return lines.join(u'\n') + u'\n';
}

TEST_F(pg_catalogue_concurrency, eight_sessions_of_random_commands_leave_one_sound_catalogue)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::vector<command>> plans;
    std::vector<test::started_program> runs;
    for (int s = 0; s < sessions; ++s) {
        plans.push_back(script_maker(s).make());
        QFile f(dir.filePath(u"session%1.scenario"_s.arg(s)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script_text(schema_, s, plans.back()).toUtf8());
        f.close();
    }
    for (int s = 0; s < sessions; ++s)
        runs.push_back(test::start_program(QStringLiteral(ZR_VORDEN_SCENARIO),
                                           { u"--script"_s, dir.filePath(u"session%1.scenario"_s.arg(s)) }));
    for (auto& p : runs)
        ASSERT_TRUE(p.started()) << p.err().toStdString();

    tally t;
    for (int s = 0; s < sessions; ++s) {
        test::started_program& p = runs[size_t(s)];
        ASSERT_TRUE(p.wait(run_timeout_ms)) << "session " << s << " did not end in time";
        const QByteArray err = p.err();
        ASSERT_FALSE(p.crashed()) << err.toStdString();
        ASSERT_EQ(p.exit_code(), 0) << "session " << s << ": " << err.toStdString();
        // Each command's lines end with the wait window's record; the first record is the window's opening.
        std::vector<std::vector<QJsonObject>> segments(1);
        for (const QByteArray& line : p.out().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            segments.back().push_back(o);
            if (o.contains(u"opened"_s))
                segments.emplace_back();
        }
        ASSERT_EQ(segments.size(), size_t(commands_per_session + 2)) << "session " << s;
        EXPECT_TRUE(segments.front().back().value(u"messages"_s).toArray().isEmpty() ||
                    !segments.front().back().contains(u"messages"_s));
        for (int k = 0; k < commands_per_session; ++k) {
            const QString& kind = plans[size_t(s)][size_t(k)].kind;
            const fate f = judge(segments[size_t(k + 1)], t, kind);
            ++t.counts[f];
            // The only ends without a word are the ones the commands have always had: a task menu already first
            // or last, a paste onto where the entry already is or into itself, as the window shows it.
            if (f == fate::silent) {
                EXPECT_TRUE(kind == u"move up" || kind == u"move down" || kind == u"paste")
                  << "session " << s << " command " << k << " (" << kind.toStdString() << ") ended silently";
            }
        }
    }

    // Every row reaches the root through its parents: no loop, no orphan.
    std::map<QString, QString> parent;
    std::map<QString, QString> code;
    std::map<QString, QString> kind;
    for (const row_values& r : rows(u"SELECT sql_id, parenid, sql_nono, sql_qx FROM sql_type"_s)) {
        parent[r.value(0).toString()] = r.value(1).toString();
        code[r.value(0).toString()] = r.value(2).toString();
        kind[r.value(0).toString()] = r.value(3).toString();
    }
    for (const auto& [name, p] : parent) {
        QString at = name;
        QSet<QString> seen;
        while (at != u"\\root" && parent.count(at) && !seen.contains(at)) {
            seen.insert(at);
            at = parent[at];
        }
        EXPECT_EQ(at, u"\\root"_s) << name.toStdString() << " does not reach the root";
    }
    // The codes are numbered over the whole catalogue: no two task menus share one.
    QSet<QString> codes;
    for (const auto& [name, c] : code)
        if (c.startsWith(u"LWM"_s) && kind[name] == folder) {
            EXPECT_FALSE(codes.contains(c)) << "code " << c.toStdString() << " twice";
            codes.insert(c);
        }
    // Each query entry still has its design rows, under its name of now; no design row is left without its entry.
    for (const row_values& r : rows(u"SELECT sql_id, sql_no FROM sql_type WHERE sql_qx <> '文件夹'"_s)) {
        const QString now = r.value(0).toString();
        const QString first = r.value(1).toString().mid(5);
        for (const QString& table : design_tables(first))
            for (const QString& n : { now, now + u".001"_s }) {
                const auto found = t_.select_row(u"SELECT count(*) FROM %1 WHERE sql_id = ?"_s.arg(table), { n });
                ASSERT_TRUE(found.ok());
                EXPECT_EQ((*found)->value(0).toInt(), 1) << table.toStdString() << " " << n.toStdString();
            }
    }
    for (const QString& table : test::satellite_tables())
        for (const row_values& r : rows(u"SELECT sql_id FROM "_s + table)) {
            const QString n = r.value(0).toString();
            EXPECT_TRUE(parent.count(n) || parent.count(n.chopped(4))) << table.toStdString() << " " << n.toStdString();
        }
    // Rows made and removed add up to what the commands said they did.
    const int made = t.applied_by_kind[u"create folder"_s] + t.applied_by_kind[u"create task menu"_s];
    EXPECT_EQ(int(parent.size()), int(seed_rows().size()) + made - t.applied_by_kind[u"delete"_s]);

    std::printf("catalogue commands of %d sessions x %d: applied %d, refused with a message %d, not offered by the "
                "menu %d, entry not in the window %d, ended silently as the commands always have %d\n",
                sessions,
                commands_per_session,
                t.counts[fate::applied],
                t.counts[fate::refused],
                t.counts[fate::not_offered],
                t.counts[fate::not_in_window],
                t.counts[fate::silent]);
    for (const auto& [text, n] : t.refusals)
        std::printf("  refused %d x: %s\n", n, text.toUtf8().constData());
    for (const auto& [what, n] : t.silent_by_kind)
        std::printf("  silent %d x: %s\n", n, what.toUtf8().constData());
    std::printf("  rows at the end: %d\n", int(parent.size()));
    std::fflush(stdout);
    EXPECT_GT(t.counts[fate::applied], 0);
}

} // namespace
} // namespace zr
