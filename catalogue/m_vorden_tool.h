#pragma once

#include "platform/popup_menu.h"

#include <QString>

namespace zr {

class w_vorden_tool;

// The catalogue's command menu: the top item `m_vorden` and its thirteen children, the nine commands created
// disabled. The catalogue window fills the context variables and enables what applies before it pops the menu up;
// one instance lives for one pop-up.
class m_vorden_tool final : public popup_menu
{
public:
    m_vorden_tool();

    // Context of the right-clicked entry.
    QString id;  // its label (the organisation name for the root item)
    QString qx;  // rights string
    QString lx;  // kind
    QString pid; // parent's name
    long i = 0;  // its row in the window's dw_1

    // The catalogue window, found by its class name; null when it is not open.
    static w_vorden_tool* window();
};

} // namespace zr
