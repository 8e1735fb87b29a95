#include "app/app_context.h"
#include "app/commands.h"
#include "app/database_setup.h"
#include "app/gui_host_ui.h"
#include "app/scenario_driver.h"
#include "app/scripted_services.h"
#include "app/settings_file.h"
#include "app/start_checks.h"
#include "app/w_main.h"
#include "host/host_commands.h"
#include "platform/look.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

bool headless_mode(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "init-db") || !std::strcmp(a, "copy-db") || !std::strcmp(a, "--script") ||
            !std::strcmp(a, "--help") || !std::strcmp(a, "-h") || zr::find_host_command(QString::fromLocal8Bit(a)))
            return true;
    }
    return false;
}

QString default_settings_path()
{
    return QDir::current().filePath(u"vorden.ini"_s);
}

void apply_overrides(zr::host_context& h, const QCommandLineParser& p)
{
    auto take = [&](const char* option, zr::host_text& target) {
        if (p.isSet(QString::fromLatin1(option)))
            target = p.value(QString::fromLatin1(option));
    };
    take("user-code", h.cadre_code);
    take("inspector", h.cadre_inspector);
    take("rights", h.dg_right1);
    take("site-pattern", h.dg_right2);
    take("version-right", h.dg_right_00);
    take("type-id", h.typeid_);
    take("data-dir", h.dirname);
}

int run_gui(QApplication& app, const QCommandLineParser& p, const QString& settings_path)
{
    zr::app_context context(std::make_unique<zr::gui_host_ui>());
    context.values.inifile = settings_path;
    if (const auto s = zr::settings_file::load(settings_path))
        zr::load_user_values(context.values, s.value());
    apply_overrides(context.values, p);
    zr::w_main frame(context);
    context.windows->set_mdi_area(frame.area());
    frame.show();
    if (p.isSet(u"open"_s))
        context.windows->open(p.value(u"open"_s));
    return app.exec();
}

int run_headless_command(const zr::host_command& command, const QCommandLineParser& p, const QString& settings_path)
{
    const QStringList arguments = p.positionalArguments().mid(1);
    if (arguments.size() < command.min_arguments || arguments.size() > command.max_arguments) {
        std::fprintf(stderr, "usage: %s\n", command.usage.toUtf8().constData());
        return 2;
    }
    zr::app_context context(std::make_unique<zr::scripted_host_ui>());
    context.values.inifile = settings_path;
    if (const auto s = zr::settings_file::load(settings_path))
        zr::load_user_values(context.values, s.value());
    apply_overrides(context.values, p);
    QStringList flags;
    for (const QString& flag : command.flags)
        if (p.isSet(flag))
            flags << flag;
    return command.run(context.values, arguments, flags);
}

// Qt wants a private runtime directory; headless runs (tests, cron) often have none.
void ensure_runtime_dir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString dir = QDir::temp().filePath(u"vorden-runtime-%1"_s.arg(qEnvironmentVariable("USER")));
    if (QDir().mkpath(dir)) {
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool headless = headless_mode(argc, argv);
    if (headless)
        ensure_runtime_dir();
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "vorden needs a display; run it under a desktop session or with xvfb-run -a.\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"vorden"_s);
    zr::look::install_font_substitutes();

    QCommandLineParser p;
    p.setApplicationDescription(u"VORDEN决策支持系统 — the host application of the zura_riri library"_s);
    p.addHelpOption();
    p.addPositionalArgument(u"command"_s, u"init-db, copy-db, sessions or ping SITE; none: the GUI"_s);
    p.addOption({ u"settings"_s, u"The settings file (default: vorden.ini here)."_s, u"file"_s });
    p.addOption({ u"open"_s, u"A window class to open at start."_s, u"class"_s });
    p.addOption({ u"script"_s, u"Run a scenario file headless."_s, u"file"_s });
    p.addOption({ u"demo"_s, u"init-db: also load the demo data."_s });
    p.addOption({ u"from"_s, u"copy-db: the settings file of the source database."_s, u"file"_s });
    p.addOption({ u"replace"_s, u"copy-db: replace the contents of a non-empty target."_s });
    p.addOption({ u"json"_s, u"ping: print JSON."_s });
    p.addOption({ u"user-code"_s, u"The signed-in user's code."_s, u"code"_s });
    p.addOption({ u"inspector"_s, u"The user's designer text."_s, u"text"_s });
    p.addOption({ u"rights"_s, u"The user's rights flags."_s, u"flags"_s });
    p.addOption({ u"site-pattern"_s, u"The user's site pattern."_s, u"pattern"_s });
    p.addOption({ u"version-right"_s, u"The version window right."_s, u"flag"_s });
    p.addOption({ u"type-id"_s, u"The running version's identifier."_s, u"id"_s });
    p.addOption({ u"data-dir"_s, u"The network monitor's directory."_s, u"dir"_s });
    p.process(app);

    const QString settings_path =
      QFileInfo(p.isSet(u"settings"_s) ? p.value(u"settings"_s) : default_settings_path()).absoluteFilePath();
    if (p.isSet(u"script"_s)) {
        zr::scenario_driver driver;
        return driver.run(p.value(u"script"_s), p.isSet(u"settings"_s) ? settings_path : QString());
    }
    const QString command = p.positionalArguments().value(0);
    if (command == u"init-db")
        return zr::run_init_db_command(settings_path, p.isSet(u"demo"_s));
    if (command == u"copy-db")
        return zr::run_copy_db_command(settings_path, p.value(u"from"_s), p.isSet(u"replace"_s));
    const zr::host_command* host_command = zr::find_host_command(command);
    if ((host_command || command.isEmpty()) && !zr::database_set_up_ok(settings_path, !host_command))
        return 1;
    if (host_command)
        return run_headless_command(*host_command, p, settings_path);
    if (!command.isEmpty()) {
        std::fprintf(stderr, "unknown command %s (see --help)\n", command.toUtf8().constData());
        return 2;
    }
    return run_gui(app, p, settings_path);
}
