/*
 * Starts the vorden program: it registers the features, parses the words of the command line
 * against them and goes on to the mode they ask for. Help, version and script requests return
 * before any settings file is looked at. The other modes pass through the settings check, the
 * choice of platform and the making of the QApplication in that order, and then run a command
 * without a display or the main frame with its kept state. Failures are printed and turned into an
 * exit status, which a named command can set itself.
 */
#include "app/app_context.h"
#include "app/command_line.h"
#include "app/database_commands.h"
#include "app/database_setup.h"
#include "app/gui_host_ui.h"
#include "app/kept_frame.h"
#include "app/program_start.h"
#include "app/scripted_services.h"
#include "app/start_checks.h"
#include "app/translations.h"
#include "app/w_main.h"
#include "host/feature_registry.h"
#include "host/host_commands.h"
#include "platform/core/settings_file.h"
#include "platform/ui/kept_state.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Maps option names to members of host_context, so one assignment serves them all. An option
// missing from the table makes at() throw, so an option newly put into user_values needs an entry
// here too.
void apply_overrides(zr::host_context& h, const zr::command_line& c)
{
    static const std::map<QString, zr::host_text zr::host_context::*> targets = {
        { u"user-code"_s, &zr::host_context::cadre_code },      { u"inspector"_s, &zr::host_context::cadre_inspector },
        { u"rights"_s, &zr::host_context::dg_right1 },          { u"site-pattern"_s, &zr::host_context::dg_right2 },
        { u"version-right"_s, &zr::host_context::dg_right_00 }, { u"type-id"_s, &zr::host_context::typeid_ },
        { u"data-dir"_s, &zr::host_context::dirname },
    };
    for (const auto& [option, value] : c.user_values)
        h.*(targets.at(option)) = value;
}

void load_host_values(zr::host_context& h, const zr::command_line& c)
{
    h.inifile = c.settings_path;
    // A settings file that cannot be loaded leaves the values as they were. The overrides come
    // last so that the command line wins over the file.
    if (const auto s = zr::settings_file::load(c.settings_path))
        zr::load_user_values(h, s.value());
    apply_overrides(h, c);
}

int run_gui(QApplication& app, const zr::command_line& c)
{
    auto ui = std::make_unique<zr::gui_host_ui>();
    // The context takes ownership of the interface, but the interface needs the frame, and the
    // frame needs the context. The plain pointer kept here closes that circle once the frame
    // exists.
    zr::gui_host_ui* gui = ui.get();
    zr::install_chinese_texts(app);
    zr::use_theme_of(c.settings_path);
    zr::app_context context(std::move(ui));
    load_host_values(context.values, c);
    zr::w_main frame(context);
    context.windows->set_mdi_area(frame.area());
    gui->set_frame(&frame);
    // Declared after the frame and the context, the state is destroyed before both of them.
    zr::kept_state state(zr::kept_state_path());
    if (const QString problem = zr::start_kept_state(state, context.values, c.clean_state, frame, *context.windows);
        !problem.isEmpty()) {
        zr::print_command_message(problem);
        frame.statusBar()->showMessage(problem);
    }
    frame.show();
    if (!c.open_class.isEmpty())
        context.windows->open(c.open_class);
    const int status = app.exec();
    // Taken out before the locals are destroyed: windows that close while the frame and context go
    // down would otherwise reach a state that no longer exists. Without an installed state,
    // keep_window returns at once.
    zr::kept_state::install(nullptr);
    return status;
}

int run_headless_command(const zr::command_line& c)
{
    zr::app_context context(std::make_unique<zr::scripted_host_ui>());
    load_host_values(context.values, c);
    return c.command->run(context.values, c.arguments, c.flags);
}

// A platform named in QT_QPA_PLATFORM counts as a display, so a GUI run with the offscreen
// platform is let through. A variable that is set but empty does not count.
bool has_display()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    // The features come first because both the parser and the exit status of a refused line look
    // commands up in them.
    zr::feature_registry features;
    zr::register_all(features);
    const auto words = zr::arguments_of(argc, argv);
    const auto parsed =
      words ? zr::parse_command_line(*words, features) : zr::result<zr::command_line>::failure(words.error());
    if (!parsed) {
        zr::print_command_message(parsed.error() + u"（见 vorden --help）"_s);
        // Which command was named decides the status, read from the words as well as they can be read when some
        // are not UTF-8.
        QStringList named;
        for (int i = 1; i < argc; ++i)
            named << QString::fromLocal8Bit(argv[i]);
        return zr::refused_command_line_exit(words ? *words : named, features);
    }
    const zr::command_line& c = parsed.value();
    using mode = zr::command_line::mode;
    if (c.what == mode::help) {
        std::fputs(c.help_text.toUtf8().constData(), stdout);
        return 0;
    }
    if (c.what == mode::version) {
        std::printf("vorden %s\n", ZR_VERSION);
        return 0;
    }
    if (c.what == mode::script) {
        // The scenario driver and what only tests need (failure injection, the test server's schemas) are a program
        // of their own, which is not installed.
        zr::print_command_message(
          u"场景脚本由 vorden-scenario 运行：vorden-scenario --script FILE [--settings FILE] [--readable]"_s);
        return 2;
    }
    // Checked ahead of everything that loads these files, and before the QApplication is made. The
    // status is the command's own for wrong usage, or 2 when no command was named.
    if (const zr::status usable = zr::settings_files_usable(c); !usable) {
        zr::print_command_message(usable.error());
        return c.command ? c.command->wrong_usage_exit : 2;
    }
    // The platform has to be settled before the QApplication is constructed, as Qt reads
    // QT_QPA_PLATFORM there.
    if (c.what != mode::gui) {
        zr::prepare_headless();
    } else if (!has_display()) {
        zr::print_command_message(u"图形界面需要显示器：请在桌面会话里运行，或用 xvfb-run -a vorden 运行。"_s);
        return 1;
    }
    QApplication app(argc, argv);
    zr::set_up_application();

    // Creating and copying a database go ahead without this check; host commands and the GUI need
    // a database that is set up. The second argument tells whether the run is a GUI one.
    if ((c.what == mode::host_command || c.what == mode::gui) &&
        !zr::database_set_up_ok(c.settings_path, c.what == mode::gui))
        return c.command ? c.command->refused_exit : 1;
    switch (c.what) {
        case mode::init_db:
            return zr::run_init_db_command(c.settings_path, c.demo, features.upgrades);
        case mode::copy_db:
            return zr::run_copy_db_command(c.settings_path, c.copy_from, c.replace);
        case mode::host_command:
            return run_headless_command(c);
        // Help, version and script have returned by now, so a GUI run ends up here.
        default:
            return run_gui(app, c);
    }
}
