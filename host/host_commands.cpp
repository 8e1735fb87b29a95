/*
 * Keeps the features' commands in a map sorted by name and prints their messages to standard
 * error.
 */
#include "host/host_commands.h"

#include <cstdio>

namespace zr {

void print_command_message(const QString& text)
{
    std::fprintf(stderr, "vorden: %s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

void host_command_registry::add(host_command command)
{
    // Copied first, so the key does not depend on a command being moved from.
    const QString name = command.name;
    [[maybe_unused]] const bool added = commands_.emplace(name, std::move(command)).second;
    Q_ASSERT_X(added, "host_command_registry::add", "a command of that name is there already");
}

const host_command* host_command_registry::find(const QString& name) const
{
    const auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

// The pointers refer to the map's own nodes, which later additions do not move.
std::vector<const host_command*> host_command_registry::all() const
{
    std::vector<const host_command*> out;
    for (const auto& [name, c] : commands_)
        out.push_back(&c);
    return out;
}

} // namespace zr
