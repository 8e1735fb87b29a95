#include "host/host_commands.h"

#include <map>

namespace zr {

namespace {

std::map<QString, host_command>& commands()
{
    static std::map<QString, host_command> all;
    return all;
}

} // namespace

bool add_host_command(host_command command)
{
    const QString name = command.name;
    return commands().emplace(name, std::move(command)).second;
}

const host_command* find_host_command(const QString& name)
{
    const auto it = commands().find(name);
    return it == commands().end() ? nullptr : &it->second;
}

std::vector<const host_command*> host_commands()
{
    std::vector<const host_command*> out;
    for (const auto& [name, c] : commands())
        out.push_back(&c);
    return out;
}

} // namespace zr
