/*
 * Runs a scenario script line by line against a real application context and main frame, with
 * scripted answers, popups, timers and clock in place of the live ones. run sets up the
 * environment, cuts a line into words and passes them to execute, which finds the verb among the
 * driver's own or the features'. Verbs report through print, which remembers the last object, and
 * expect compares against that object. Errors in the script are thrown by fail and end the run
 * with 2, while an unmet expectation is noted, lets the script go on and makes the result 1.
 */
#include "app/scenario/scenario_driver.h"

#include "app/app_context.h"
#include "app/database_setup.h"
#include "app/demo_printer.h"
#include "app/w_main.h"
#include "platform/core/clock.h"
#include "platform/core/connection_settings.h"
#include "platform/core/seams.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"
#include "platform/testing/test_server.h"
#include "platform/ui/library_window.h"
#ifdef ZR_WITH_CATALOGUE
#include "catalogue/scenario/register_catalogue_verbs.h"
#endif
#ifdef ZR_WITH_NETWORK
#include "network/scenario/register_network_verbs.h"
#endif
#ifdef ZR_WITH_HELPDESK
#include "helpdesk/scenario/register_helpdesk_verbs.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Every key of expected equals the observed value; objects compare key by key, everything else exactly.
bool matches_part(const QJsonValue& expected, const QJsonValue& observed)
{
    // Keys that only the observed object has are ignored: {"a":1} matches {"a":1,"b":2}, but not
    // the other way round.
    if (expected.isObject() && observed.isObject()) {
        const QJsonObject e = expected.toObject(), o = observed.toObject();
        for (auto it = e.begin(); it != e.end(); ++it)
            if (!o.contains(it.key()) || !matches_part(it.value(), o.value(it.key())))
                return false;
        return true;
    }
    // Arrays must agree in length and order, so [1] does not match [1,2]. Their elements are
    // compared in part again, so an object inside an array may still leave keys out.
    if (expected.isArray() && observed.isArray()) {
        const QJsonArray e = expected.toArray(), o = observed.toArray();
        if (e.size() != o.size())
            return false;
        for (qsizetype i = 0; i < e.size(); ++i)
            if (!matches_part(e.at(i), o.at(i)))
                return false;
        return true;
    }
    return expected == observed;
}

// The handler that was in place before the driver's constructor put in quiet_offscreen; other
// messages are passed on to it.
QtMessageHandler next_handler = nullptr;

// The offscreen platform says at every frame it shows that it keeps no size hints, which it need not.
void quiet_offscreen(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == u"This plugin does not support propagateSizeHints()")
        return;
    if (next_handler)
        next_handler(type, context, message);
}

} // namespace

namespace {

// The verbs of each feature this program is built with: the features' own registration adds their windows and
// commands only, so that the installed library carries no verb.
void add_feature_verbs(scenario_verb_registry& verbs)
{
#ifdef ZR_WITH_CATALOGUE
    register_catalogue_verbs(verbs);
#endif
#ifdef ZR_WITH_NETWORK
    register_network_verbs(verbs);
#endif
#ifdef ZR_WITH_HELPDESK
    register_helpdesk_verbs(verbs);
#endif
    (void)verbs;
}

} // namespace

void add_driver_verbs(driver_verbs& verbs)
{
    add_core_verbs(verbs);
    add_frame_verbs(verbs);
    add_keys_verbs(verbs);
    add_list_verbs(verbs);
    add_settings_verbs(verbs);
}

scenario_driver::scenario_driver()
{
    add_driver_verbs(verbs_);
    next_handler = qInstallMessageHandler(quiet_offscreen);
    // Popups report through print like the verbs do, so a following expect can check what a popup
    // showed.
    popups_ = std::make_unique<scripted_popups>([this](const QJsonObject& o) { print(o); });
}

