#include "host/change_notices.h"

#include "host/host_window.h"
#include "host/window_manager.h"

#include <QPointer>

namespace zr {

void announce_change(host_context& h, const data_change& change)
{
    if (!h.windows)
        return;
    // A window that reads again may open a box and let events run: one closed meanwhile is passed over.
    std::vector<QPointer<library_window>> open;
    for (library_window* w : h.windows->open_windows())
        open.emplace_back(w);
    for (const QPointer<library_window>& w : open)
        if (auto* hw = dynamic_cast<host_window*>(w.data()))
            hw->data_changed(change);
}

} // namespace zr
