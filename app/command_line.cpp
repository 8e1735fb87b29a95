/*
 * Turns the words after the program name into a command_line, or into an error text. Tables of
 * options and commands, joined by the flags of registered commands, feed both the parser and the
 * help, so the two stay in step. parse_command_line answers help and version first, then reads
 * settings and user values, lets read_mode choose the mode from the script option or the first
 * word, and finally checks the options tied to one mode. refused_command_line_exit parses a
 * refused line again to find its exit status.
 */
#include "app/command_line.h"

#include "host/feature_registry.h"
#include "platform/core/gbk.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <ranges>

using namespace Qt::StringLiterals;

namespace zr {

const std::vector<user_option>& user_options()
{
    // The option and value names are decoded as Latin-1 and the descriptions as UTF-8, so the
    // names must stay within ASCII.
    static const std::vector<user_option> options = {
        { "user-code", "CODE", "登录用户的代码（cadre_code），最多 6 个字节" },
        { "inspector", "TEXT", "登录用户的设计者文字（cadre_inspector）" },
        { "rights", "FLAGS", "登录用户的权限标志（dg_right1），T 与 F 组成" },
        { "site-pattern", "PATTERN", "登录用户可见网点的 LIKE 模式（dg_right2）" },
        { "version-right", "FLAG", "版本窗口的权限（dg_right_00）：T 可编辑，F 不能保存" },
        { "type-id", "ID", "运行中系统的版本标识（typeid）" },
        { "data-dir", "DIR", "网络监控存放结果和标记文件的文件夹（dirname）" },
    };
    return options;
}

namespace {

// The application's own options: the names, the value they take (empty for none) and what --help says of them.
struct app_option
{
    // Bare names without dashes; a single letter is shown with one dash, a longer name with two.
    QStringList names;
    QString value_name;
    QString text;
};

const std::vector<app_option>& app_options()
{
    static const std::vector<app_option> options = {
        { { u"h"_s, u"help"_s }, {}, u"显示本帮助后退出"_s },
        { { u"version"_s }, {}, u"显示版本后退出"_s },
        { { u"settings"_s }, u"FILE"_s, u"设置文件（默认：当前文件夹里的 vorden.ini）"_s },
        { { u"open"_s }, u"CLASS"_s, u"图形界面：启动时打开这个窗口类，例如 w_vorden_tool"_s },
        { { u"clean-state"_s }, {}, u"图形界面：不恢复上次退出时的窗口状态，从默认状态开始"_s },
        { { u"script"_s }, u"FILE"_s, u"场景脚本由 vorden-scenario 运行；vorden 只说明这一点"_s },
        { { u"readable"_s }, {}, u"只用于 --script：每步一行可读文字，而不是 JSON"_s },
        { { u"demo"_s }, {}, u"只用于 init-db：同时装入演示数据"_s },
        { { u"from"_s }, u"FILE|DATE"_s, u"copy-db：源数据库的设置文件；availability：时段的起点"_s },
        { { u"replace"_s }, {}, u"只用于 copy-db：目标库的表不空时替换其中的行"_s },
    };
    return options;
}

// The commands the application runs itself, as --help lists them before the features' commands.
const std::vector<std::pair<QString, QString>>& own_commands()
{
    // help_of_command() takes the summaries by position: init-db must stay at 0 and copy-db at 1.
    static const std::vector<std::pair<QString, QString>> commands = {
        { u"init-db [--demo]"_s, u"建立设置文件所指的数据库的表，再运行也不改变已有的数据"_s },
        { u"copy-db --from SOURCE_SETTINGS [--replace]"_s, u"把另一个数据库的全部表复制到本数据库，复制后核对"_s },
    };
    return commands;
}

// The commands that take a flag, by name and in name order.
QStringList takers_of(const QString& flag, const host_command_registry& commands)
{
    QStringList out;
    for (const host_command* c : commands.all())
        if (c->flags.contains(flag))
            out << c->name;
    return out;
}

void add_options(QCommandLineParser& p, const host_command_registry& commands)
{
    // Names declared so far. QCommandLineParser refuses a second option of the same name, so
    // repeats are left out.
    QStringList added;
    for (const app_option& o : app_options()) {
        p.addOption({ o.names, o.text, o.value_name });
        added << o.names;
    }
    // Commands may share a flag (--json): each is an option once.
    for (const host_command* c : commands.all())
        for (const QString& flag : c->flags)
            if (!added.contains(flag)) {
                // A flag added here takes no value. One that needs a value, like from, must be in
                // app_options() with a value name, and the check above then keeps that
                // declaration.
                added << flag;
                p.addOption({ flag, QString() });
            }
    for (const user_option& o : user_options())
        p.addOption(
          { QString::fromLatin1(o.option), QString::fromUtf8(o.description), QString::fromLatin1(o.value_name) });
}

// Lines of two columns, the second one starting where the widest first one ends (counted in GBK bytes, as wide as
// a terminal shows them).
QString two_columns(const std::vector<std::pair<QString, QString>>& lines)
{
    // A first column wider than this stands on a line of its own, its text on the next line under the others.
    constexpr long long widest = 30;
    // Left texts 10, 20 and 35 wide give a width of 20, as 35 is over the limit. The right texts
    // start after 24 columns: the first row is 2 spaces, 10 of text and 12 of padding, and the
    // third puts its right text on a new line after 24 spaces.
    long long width = 0;
    for (const auto& [left, right] : lines)
        if (gbk::length(left) <= widest)
            width = std::max(width, gbk::length(left));
    QString out;
    for (const auto& [left, right] : lines) {
        const long long w = gbk::length(left);
        if (w > width)
            out += u"  "_s + left + u'\n' + QString(qsizetype(width + 4), u' ') + right + u'\n';
        else
            out += u"  "_s + left + QString(qsizetype(width - w + 2), u' ') + right + u'\n';
    }
    return out;
}

QString help_text(const host_command_registry& commands)
{
    std::vector<std::pair<QString, QString>> command_lines = own_commands();
    // Seven characters are cut off unchecked, so each command's usage must begin with "vorden ".
    for (const host_command* c : commands.all())
        command_lines.emplace_back(c->usage.mid(QStringLiteral("vorden ").size()), c->summary);
    std::vector<std::pair<QString, QString>> option_lines;
    for (const app_option& o : app_options()) {
        QStringList names;
        for (const QString& n : o.names)
            names << (n.size() == 1 ? u"-"_s : u"--"_s) + n;
        option_lines.emplace_back(names.join(u", "_s) + (o.value_name.isEmpty() ? QString() : u' ' + o.value_name),
                                  o.text);
    }
    // A command's flag that is also an application option (availability's --from) is said on that option's line.
    QStringList listed;
    for (const app_option& o : app_options())
        listed << o.names;
    for (const host_command* c : commands.all())
        for (const QString& flag : c->flags) {
            if (listed.contains(flag))
                continue;
            // Recorded so that a flag shared by several commands gets one line; takers_of() names
            // them all there, while the help text is that of the first command listed.
            listed << flag;
            const host_command::flag_help help =
              c->flags_help.contains(flag) ? c->flags_help.at(flag) : host_command::flag_help{};
            option_lines.emplace_back(u"--"_s + flag + (help.value_name.isEmpty() ? QString() : u' ' + help.value_name),
                                      u"只用于 %1：%2"_s.arg(takers_of(flag, commands).join(u"、"_s), help.text));
        }
    for (const user_option& o : user_options())
        option_lines.emplace_back(u"--%1 %2"_s.arg(QString::fromLatin1(o.option), QString::fromLatin1(o.value_name)),
                                  u"代替设置文件 [User] 的值："_s + QString::fromUtf8(o.description));
    return u"用法：vorden [选项] [命令 [参数]]\n"
           "VORDEN决策支持系统：zura_riri 窗口库的宿主程序。不带命令时打开主窗口。\n\n"
           "命令：\n"_s +
           two_columns(command_lines) + u"\n选项：\n"_s + two_columns(option_lines) +
           u"\n退出状态：0 成功；1 失败，原因见标准错误输出；2 命令行有误，或设置文件不是普通文件。\n"
           "monitor 的退出状态是最后一次运行的结果：0 OK，1 WARNING，2 CRITICAL，3 UNKNOWN；"
           "它的命令行有误或设置文件不是普通文件时为 3。\n"_s;
}

// The name must be one in the table, as the search result is dereferenced directly.
const app_option& app_option_named(const QString& name)
{
    const auto& all = app_options();
    return *std::find_if(all.begin(), all.end(), [&](const app_option& o) { return o.names.contains(name); });
}

// Names h and help without a value give "-h, --help"; settings with FILE gives "--settings FILE".
QString option_words(const QStringList& names, const QString& value_name)
{
    QStringList dashed;
    for (const QString& n : names)
        dashed << (n.size() == 1 ? u"-"_s : u"--"_s) + n;
    return dashed.join(u", "_s) + (value_name.isEmpty() ? QString() : u' ' + value_name);
}

// What one command's --help says: its usage, what it does, its own options and those every command takes, and its
// exit statuses.
struct command_help
{
    QString usage;
    QString summary;
    // The left texts carry no dashes yet; command_help_text() adds them.
    std::vector<std::pair<QString, QString>> options;
    QString exits;
};

QString command_help_text(command_help h)
{
    // The command's own options, without their dashes, then those every command takes.
    for (auto& [left, right] : h.options)
        left = u"--"_s + left;
    // The shared options are appended after the loop above because their dashes are already in
    // place; earlier, they would get a second pair.
    const app_option& settings = app_option_named(u"settings"_s);
    h.options.emplace_back(option_words(settings.names, settings.value_name), settings.text);
    for (const user_option& o : user_options())
        h.options.emplace_back(u"--%1 %2"_s.arg(QString::fromLatin1(o.option), QString::fromLatin1(o.value_name)),
                               u"代替设置文件 [User] 的值："_s + QString::fromUtf8(o.description));
    h.options.emplace_back(option_words(app_option_named(u"help"_s).names, {}), u"显示本帮助后退出"_s);
    return u"用法：%1\n%2\n\n选项：\n"_s.arg(h.usage, h.summary) + two_columns(h.options) + u"\n退出状态："_s +
           h.exits + u'\n';
}

QString usual_exits(const host_command& c)
{
    QString exits =
      u"0 成功；%1 失败，原因见标准错误输出"_s.arg(c.refused_exit == c.wrong_usage_exit ? 1 : c.refused_exit);
    return exits + u"；%1 命令行有误，或设置文件不是普通文件。"_s.arg(c.wrong_usage_exit);
}

// The help of the command named first among the words, or nothing when they name none.
std::optional<QString> help_of_command(const QString& name, const host_command_registry& commands)
{
    static const QString own_exits = u"0 成功；1 失败，原因见标准错误输出；2 命令行有误，或设置文件不是普通文件。"_s;
    // The application's own commands are matched before the registry, in the same order as in
    // read_mode(), so a registered command of either name would never be reached.
    if (name == u"init-db") {
        return command_help_text({ u"vorden init-db [--demo]"_s,
                                   own_commands().at(0).second,
                                   { { u"demo"_s, u"同时装入演示数据"_s } },
                                   own_exits });
    }
    if (name == u"copy-db") {
        return command_help_text({ u"vorden copy-db --from SOURCE_SETTINGS [--replace]"_s,
                                   own_commands().at(1).second,
                                   { { u"from SOURCE_SETTINGS"_s, u"源数据库的设置文件"_s },
                                     { u"replace"_s, u"目标库的表不空时替换其中的行"_s } },
                                   own_exits });
    }
    const host_command* c = commands.find(name);
    // An unknown name, such as one mistyped before --help, leads the caller to the general help.
    if (!c)
        return std::nullopt;
    command_help h{ c->usage, c->summary, {}, c->exit_help.isEmpty() ? usual_exits(*c) : c->exit_help };
    for (const QString& flag : c->flags) {
        const host_command::flag_help f =
          c->flags_help.contains(flag) ? c->flags_help.at(flag) : host_command::flag_help{};
        h.options.emplace_back(flag + (f.value_name.isEmpty() ? QString() : u' ' + f.value_name), f.text);
    }
    return command_help_text(std::move(h));
}

// The options that belong to one mode only, and that mode.
status check_mode_options(const QCommandLineParser& p, const host_command_registry& commands, const command_line& c)
{
    // Runs after read_mode() has set the mode and the command, since both decide which options are
    // allowed.
    const bool gui = c.what == command_line::mode::gui;
    const bool script = c.what == command_line::mode::script;
    if (p.isSet(u"open"_s) && !gui)
        return status::failure(
          u"--open 在图形界面里打开窗口，不能与%1同用"_s.arg(script ? u" --script "_s : u"命令"_s));
    if (p.isSet(u"clean-state"_s) && !gui)
        return status::failure(
          u"--clean-state 只用于图形界面，不能与%1同用"_s.arg(script ? u" --script "_s : u"命令"_s));
    if (p.isSet(u"readable"_s) && !script)
        return status::failure(u"--readable 只用于 --script"_s);
    if (p.isSet(u"demo"_s) && c.what != command_line::mode::init_db)
        return status::failure(u"--demo 只用于 init-db"_s);
    // These two belong to copy-db, but a registered command may list them among its flags as well.
    // "availability --from X" passes on its own flag, whereas --from with no command is refused
    // with the commands that take it named.
    for (const QString& option : { u"from"_s, u"replace"_s })
        if (p.isSet(option) && c.what != command_line::mode::copy_db &&
            !(c.command && c.command->flags.contains(option)))
            return status::failure(u"--%1 只用于 %2"_s.arg(
              option, (QStringList{ u"copy-db"_s } + takers_of(option, commands)).join(u"、"_s)));
    // --from, copy-db's option that availability shares, is checked above.
    for (const host_command* hc : commands.all())
        for (const QString& flag : hc->flags)
            if (p.isSet(flag) && flag != u"from" && (!c.command || !c.command->flags.contains(flag)))
                return status::failure(u"--%1 只用于 %2"_s.arg(flag, takers_of(flag, commands).join(u"、"_s)));
    return ok_status();
}

status read_mode(const QCommandLineParser& p, const feature_registry& features, command_line& c)
{
    const QStringList words = p.positionalArguments();
    // value(0) is an empty string when there are no words, so the comparisons below need no size
    // test.
    const QString first = words.value(0);
    // Tested before the words, so a script run followed by a command is refused and not run as
    // that command.
    if (p.isSet(u"script"_s)) {
        c.what = command_line::mode::script;
        c.script = p.value(u"script"_s);
        c.readable = p.isSet(u"readable"_s);
        if (!words.isEmpty())
            return status::failure(u"--script 运行一个场景文件；多余的参数 '%1'"_s.arg(first));
    } else if (first == u"init-db") {
        c.what = command_line::mode::init_db;
        c.demo = p.isSet(u"demo"_s);
        if (words.size() > 1)
            return status::failure(u"init-db 不带参数；多余的 '%1'"_s.arg(words.at(1)));
    } else if (first == u"copy-db") {
        c.what = command_line::mode::copy_db;
        c.copy_from = p.value(u"from"_s);
        c.replace = p.isSet(u"replace"_s);
        if (words.size() > 1)
            return status::failure(u"copy-db 不带参数；多余的 '%1'"_s.arg(words.at(1)));
    } else if (const host_command* hc = features.commands.find(first)) {
        c.what = command_line::mode::host_command;
        // Points into the registry, so features must outlive the command_line.
        c.command = hc;
        c.arguments = words.mid(1);
        // Both limits are inclusive. With a maximum of 2 and the arguments a b c, the size 3 is
        // refused and at(2) names c, the first one too many.
        if (c.arguments.size() < hc->min_arguments)
            return status::failure(u"%1 缺少参数；用法：%2"_s.arg(first, hc->usage));
        if (c.arguments.size() > hc->max_arguments)
            return status::failure(
              u"%1：多余的参数 '%2'；用法：%3"_s.arg(first, c.arguments.at(hc->max_arguments), hc->usage));
        // Gathers the flags this command takes; one that belongs to another command is refused by
        // check_mode_options().
        for (const QString& flag : hc->flags)
            if (p.isSet(flag))
                c.flags << flag;
    } else if (!first.isEmpty()) {
        return status::failure(u"不认识的命令 '%1'"_s.arg(first));
    } else {
        c.what = command_line::mode::gui;
        c.open_class = p.value(u"open"_s);
        c.clean_state = p.isSet(u"clean-state"_s);
        // The class is looked up only when the option was given, because open_class is empty
        // otherwise and an empty class is a normal start.
        if (p.isSet(u"open"_s) && !features.windows.has(c.open_class))
            return status::failure(u"--open：不认识的窗口类 '%1'"_s.arg(c.open_class));
    }
    return check_mode_options(p, features.commands, c);
}

// An option the parser did not know, as it was typed: with its dashes, without a value given after "=", and the
// whole word where the parser read a word of one dash as several one-letter options ("-bogus").
QString typed_option(const QStringList& arguments, const QString& name)
{
    // After a bare "--" the parser takes every word as positional, so the search for options stops
    // there.
    const auto words = std::ranges::subrange(arguments.begin(), std::find(arguments.begin(), arguments.end(), u"--"_s));
    for (const QString& a : words) {
        // "--bogus=3" is cut to "--bogus", and matches the name bogus once its dashes are removed.
        const QString word = a.section(u'=', 0, 0);
        if (word.startsWith(u'-') && QString(word).remove(QRegularExpression(u"^--?"_s)) == name)
            return word;
    }
    // "-bogus" reaches the parser as b, o, g, u, s, so the unknown name is the letter b; the first
    // single-dash word that contains it is returned whole.
    for (const QString& a : words)
        if (a.startsWith(u'-') && !a.startsWith(u"--"_s) && a.section(u'=', 0, 0).contains(name))
            return a.section(u'=', 0, 0);
    return (name.size() == 1 ? u"-"_s : u"--"_s) + name;
}

// The parser's own complaint in our words: an unknown option, or an option without the value it takes.
QString parse_error(const QCommandLineParser& p, const QStringList& arguments)
{
    // Unknown options come first: they have a list of their own, whereas other errors have to be
    // read from the parser's message.
    if (const QStringList unknown = p.unknownOptionNames(); !unknown.isEmpty())
        return u"不认识的选项 '%1'"_s.arg(typed_option(arguments, unknown.first()));
    static const QRegularExpression quoted(u"'([^']*)'"_s);
    if (const QRegularExpressionMatch m = quoted.match(p.errorText()); m.hasMatch())
        return u"选项 '%1' 后面缺少它的值"_s.arg(m.captured(1));
    return p.errorText();
}

} // namespace

result<command_line> parse_command_line(const QStringList& arguments, const feature_registry& features)
{
    QCommandLineParser p;
    add_options(p, features.commands);
    // parse() skips its first element as the program name, so one is put in front; arguments must
    // not contain it.
    if (!p.parse(QStringList{ u"vorden"_s } + arguments))
        return result<command_line>::failure(parse_error(p, arguments));
    command_line c;
    // Answered before the mode is read, so "init-db extra --help" shows help instead of refusing
    // the extra word.
    if (p.isSet(u"help"_s)) {
        c.what = command_line::mode::help;
        c.help_text =
          help_of_command(p.positionalArguments().value(0), features.commands).value_or(help_text(features.commands));
        return success(std::move(c));
    }
    if (p.isSet(u"version"_s)) {
        c.what = command_line::mode::version;
        return success(std::move(c));
    }
    c.settings_given = p.isSet(u"settings"_s);
    // Made absolute against the current folder at this moment, so a later change of folder does
    // not alter which file is meant.
    c.settings_path = QFileInfo(c.settings_given ? p.value(u"settings"_s) : QDir::current().filePath(u"vorden.ini"_s))
                        .absoluteFilePath();
    // An option given with an empty value is stored as empty, while one not given has no entry,
    // which keeps the two apart.
    for (const user_option& o : user_options())
        if (p.isSet(QString::fromLatin1(o.option)))
            c.user_values[QString::fromLatin1(o.option)] = p.value(QString::fromLatin1(o.option));
    if (status s = read_mode(p, features, c); !s)
        return result<command_line>::failure(s.error());
    return success(std::move(c));
}

int refused_command_line_exit(const QStringList& arguments, const feature_registry& features)
{
    // A failed parse_command_line() returns no command, so the words are parsed again just to find
    // it.
    QCommandLineParser p;
    add_options(p, features.commands);
    (void)p.parse(QStringList{ u"vorden"_s } + arguments); // it reads every word, the refused options too
    const host_command* hc = features.commands.find(p.positionalArguments().value(0));
    // Registered commands bring their own status; init-db, copy-db, an unknown word or no word at
    // all give 2.
    return hc ? hc->wrong_usage_exit : 2;
}

} // namespace zr
