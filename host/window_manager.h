#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zr {

class library_window;

// Opens, finds and closes the library's windows. The GUI host shows them as sheets of its frame; the scenario
// driver keeps them off screen.
class window_manager
{
public:
    virtual ~window_manager() = default;
    // Opens the window of that class (or brings an open one forward) and runs its open handler; the window, or
    // null when it closed itself while opening or the class is unknown.
    virtual library_window* open(const QString& class_name) = 0;
    virtual library_window* find(const QString& class_name) const = 0;
    // Runs the close handler and destroys the window.
    virtual void close(library_window* window) = 0;
    // Opens a response window of the library modally with one text parameter; its result (null when cancelled).
    virtual std::optional<QString> open_response(std::unique_ptr<library_window> window, const QString& parameter) = 0;
    virtual std::vector<library_window*> open_windows() const = 0;
};

} // namespace zr
