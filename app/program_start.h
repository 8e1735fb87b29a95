#pragma once

#include "app/command_line.h"
#include "platform/core/result.h"

#include <QStringList>

namespace zr {

// What vorden and vorden-scenario do alike before they start working.

// The program's arguments without its name. An argument that is not UTF-8 text is refused (naming it, its bad bytes
// as \xNN), for every command at once: it would otherwise be taken with U+FFFD in the bad bytes' place and stored.
result<QStringList> arguments_of(int argc, char** argv);

// Qt wants a private runtime directory; headless runs (tests, cron) often have none: one of the user's own is made.
void ensure_runtime_dir();

// The settings files the run reads, checked before anything opens them: a named pipe in their place would block
// every read, a device would be touched.
status settings_files_usable(const command_line& c);

// A run without a display: the runtime folder made if need be, and the offscreen platform unless one is chosen.
void prepare_headless();

// The application's name and version, the font substitutes and the light palette, once the application object
// exists; the desktop's own face is read first.
void set_up_application();

// The face the settings' [User] Theme asks for (the desktop's when it says system), before the frame is made.
void use_theme_of(const QString& settings_path);

} // namespace zr
