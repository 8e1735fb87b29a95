#pragma once

#include "host/host_context.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace zr {

class control;
class library_window;

// What a feature's scenario verb may use of the scenario driver that runs it: the host it drives, the open windows
// and their controls, the output and the clock. The host application implements it.
class scenario_host
{
public:
    virtual ~scenario_host() = default;

    virtual host_context& context() = 0;
    virtual library_window& window(const QString& class_name) = 0;
    virtual control& control_of(const QString& class_name, const QString& control_name) = 0;
    template<typename C>
    C& control_as(const QString& class_name, const QString& control_name)
    {
        using namespace Qt::StringLiterals;
        auto* c = dynamic_cast<C*>(&control_of(class_name, control_name));
        if (!c)
            fail(u"control %1 of %2 is not of the kind this verb needs"_s.arg(control_name, class_name));
        return *c;
    }
    template<typename W>
    W& window_as(const QString& class_name)
    {
        using namespace Qt::StringLiterals;
        auto* w = dynamic_cast<W*>(&window(class_name));
        if (!w)
            fail(u"%1 is not the window this verb needs"_s.arg(class_name));
        return *w;
    }
    virtual void print(const QJsonObject& object) = 0;
    // A script error: the run prints it and exits with status 2.
    [[noreturn]] virtual void fail(const QString& message) = 0;
    // A path of the script, relative to the folder it runs in.
    virtual QString resolve_path(const QString& path) const = 0;
    virtual QString settings_path() const = 0;
    // Lets events run and destroys the windows that closed.
    virtual void pump() = 0;
    // Moves the scripted clock forward, firing the timers that fall due on the way.
    virtual void advance_ms(qint64 ms) = 0;
};

// Verbs by name, each with the least number of arguments it takes; Driver is what they run against.
template<typename Driver>
class verb_table
{
public:
    using function = std::function<void(Driver& driver, const QStringList& args)>;
    struct verb
    {
        int min_args = 0;
        function run;
    };

    // Two verbs of one name are a mistake in the code that adds them.
    void add(const QString& name, int min_args, function run)
    {
        [[maybe_unused]] const bool added = verbs_.emplace(name, verb{ min_args, std::move(run) }).second;
        Q_ASSERT_X(added, "verb_table::add", "a verb of that name is there already");
    }
    // The verb of that name, or null.
    const verb* find(const QString& name) const
    {
        const auto it = verbs_.find(name);
        return it == verbs_.end() ? nullptr : &it->second;
    }

private:
    std::map<QString, verb> verbs_;
};

// The features' verbs, which the scenario driver runs through scenario_host.
using scenario_verb_registry = verb_table<scenario_host>;

} // namespace zr
