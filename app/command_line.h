#pragma once

#include "platform/core/result.h"

#include <QString>
#include <QStringList>

#include <map>

namespace zr {

struct feature_registry;
struct host_command;

// What `vorden ...` was asked to do, read from the arguments before any platform is chosen, so that every mistake
// is named (and the exit status is 2) with or without a display.
struct command_line
{
    enum class mode { gui, script, init_db, copy_db, host_command, help, version };
    mode what = mode::gui;
    QString settings_path; // absolute; vorden.ini in the current folder when not given
    bool settings_given = false;
    QString script;
    bool readable = false; // --script: one short line a step instead of JSON
    QString open_class;
    bool clean_state = false; // the GUI starts from the default window state instead of the one kept
    bool demo = false;
    QString copy_from; // copy-db: the source database's settings file
    bool replace = false;
    const host_command* command = nullptr; // in the registry the arguments were read against
    QStringList arguments;                 // the command's positional words
    QStringList flags;                     // the command's flags that were given
    // The user options given (option name to value): they override the settings file's [User] values.
    std::map<QString, QString> user_values;
    QString help_text;
};

// The user options and the host values they set, in the order --help lists them.
struct user_option
{
    const char* option;
    const char* value_name;
    const char* description; // UTF-8
};
const std::vector<user_option>& user_options();

// Reads the arguments (without the program name); a failure's text names the bad option, command or argument.
result<command_line> parse_command_line(const QStringList& arguments, const feature_registry& features);

// The exit status of arguments that parse_command_line refused: the wrong-usage status of the command they name
// (`vorden monitor` is UNKNOWN), 2 when they name none.
int refused_command_line_exit(const QStringList& arguments, const feature_registry& features);

} // namespace zr
