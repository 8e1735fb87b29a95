/*
 * Holds scenario verbs in one shared map, reached only through verbs().
 */
#include "host/scenario_verbs.h"

#include <map>

namespace zr {

namespace {

// Built on first use, so other files' static initialisers can already add verbs.
std::map<QString, scenario_verb>& verbs()
{
    static std::map<QString, scenario_verb> all;
    return all;
}

} // namespace

// False when the name is taken; the first verb stays.
bool add_scenario_verb(const QString& name, int min_args, scenario_verb_fn fn)
{
    return verbs().emplace(name, scenario_verb{ min_args, std::move(fn) }).second;
}

const scenario_verb* find_scenario_verb(const QString& name)
{
    const auto it = verbs().find(name);
    return it == verbs().end() ? nullptr : &it->second;
}

} // namespace zr
