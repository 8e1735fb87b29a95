// vorden-scenario: the host headless with scripted services, running one scenario file. It carries what only tests
// need (the scenario verbs, failure injection, the PostgreSQL test server's schemas) and is not installed.
#include "app/app_context.h"
#include "app/command_line.h"
#include "app/program_start.h"
#include "app/scenario/scenario_driver.h"
#include "host/feature_registry.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    zr::feature_registry features;
    zr::register_all(features);
    const auto words = zr::arguments_of(argc, argv);
    const auto parsed =
      words ? zr::parse_command_line(*words, features) : zr::result<zr::command_line>::failure(words.error());
    if (!parsed || parsed->what != zr::command_line::mode::script) {
        std::fprintf(stderr,
                     "vorden-scenario: %s\nusage: vorden-scenario --script FILE [--settings FILE] [--readable]\n",
                     parsed ? "a scenario file to run is needed" : parsed.error().toUtf8().constData());
        return 2;
    }
    const zr::command_line& c = parsed.value();
    if (const zr::status usable = zr::settings_files_usable(c); !usable) {
        std::fprintf(stderr, "vorden-scenario: %s\n", usable.error().toUtf8().constData());
        return 2;
    }
    zr::prepare_headless();
    QApplication app(argc, argv);
    zr::set_up_application();
    zr::scenario_driver driver;
    driver.set_readable(c.readable);
    return driver.run(c.script, c.settings_given ? c.settings_path : QString());
}
