#pragma once

#include "host/host_context.h"
#include "host/window_manager.h"
#include "host/window_registry.h"

#include <QPointer>

#include <QMdiArea>

#include <functional>

namespace zr {

class sheet;

// The sheet's normal geometry just after its window opened, a QRect property of the sheet.
inline constexpr char first_place_property[] = "zr_first_place";

// Opens the registered windows: as sheets of the frame's MDI area in the GUI, off screen in scenario runs.
class app_window_manager final : public window_manager
{
public:
    app_window_manager(const window_registry& registry, host_context& host)
      : registry_(registry)
      , host_(host)
    {
    }

    void set_mdi_area(QMdiArea* area) { area_ = area; }
    const window_registry& registry() const { return registry_; }
    QMdiArea* mdi_area() const { return area_; }
    // The sheet that holds an open window in the frame; null off screen and for response windows.
    sheet* sheet_of(const library_window* window) const;
    // The open sheets, in opening order.
    std::vector<sheet*> sheets() const;
    // Scenario runs: what the next opening of a response window does before it returns.
    std::function<void(library_window&)> run_response_actions;

    library_window* open(const QString& class_name) override;
    library_window* find(const QString& class_name) const override;
    void close(library_window* window) override;
    std::optional<QString> open_response(std::unique_ptr<library_window> window, const QString& parameter) override;
    std::vector<library_window*> open_windows() const override;

private:
    void show(library_window* window);
    // Drops the window from the open ones; whether it was one, and so the manager's to destroy.
    bool forget(library_window* window);
    // Hands the frame on to the sheet under a closing one, when the closing one is the active sheet.
    void hand_on_from(sheet* closing);

    const window_registry& registry_;
    host_context& host_;
    QPointer<QMdiArea> area_;
    // The windows opened by class name, which the manager destroys when they close (through their MDI sheet when
    // they have one). Response windows are never here: whoever opened one destroys it.
    std::vector<QPointer<library_window>> open_;
};

} // namespace zr
