#include "app/app_context.h"
#include "app/commands.h"
#include "app/gui_host_ui.h"
#include "app/scenario_driver.h"
#include "app/scripted_services.h"
#include "app/settings_file.h"
#include "app/w_main.h"
#include "platform/look.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>

#include <cstdio>
#include <cstring>

namespace {

bool headless_mode(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "init-db") || !std::strcmp(a, "copy-db") || !std::strcmp(a, "sessions") ||
            !std::strcmp(a, "ping") || !std::strcmp(a, "--script") || !std::strcmp(a, "--help") ||
            !std::strcmp(a, "-h"))
            return true;
    }
    return false;
}

QString default_settings_path()
{
    return QDir::current().filePath(QStringLiteral("vorden.ini"));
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
    if (p.isSet(QStringLiteral("open")))
        context.windows->open(p.value(QStringLiteral("open")));
    return app.exec();
}

int run_headless_command(const QString& command, const QCommandLineParser& p, const QString& settings_path)
{
    zr::app_context context(std::make_unique<zr::scripted_host_ui>());
    context.values.inifile = settings_path;
    if (const auto s = zr::settings_file::load(settings_path))
        zr::load_user_values(context.values, s.value());
    apply_overrides(context.values, p);
    if (command == u"sessions")
        return zr::run_sessions_command(context);
    const QStringList args = p.positionalArguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: vorden ping SITE [--json]\n");
        return 2;
    }
    return zr::run_ping_command(context, args.at(1), p.isSet(QStringLiteral("json")));
}

// Qt wants a private runtime directory; headless runs (tests, cron) often have none.
void ensure_runtime_dir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString dir = QDir::temp().filePath(QStringLiteral("vorden-runtime-%1").arg(qEnvironmentVariable("USER")));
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
    QApplication::setApplicationName(QStringLiteral("vorden"));
    zr::look::install_font_substitutes();

    QCommandLineParser p;
    p.setApplicationDescription(
      QString::fromUtf8("VORDEN决策支持系统 — the host application of the zura_riri library"));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("command"),
                            QStringLiteral("init-db, copy-db, sessions or ping SITE; none: the GUI"));
    p.addOption({ QStringLiteral("settings"),
                  QStringLiteral("The settings file (default: vorden.ini here)."),
                  QStringLiteral("file") });
    p.addOption(
      { QStringLiteral("open"), QStringLiteral("A window class to open at start."), QStringLiteral("class") });
    p.addOption({ QStringLiteral("script"), QStringLiteral("Run a scenario file headless."), QStringLiteral("file") });
    p.addOption({ QStringLiteral("demo"), QStringLiteral("init-db: also load the demo data.") });
    p.addOption({ QStringLiteral("from"),
                  QStringLiteral("copy-db: the settings file of the source database."),
                  QStringLiteral("file") });
    p.addOption({ QStringLiteral("replace"), QStringLiteral("copy-db: replace the contents of a non-empty target.") });
    p.addOption({ QStringLiteral("json"), QStringLiteral("ping: print JSON.") });
    p.addOption({ QStringLiteral("user-code"), QStringLiteral("The signed-in user's code."), QStringLiteral("code") });
    p.addOption({ QStringLiteral("inspector"), QStringLiteral("The user's designer text."), QStringLiteral("text") });
    p.addOption({ QStringLiteral("rights"), QStringLiteral("The user's rights flags."), QStringLiteral("flags") });
    p.addOption(
      { QStringLiteral("site-pattern"), QStringLiteral("The user's site pattern."), QStringLiteral("pattern") });
    p.addOption(
      { QStringLiteral("version-right"), QStringLiteral("The version window right."), QStringLiteral("flag") });
    p.addOption(
      { QStringLiteral("type-id"), QStringLiteral("The running version's identifier."), QStringLiteral("id") });
    p.addOption(
      { QStringLiteral("data-dir"), QStringLiteral("The network monitor's directory."), QStringLiteral("dir") });
    p.process(app);

    const QString settings_path =
      QFileInfo(p.isSet(QStringLiteral("settings")) ? p.value(QStringLiteral("settings")) : default_settings_path())
        .absoluteFilePath();
    if (p.isSet(QStringLiteral("script"))) {
        zr::scenario_driver driver;
        return driver.run(p.value(QStringLiteral("script")),
                          p.isSet(QStringLiteral("settings")) ? settings_path : QString());
    }
    const QString command = p.positionalArguments().value(0);
    if (command == u"init-db")
        return zr::run_init_db_command(settings_path, p.isSet(QStringLiteral("demo")));
    if (command == u"copy-db")
        return zr::run_copy_db_command(
          settings_path, p.value(QStringLiteral("from")), p.isSet(QStringLiteral("replace")));
    if (command == u"sessions" || command == u"ping")
        return run_headless_command(command, p, settings_path);
    if (!command.isEmpty()) {
        std::fprintf(stderr, "unknown command %s (see --help)\n", command.toUtf8().constData());
        return 2;
    }
    return run_gui(app, p, settings_path);
}
