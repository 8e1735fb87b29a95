#include "app/command_line.h"

#include "host/feature_registry.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace zr {

const std::vector<user_option>& user_options()
{
    static const std::vector<user_option> options = {
        { "user-code", "code", "The signed-in user's code." },
        { "inspector", "text", "The user's designer text." },
        { "rights", "flags", "The user's rights flags." },
        { "site-pattern", "pattern", "The user's site pattern." },
        { "version-right", "flag", "The version window right." },
        { "type-id", "id", "The running version's identifier." },
        { "data-dir", "dir", "The network monitor's directory." },
    };
    return options;
}

namespace {

void add_options(QCommandLineParser& p, const host_command_registry& commands)
{
    p.setApplicationDescription(u"VORDEN决策支持系统 — the host application of the zura_riri library"_s);
    p.addOption({ { u"h"_s, u"help"_s }, u"Shows these options."_s });
    p.addOption({ u"version"_s, u"Shows the version."_s });
    p.addPositionalArgument(u"command"_s, u"init-db, copy-db, sessions or ping SITE; none: the GUI"_s);
    p.addOption({ u"settings"_s, u"The settings file (default: vorden.ini here)."_s, u"file"_s });
    p.addOption({ u"open"_s, u"A window class to open at start."_s, u"class"_s });
    p.addOption({ u"script"_s, u"Run a scenario file headless."_s, u"file"_s });
    p.addOption({ u"readable"_s, u"--script: one short readable line a step instead of JSON."_s });
    p.addOption({ u"demo"_s, u"init-db: also load the demo data."_s });
    p.addOption({ u"from"_s,
                  u"copy-db: the settings file of the source database; availability: the period's start."_s,
                  u"file"_s });
    p.addOption({ u"replace"_s, u"copy-db: replace the contents of a non-empty target."_s });
    // Commands may share a flag (--json): each is an option once. --from takes its value as copy-db's option does.
    QStringList added{ u"from"_s };
    for (const host_command* c : commands.all())
        for (const QString& flag : c->flags)
            if (!added.contains(flag)) {
                added << flag;
                p.addOption({ flag, u"%1: see its usage."_s.arg(c->name) });
            }
    for (const user_option& o : user_options())
        p.addOption(
          { QString::fromLatin1(o.option), QString::fromLatin1(o.description), QString::fromLatin1(o.value_name) });
}

QString help_text(const QCommandLineParser& p, const host_command_registry& commands)
{
    QString text = p.helpText();
    // Read before any application object exists, the parser does not know the program's name.
    const qsizetype end = text.indexOf(u' ', text.indexOf(u": "_s) + 2);
    text.replace(7, end - 7, u"vorden"_s);
    text += u"\nCommands:\n  init-db [--demo]\n  copy-db --from SOURCE_SETTINGS [--replace]\n"_s;
    for (const host_command* c : commands.all())
        text += u"  "_s + c->usage.mid(QStringLiteral("vorden ").size()) + u'\n';
    return text;
}

// The options that belong to one mode only, and that mode.
status check_mode_options(const QCommandLineParser& p, const host_command_registry& commands, const command_line& c)
{
    const bool gui = c.what == command_line::mode::gui;
    const bool script = c.what == command_line::mode::script;
    if (p.isSet(u"open"_s) && !gui)
        return status::failure(u"--open opens a window in the GUI; it does not go with "_s +
                               (script ? u"--script"_s : u"a command"_s));
    if (p.isSet(u"readable"_s) && !script)
        return status::failure(u"--readable goes with --script"_s);
    if (p.isSet(u"demo"_s) && c.what != command_line::mode::init_db)
        return status::failure(u"--demo goes with init-db"_s);
    for (const QString& option : { u"from"_s, u"replace"_s })
        if (p.isSet(option) && c.what != command_line::mode::copy_db &&
            !(c.command && c.command->flags.contains(option)))
            return status::failure(u"--%1 goes with copy-db"_s.arg(option));
    // --from, copy-db's option that availability shares, is checked above.
    for (const host_command* hc : commands.all())
        for (const QString& flag : hc->flags)
            if (p.isSet(flag) && flag != u"from" && (!c.command || !c.command->flags.contains(flag)))
                return status::failure(u"--%1 goes with %2"_s.arg(flag, hc->name));
    return ok_status();
}

status read_mode(const QCommandLineParser& p, const feature_registry& features, command_line& c)
{
    const QStringList words = p.positionalArguments();
    const QString first = words.value(0);
    if (p.isSet(u"script"_s)) {
        c.what = command_line::mode::script;
        c.script = p.value(u"script"_s);
        c.readable = p.isSet(u"readable"_s);
        if (!words.isEmpty())
            return status::failure(u"--script runs a scenario file; unexpected argument '%1'"_s.arg(first));
    } else if (first == u"init-db") {
        c.what = command_line::mode::init_db;
        c.demo = p.isSet(u"demo"_s);
        if (words.size() > 1)
            return status::failure(u"init-db takes no argument; unexpected '%1'"_s.arg(words.at(1)));
    } else if (first == u"copy-db") {
        c.what = command_line::mode::copy_db;
        c.copy_from = p.value(u"from"_s);
        c.replace = p.isSet(u"replace"_s);
        if (words.size() > 1)
            return status::failure(u"copy-db takes no argument; unexpected '%1'"_s.arg(words.at(1)));
    } else if (const host_command* hc = features.commands.find(first)) {
        c.what = command_line::mode::host_command;
        c.command = hc;
        c.arguments = words.mid(1);
        if (c.arguments.size() < hc->min_arguments)
            return status::failure(u"%1 needs more arguments; usage: %2"_s.arg(first, hc->usage));
        if (c.arguments.size() > hc->max_arguments)
            return status::failure(
              u"%1: unexpected argument '%2'; usage: %3"_s.arg(first, c.arguments.at(hc->max_arguments), hc->usage));
        for (const QString& flag : hc->flags)
            if (p.isSet(flag))
                c.flags << flag;
    } else if (!first.isEmpty()) {
        return status::failure(u"unknown command '%1'"_s.arg(first));
    } else {
        c.what = command_line::mode::gui;
        c.open_class = p.value(u"open"_s);
        if (p.isSet(u"open"_s) && !features.windows.has(c.open_class))
            return status::failure(u"--open: unknown window class '%1'"_s.arg(c.open_class));
    }
    return check_mode_options(p, features.commands, c);
}

} // namespace

result<command_line> parse_command_line(const QStringList& arguments, const feature_registry& features)
{
    QCommandLineParser p;
    add_options(p, features.commands);
    if (!p.parse(QStringList{ u"vorden"_s } + arguments))
        return result<command_line>::failure(p.errorText());
    command_line c;
    if (p.isSet(u"help"_s)) {
        c.what = command_line::mode::help;
        c.help_text = help_text(p, features.commands);
        return success(std::move(c));
    }
    if (p.isSet(u"version"_s)) {
        c.what = command_line::mode::version;
        return success(std::move(c));
    }
    c.settings_given = p.isSet(u"settings"_s);
    c.settings_path = QFileInfo(c.settings_given ? p.value(u"settings"_s) : QDir::current().filePath(u"vorden.ini"_s))
                        .absoluteFilePath();
    for (const user_option& o : user_options())
        if (p.isSet(QString::fromLatin1(o.option)))
            c.user_values[QString::fromLatin1(o.option)] = p.value(QString::fromLatin1(o.option));
    if (status s = read_mode(p, features, c); !s)
        return result<command_line>::failure(s.error());
    return success(std::move(c));
}

} // namespace zr
