// Scenario verbs that set up the surroundings of a run: the settings file and folders.
#include "app/app_context.h"
#include "app/scenario/scenario_driver.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// ping-program PATH: the prober the batch runner calls, PATH taken from the folder the scenarios run in.
void set_ping_program(scenario_driver& d, const QStringList& a)
{
    const QString path = text_of(d.app().values.inifile);
    auto s = QFileInfo::exists(path) ? settings_file::load(path) : result<settings_file>(settings_file::empty(path));
    if (!s)
        d.fail(s.error());
    const QString program = a.at(0).isEmpty() ? QString() : QFileInfo(a.at(0)).absoluteFilePath();
    set_setting(s.value(), setting_name::ping_program, program);
    if (const status saved = s->save(); !saved)
        d.fail(saved.error());
}

} // namespace

void add_settings_verbs(driver_verbs& verbs)
{
    verbs.add(u"ping-program"_s, 1, set_ping_program);
    verbs.add(u"mkdir"_s, 1, [](scenario_driver& d, const QStringList& a) {
        if (!QDir().mkpath(d.resolve_path(a.at(0))))
            d.fail(u"cannot make the folder "_s + a.at(0));
    });
}

} // namespace zr