scenario_driver::~scenario_driver()
{
    // Only schemas that use_postgresql made are listed, so one entered with join_postgresql stays.
    // The connection is set up afresh from the current settings, and if it fails the schemas
    // remain on the server.
    if (app_ && !pg_schemas_.isEmpty()) {
        transaction& t = app_->values.sqlca;
        app_->components->f_main_getdatabase(app_->values.inifile, system_database_section);
        if (t.connect() == 0) {
            for (const QString& s : pg_schemas_)
                (void)t.execute(u"DROP SCHEMA IF EXISTS %1 CASCADE"_s.arg(s));
            (void)t.disconnect();
        }
    }
    app_.reset();
    frame_.reset();
    // These globals point at members of the driver. They are cleared here, after the context and
    // frame are gone but before the members themselves are destroyed.
    set_app_messages(nullptr);
    set_app_popups(nullptr);
    set_app_timers(nullptr);
    set_app_clock(nullptr);
}

void scenario_driver::print(const QJsonObject& object)
{
    // Remembered in both output modes, since expect compares with it. In readable mode the object
    // is only stored for run to write out; if a step prints twice, the later object replaces the
    // earlier one.
    last_ = object;
    if (readable_) {
        observed_ = object;
        return;
    }
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    // Flushed line by line, so the output up to that point is there even if a later step brings
    // the program down.
    std::fflush(stdout);
}

void scenario_driver::print_readable(const QString& line)
{
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

// Does not return: the exception ends the script in run. Callers rely on this when they use a
// pointer straight after checking it.
void scenario_driver::fail(const QString& message)
{
    throw script_error{ message };
}

QString scenario_driver::resolve_path(const QString& path) const
{
    if (QDir::isAbsolutePath(path))
        return path;
    // Relative names land in the run's temporary folder, so set_up_default_environment must have
    // made it first.
    return QDir(dir_->path()).filePath(path);
}

host_context& scenario_driver::context()
{
    return app_->values;
}

library_window& scenario_driver::window(const QString& class_name)
{
    // The dialog opened last is looked at first, so of two open dialogs of one class the inner one
    // is found. Dialogs that are closing are passed over, and the window manager is asked only
    // after that.
    for (auto it = dialogs_open_.rbegin(); it != dialogs_open_.rend(); ++it)
        if ((*it)->class_name() == class_name && !(*it)->is_closing())
            return **it;
    library_window* w = app_->windows->find(class_name);
    if (!w)
        fail(u"window %1 is not open"_s.arg(class_name));
    return *w;
}

control& scenario_driver::control_of(const QString& class_name, const QString& control_name)
{
    control* c = window(class_name).find_control(control_name);
    if (!c)
        fail(u"window %1 has no control %2"_s.arg(class_name, control_name));
    return *c;
}

void scenario_driver::pump()
{
    QCoreApplication::processEvents();
    // processEvents leaves objects given to deleteLater alone when called outside their event
    // loop, so their deletion is sent separately. Without it, closed windows could live on into
    // the next step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

fixed_clock& scenario_driver::fix_clock()
{
    if (!clock_) {
        const QDateTime now = QDateTime::currentDateTime();
        clock_ = std::make_unique<fixed_clock>(now.addMSecs(-now.time().msec()));
        set_app_clock(clock_.get());
    }
    return *clock_;
}

// Goes from one due timer to the next instead of jumping to the end, so a handler sees the time it
// was due. With a timer repeating every 400 ms, an advance of 1000 stops at 400 and 800 and then
// sets the clock to 1000. The next due time is asked for anew in each round because a handler may
// start or stop timers.
void scenario_driver::advance_ms(qint64 ms)
{
    fixed_clock& c = fix_clock();
    const QDateTime target = c.now().addMSecs(ms);
    for (;;) {
        const auto due = timers_.next_due();
        if (!due || *due > target)
            break;
        // A timer that is already overdue fires at the present time; the clock is not turned back
        // for it.
        if (*due > c.now())
            c.set(*due);
        timers_.fire_due(c.now());
        pump();
    }
    c.set(target);
    pump();
}

// Splits at spaces and tabs outside double quotes. Quotes may stand inside a word, so ab"c d"e
// gives the one word abc de. An unclosed quote sets the error if a place for it is given, and the
// words read so far are still returned.
QStringList scenario_driver::split_words(const QString& line, QString* error)
{
    QStringList words;
    QString word;
    bool in_word = false, quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"') {
                // The closing quote does not end the word; a space, a tab or the end of the line
                // does.
                quoted = false;
            } else if (c == u'\\' && i + 1 < line.size()) {
                const QChar n = line.at(++i);
                switch (n.unicode()) {
                    case 'r':
                        word += u'\r';
                        break;
                    case 'n':
                        word += u'\n';
                        break;
                    case 't':
                        word += u'\t';
                        break;
                    default:
                        word += n;
                        break;
                }
            } else {
                word += c;
            }
            continue;
        }
        if (c == u' ' || c == u'\t') {
            if (in_word)
                words << word;
            word.clear();
            in_word = false;
        } else if (c == u'"') {
            // Marking the word as begun makes "" an empty word of its own instead of nothing.
            quoted = in_word = true;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quoted && error)
        *error = u"unterminated quote"_s;
    if (in_word)
        words << word;
    return words;
}

