#pragma once

#include "app/scripted_services.h"
#include "host/scenario_verbs.h"
#include "platform/testing/test_server.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zr {

struct app_context;
class control;
class fixed_clock;
class library_window;
class w_main;

class scenario_driver;
using driver_verbs = verb_table<scenario_driver>;

// A script error: unknown verb, window not open, item not found. Printed as {"error": ...}; the run exits 2.
struct script_error
{
    QString message;
};

// Runs the host headless with the scripted services, one action a line, printing one JSON object on one line for
// each verb that observes.
class scenario_driver final : public scenario_host
{
public:
    scenario_driver();
    ~scenario_driver();

    // Prints one short readable line a step instead of the JSON objects.
    void set_readable(bool on) { readable_ = on; }
    // Runs the script; the process exit status (0, 1 when an expectation failed, 2 on a script error).
    int run(const QString& script_path, const QString& settings_path);

    // For verbs.
    host_context& context() override;
    library_window& window(const QString& class_name) override;
    control& control_of(const QString& class_name, const QString& control_name) override;
    void print(const QJsonObject& object) override;
    [[noreturn]] void fail(const QString& message) override;
    QString resolve_path(const QString& path) const override;
    QString settings_path() const override { return settings_path_; }
    QString work_dir() const { return dir_->path(); }
    app_context& app() { return *app_; }
    scripted_host_ui& ui() { return *ui_; }
    scripted_timers& timers() { return timers_; }
    // Lets events run and destroys the windows that closed.
    void pump() override;
    // Moves the fixed clock forward, firing the timers that fall due on the way.
    void advance_ms(qint64 ms) override;
    fixed_clock& fix_clock();
    // Switches the configured database to a fresh PostgreSQL schema of the test server; false when no server is
    // configured.
    bool use_postgresql(bool odbc);
    // Joins a schema on the PostgreSQL test server that someone else made (with its "Report" tables in
    // SCHEMA_report), so that several runs work on one catalogue; the run neither creates nor drops it.
    bool join_postgresql(const QString& schema);

    static QStringList split_words(const QString& line, QString* error);

    // Drops what was scripted for a pop-up and dialogs that did not come: the choice, the answers (to dialogs and
    // questions) and the dialog actions not yet used.
    void forget_pending();

private:
    void execute(const QStringList& words);
    void expect(const QString& json, bool partial);
    void set_up_default_environment(const QString& settings_path);
    void refuse_unusable_settings();
    void queue_dialog_action(const QStringList& args);
    void run_dialog_actions(library_window& w);
    void print_readable(const QString& line);

    driver_verbs verbs_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString settings_path_;
    scripted_host_ui* ui_ = nullptr;
    std::unique_ptr<app_context> app_;
    // The host frame the script's windows are sheets of (offscreen).
    std::unique_ptr<w_main> frame_;
    scripted_messages messages_;
    std::unique_ptr<scripted_popups> popups_;
    scripted_timers timers_;
    std::unique_ptr<fixed_clock> clock_;
    std::map<QString, std::vector<QStringList>> dialog_actions_;
    std::vector<library_window*> dialogs_open_;
    QJsonObject last_;
    QStringList pg_schemas_;
    void write_postgresql_settings(const test_server::server& server,
                                   const QString& schema,
                                   const QString& report,
                                   bool odbc);
    bool failed_expectation_ = false;
    bool readable_ = false;
    std::optional<QJsonObject> observed_; // what the step being run printed, for the readable line
    int line_number_ = 0;
};

// The driver's own verbs, added by one call, add_driver_verbs, each file app/scenario/verbs_*.cpp with its own
// function; they are looked up before the features' verbs, and min_args are checked before a verb runs.
void add_core_verbs(driver_verbs& verbs);
void add_frame_verbs(driver_verbs& verbs);
void add_keys_verbs(driver_verbs& verbs);
void add_list_verbs(driver_verbs& verbs);
void add_settings_verbs(driver_verbs& verbs);
void add_driver_verbs(driver_verbs& verbs);

} // namespace zr
