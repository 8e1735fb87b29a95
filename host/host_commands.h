#pragma once

#include "host/host_context.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace zr {

// A command of `vorden COMMAND ...` that a feature brings (`vorden ping`, `vorden sessions`). It runs headless on the
// host context the application set up from the settings file and returns the process exit status.
struct host_command
{
    QString name;
    QString usage; // one line, "vorden ping SITE [--json]"
    int min_arguments = 0;
    int max_arguments = 0;
    // The flags it accepts besides the application's own options, without the leading "--".
    QStringList flags;
    // arguments: the positional words after the command; flags: those of its flags that were given.
    std::function<int(host_context& host, const QStringList& arguments, const QStringList& flags)> run;
    // The exit status when the command does not start because the start checks refuse the settings.
    int refused_exit = 1;
    // The exit status when its command line is wrong, or a settings file it names is not a file that can be read.
    int wrong_usage_exit = 2;
    // What `vorden --help` says of it: one line for the command, and for each flag the value it stands before (empty
    // for none) and what it does.
    QString summary;
    struct flag_help
    {
        QString value_name;
        QString text;
    };
    std::map<QString, flag_help> flags_help;
    // What its own --help says of its exit statuses, when they are not the application's usual ones (0 success, the
    // refused status for a failure, the wrong-usage status for a wrong command line).
    QString exit_help;
};

// Prints one message of a command on standard error, after the one prefix every command's messages carry
// ("vorden: ").
void print_command_message(const QString& text);

// The features' commands by name.
class host_command_registry
{
public:
    // Two commands of one name are a mistake in the code that adds them.
    void add(host_command command);
    const host_command* find(const QString& name) const;
    // Every command, in the order of their names.
    std::vector<const host_command*> all() const;

private:
    std::map<QString, host_command> commands_;
};

} // namespace zr