// Must run before any verb, since verbs work on the context, frame and folder made here. Calls to
// fail inside it are caught by run, which keeps the call within its try block.
void scenario_driver::set_up_default_environment(const QString& settings_path)
{
    dir_ = std::make_unique<QTemporaryDir>();
    // The variable only has to be set, even to nothing, for the folder to outlive the run.
    if (qEnvironmentVariableIsSet("ZR_KEEP_SCENARIO_DIR"))
        dir_->setAutoRemove(false);
    // Without a given file the script gets its own SQLite databases in the temporary folder, so
    // runs do not share data. The settings name them by file name only, while the set-up is given
    // the full paths.
    if (settings_path.isEmpty()) {
        settings_path_ = QDir(dir_->path()).filePath(u"vorden.ini"_s);
        settings_file s = settings_file::empty(settings_path_);
        set_setting(s, setting_name::dialect, u"sqlite"_s);
        set_setting(s, setting_name::database, u"vorden.db"_s);
        set_setting(s, setting_name::report, u"report.db"_s);
        (void)s.save();
        const QDir d(dir_->path());
        if (auto done = set_up_sqlite(d.filePath(u"vorden.db"_s), d.filePath(u"report.db"_s), false); !done)
            fail(u"cannot create the scenario database: "_s + done.error());
    } else {
        settings_path_ = QFileInfo(settings_path).absoluteFilePath();
        refuse_unusable_settings();
    }
    auto ui = std::make_unique<scripted_host_ui>();
    ui_ = ui.get();
    app_ = std::make_unique<app_context>(std::move(ui));
    add_feature_verbs(app_->features.verbs);
    app_->values.inifile = settings_path_;
    // The data folder also lies in the temporary one, so what is written there goes when the
    // folder is removed.
    app_->values.dirname = QDir(dir_->path()).filePath(u"net"_s);
    QDir().mkpath(*app_->values.dirname);
    // A response window is handed to run_dialog_actions, which plays what the script queued for
    // its class beforehand.
    app_->windows->run_response_actions = [this](library_window& w) { run_dialog_actions(w); };
    frame_ = std::make_unique<w_main>(*app_);
    app_->windows->set_mdi_area(frame_->area());
    // A fixed area, so that what the sheets lay out is the same on every machine: 1200 x 760 pixels, 5486 x 3040
    // layout units.
    frame_->set_area_size(QSize(1200, 760));
    set_app_messages(&messages_);
    set_app_popups(popups_.get());
    set_app_timers(&timers_);
}

// Settings the reader refuses stop the script before its first step, as they stop every command; a missing file is
// left to the connection, which says so.
void scenario_driver::refuse_unusable_settings()
{
    const auto s = settings_file::load(settings_path_);
    if (!s && QFileInfo::exists(settings_path_))
        fail(s.error());
    if (!s)
        return;
    // A file that loads can still hold connection values that are refused, so this is a second
    // check.
    if (const connection_params p = connection_params_from(s.value(), system_database_section); p.refused)
        fail(refusal_text(*p.refused));
}

