#pragma once

#include "host/host_context.h"

#include <QString>
#include <QStringList>

#include <functional>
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
};

// Adds a feature's command (call from a static initialiser in the feature's windows target).
bool add_host_command(host_command command);
const host_command* find_host_command(const QString& name);
std::vector<const host_command*> host_commands();

} // namespace zr
