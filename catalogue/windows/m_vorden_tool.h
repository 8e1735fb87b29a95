#pragma once

#include "platform/ui/popup_menu.h"

#include <QString>

namespace zr {

class w_vorden_tool;

// The catalogue's command menu: the top item `m_vorden` and its thirteen children, the nine commands created
// disabled, and after them a separator and 撤销 (`m_z`), enabled while the window has a change to take back. The
// catalogue window that makes it fills the context variables and enables what applies before it pops the menu up; the
// chosen command works on that window. One instance lives for one pop-up.
class m_vorden_tool final : public popup_menu
{
public:
    explicit m_vorden_tool(w_vorden_tool& window);

    // Context of the right-clicked entry.
    QString id;  // its label (the organisation name for the root item)
    QString qx;  // rights string
    QString lx;  // kind
    QString pid; // parent's name
    long i = 0;  // its row in the window's dw_1

    // The catalogue window that popped the menu up.
    w_vorden_tool& window() const { return window_; }

private:
    w_vorden_tool& window_;
};

} // namespace zr