void scenario_driver::write_postgresql_settings(const test_server::server& server,
                                                const QString& schema,
                                                const QString& report,
                                                bool odbc)
{
    settings_file s = settings_file::empty(QDir(dir_->path()).filePath(u"postgresql.ini"_s));
    connection_params p = test_server::params(server, odbc);
    p.report = report;
    // The search path makes unqualified table names resolve in this schema, so several runs can
    // use one server side by side.
    p.options = u"options=-csearch_path="_s + schema;
    write_connection_section(s, system_database_section, p);
    (void)s.save();
    settings_path_ = s.path();
    // f_main_getdatabase is given this path at the next connection, so the context has to follow
    // the new file.
    app_->values.inifile = settings_path_;
}

// Returns false with nothing changed when the environment names no test server. Otherwise it
// creates two schemas for this run, fills them and disconnects, leaving the settings pointed at
// them.
bool scenario_driver::use_postgresql(bool odbc)
{
    const auto server = test_server::from_environment();
    if (!server)
        return false;
    // The random number is padded to eight hexadecimal digits, so 255 would give s_000000ff.
    const QString schema = u"s_%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    const QString report = schema + u"_report"_s;
    write_postgresql_settings(*server, schema, report, odbc);
    transaction& t = app_->values.sqlca;
    app_->components->f_main_getdatabase(app_->values.inifile, system_database_section);
    // The connection works before the schema exists, because PostgreSQL accepts a search path that
    // names a missing schema.
    if (t.connect() != 0)
        fail(u"cannot connect to the PostgreSQL test server: "_s + t.sqlerrtext);
    if (auto done = t.execute(u"CREATE SCHEMA "_s + schema); !done)
        fail(done.error());
    // Noted before the tables are made, so that the destructor also drops them when the set-up
    // fails halfway. The report schema may not exist by then, which its DROP with IF EXISTS allows
    // for.
    pg_schemas_ << report << schema;
    if (auto done = set_up_postgresql(t, report, false); !done)
        fail(u"cannot create the schema: "_s + done.error());
    (void)t.disconnect();
    return true;
}

// Points the settings at a schema made elsewhere, without creating it or noting it for removal.
bool scenario_driver::join_postgresql(const QString& schema)
{
    const auto server = test_server::from_environment();
    if (!server)
        return false;
    // The name goes into the connection's options: a plain lower-case identifier only.
    static const QRegularExpression identifier(u"^[a-z_][a-z0-9_]{0,40}$"_s);
    // At most 41 characters pass, so the name with _report added has 48 at most and stays within
    // PostgreSQL's usual limit of 63 bytes.
    if (!identifier.match(schema).hasMatch())
        fail(u"not a schema name: "_s + schema);
    write_postgresql_settings(*server, schema, schema + u"_report"_s, false);
    return true;
}

void scenario_driver::expect(const QString& json, bool partial)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        fail(u"expectation is not a JSON object: "_s + error.errorString());
    // Both forms look at the last printed object. expect itself prints nothing, so several in a
    // row can check the same one.
    const bool ok = partial ? matches_part(doc.object(), last_) : doc.object() == last_;
    if (!ok) {
        failed_expectation_ = true;
        std::fprintf(stderr,
                     "line %d: expected %s\n          observed %s\n",
                     line_number_,
                     json.toUtf8().constData(),
                     QJsonDocument(last_).toJson(QJsonDocument::Compact).constData());
    }
}

// Drops answers and dialog actions that were queued but not used, so that they do not meet a
// later, unrelated dialog.
void scenario_driver::forget_pending()
{
    popups_->choose_next(std::nullopt);
    ui_->forget_answers();
    messages_.forget_answers();
    dialog_actions_.clear();
}

void scenario_driver::queue_dialog_action(const QStringList& args)
{
    // The first word is the class and the rest one action. Repeated dialog lines for a class add
    // up and are played in order when such a window next opens.
    dialog_actions_[args.at(0)].push_back(args.mid(1));
}

