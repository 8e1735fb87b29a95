#pragma once

#include <QString>

class QMainWindow;
class QSize;

namespace zr {

class app_window_manager;
class library_window;
class kept_state;
struct host_context;

// What the host keeps of the frame and its windows in the installed kept_state (platform/ui/kept_state.h); without
// one, every function here does nothing.

// A window's splitter bars, the column widths of its lists and what the window keeps of its own: taken when it
// closes, given back after it opened.
void keep_window(const library_window& window);
void restore_window(library_window& window);

// The frame's geometry and bars, and its open sheets in stacking order with their places and states (each sheet's
// window kept as keep_window keeps it).
void keep_frame(const QMainWindow& frame, const app_window_manager& windows);
// The frame's closing: the frame and its sheets kept, and the state written to its file (a failure said on standard
// error).
void save_kept_state(const QMainWindow& frame, const app_window_manager& windows);
// Opens the sheets the state names, at their places, the one on top last; a class the library no longer has, or one
// the menu does not open, is skipped.
void restore_frame(QMainWindow& frame, app_window_manager& windows);
// Forgets what is kept and puts the frame and the open sheets back where they open the first time.
void reset_frame(QMainWindow& frame, app_window_manager& windows, const QSize& first_size);

// The database the settings file names, as the key of what windows keep per database.
QString database_key(const QString& settings_path);

// The user's state file in the platform's configuration folder.
QString kept_state_path();

// The start of the GUI: the state installed (read from its file unless clean), the frame and its sheets restored.
// What went wrong reading it, in Chinese; empty when nothing did.
QString start_kept_state(kept_state& state,
                         const host_context& host,
                         bool clean,
                         QMainWindow& frame,
                         app_window_manager& windows);

} // namespace zr
