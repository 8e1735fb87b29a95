// The kept state's store on a real file: what the lists and windows keep comes back from the file, per database, and
// without a store installed nothing is kept.
#include "platform/ui/kept_state.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zr;
using namespace Qt::StringLiterals;

namespace {

// Exercises the kept state through its free functions, with a store on a file in a temporary
// folder. The fixture's open installs a fresh store loaded from that file for one database name,
// and save_and_open writes the old one first, so what a test then reads has been through the file.
struct installed_store : ::testing::Test
{
    QTemporaryDir dir;
    std::unique_ptr<kept_state> store;

    void open(const QString& database)
    {
        // Uninstalled first, because the assignment below destroys the store that the installed
        // pointer refers to.
        kept_state::install(nullptr);
        store = std::make_unique<kept_state>(dir.filePath(u"config/state.json"_s));
        // On a test's first open there is no file yet, and load has to report success for that
        // too.
        ASSERT_TRUE(store->load().ok());
        store->set_database(database);
        kept_state::install(store.get());
    }
    void save_and_open(const QString& database)
    {
        ASSERT_TRUE(store->save().ok());
        open(database);
    }
    ~installed_store() override { kept_state::install(nullptr); }
};

TEST_F(installed_store, sort_orders_and_widths_come_back_from_the_file_until_the_given_order_is_chosen)
{
    open(u"a"_s);
    const QString list = u"w_vorden_tool_trash/dw_1"_s;
    keep_sort_order(list, kept_sort{ u"deleted_at"_s, true });
    keep_column_widths(list, QJsonObject{ { u"sql_id"_s, 700 } });
    // Kept under a and read under b: sort orders and widths do not depend on the database.
    save_and_open(u"b"_s);
    EXPECT_EQ(kept_sort_order(list), (kept_sort{ u"deleted_at"_s, true }));
    EXPECT_EQ(kept_column_widths(list).value(u"sql_id"_s).toInt(), 700);
    EXPECT_FALSE(kept_sort_order(u"w_help_type/dw_1"_s).has_value());
    keep_sort_order(list, std::nullopt);
    save_and_open(u"b"_s);
    EXPECT_FALSE(kept_sort_order(list).has_value());
}

TEST_F(installed_store, a_windows_own_state_is_kept_per_database)
{
    open(u"sqlite::0:/srv/a.db:"_s);
    keep_window_state(u"w_vorden_tool"_s, QJsonObject{ { u"current"_s, u"F"_s } });
    save_and_open(u"postgresql:db:5432:vorden:"_s);
    EXPECT_TRUE(kept_window_state(u"w_vorden_tool"_s).isEmpty());
    // Back on the first database the state is found again, so the other one hid it without
    // dropping it.
    open(u"sqlite::0:/srv/a.db:"_s);
    EXPECT_EQ(kept_window_state(u"w_vorden_tool"_s).value(u"current"_s), u"F"_s);
}

TEST(kept_state_store, without_one_installed_nothing_is_kept)
{
    kept_state::install(nullptr);
    keep_sort_order(u"w/dw_1"_s, kept_sort{ u"a"_s, false });
    keep_window_state(u"w"_s, QJsonObject{ { u"a"_s, 1 } });
    EXPECT_FALSE(kept_sort_order(u"w/dw_1"_s).has_value());
    EXPECT_TRUE(kept_window_state(u"w"_s).isEmpty());
}

} // namespace