void scenario_driver::run_dialog_actions(library_window& w)
{
    ui_->record_dialog(w.class_name(), w.parameter.value_or(QString()));
    // The actions are taken out before they run, so they serve one opening only. A dialog of the
    // same class opened by one of them does not play them again.
    auto actions = std::exchange(dialog_actions_[w.class_name()], {});
    dialogs_open_.push_back(&w);
    // Takes the window off the stack on every way out, including the exception thrown by fail.
    // Otherwise window() would later look at a dialog that is gone.
    struct pop_on_exit
    {
        std::vector<library_window*>& stack;
        ~pop_on_exit() { stack.pop_back(); }
    } pop{ dialogs_open_ };
    for (const QStringList& a : actions) {
        // Once the dialog is closing, the remaining actions are dropped.
        if (w.is_closing())
            break;
        if (a.at(0) == u"close") {
            w.close_with_result(std::nullopt);
            continue;
        }
        // type, check and press act on the dialog as the window verbs of the same names do.
        const driver_verbs::verb* action = verbs_.find(a.at(0));
        if (!action || (a.at(0) != u"type" && a.at(0) != u"check" && a.at(0) != u"press"))
            fail(u"unknown dialog action "_s + a.at(0));
        // The class name is put in front, so the action press cb_ok runs as the verb press with
        // the class and cb_ok. The verb then finds this dialog through window(), since it is
        // already on the stack.
        QStringList verb_args{ w.class_name() };
        verb_args += a.mid(1);
        action->run(*this, verb_args);
    }
}

void scenario_driver::execute(const QStringList& words)
{
    const QString verb = words.at(0);
    const QStringList args = words.mid(1);
    // expect and dialog return before the pump at the end, so they set no events going.
    if (verb == u"expect" || verb == u"expect-part") {
        if (args.isEmpty())
            fail(u"expect needs a JSON object"_s);
        expect(args.join(u' '), verb == u"expect-part");
        return;
    }
    if (verb == u"dialog") {
        if (args.size() < 2)
            fail(u"dialog needs CLASS ACTION"_s);
        queue_dialog_action(args);
        return;
    }
    // The driver's own verbs are looked up first, so a feature verb of the same name would not be
    // reached.
    if (const driver_verbs::verb* own = verbs_.find(verb)) {
        if (args.size() < own->min_args)
            fail(u"%1 needs %2 arguments"_s.arg(verb).arg(own->min_args));
        own->run(*this, args);
    } else if (const scenario_verb_registry::verb* feature_verb = app_->features.verbs.find(verb)) {
        if (args.size() < feature_verb->min_args)
            fail(u"%1 needs %2 arguments"_s.arg(verb).arg(feature_verb->min_args));
        feature_verb->run(*this, args);
    } else {
        fail(u"unknown verb "_s + verb);
    }
    // Lets posted events and pending deletions run before the next line, so that line sees the
    // outcome of this one.
    pump();
}

int scenario_driver::run(const QString& script_path, const QString& settings_path)
{
    try {
        set_up_default_environment(settings_path);
        QFile f(script_path);
        if (!f.open(QIODevice::ReadOnly))
            fail(u"cannot read script %1"_s.arg(script_path));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        for (const QString& raw : lines) {
            ++line_number_;
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            QString error;
            QStringList words = split_words(line, &error);
            if (!error.isEmpty())
                fail(error);
            // Splitting takes the quotes away: {"a": 1} would come out as {a: and 1}. The rest of
            // the line is therefore taken again as written, in one piece.
            if (words.first() == u"expect" || words.first() == u"expect-part")
                words = QStringList{ words.first(), line.mid(words.first().size()).trimmed() };
            else if (words.first() == u"sql" && words.size() > 2)
                words = QStringList{ words.first(), line.mid(words.first().size()).trimmed() }; // SQL as written
            // Cleared for each step, so that one that prints nothing does not show the object of
            // the step before.
            observed_.reset();
            execute(words);
            if (readable_)
                print_readable(readable_step(words, observed_));
        }
    } catch (const script_error& e) {
        // In readable mode print only stores the object, so the message is written as plain text
        // as well.
        print(QJsonObject{ { u"error"_s, u"line %1: %2"_s.arg(line_number_).arg(e.message) } });
        if (readable_)
            print_readable(u"line %1: %2"_s.arg(line_number_).arg(e.message));
        return 2;
    }
    return failed_expectation_ ? 1 : 0;
}

} // namespace zr
