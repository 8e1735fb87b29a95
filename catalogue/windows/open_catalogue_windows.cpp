/*
 * Tells an open catalogue window or bin to refresh after a change, finding it by class name; one
 * that is not open is skipped.
 */
#include "catalogue/windows/open_catalogue_windows.h"

#include "catalogue/windows/w_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool_trash.h"
#include "host/window_manager.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

template<typename W>
W* open_window(host_context& h, const QString& class_name)
{
    // The cast also gives null for a window of another type, so callers test the result.
    return h.windows ? qobject_cast<W*>(h.windows->find(class_name)) : nullptr;
}

} // namespace

void refresh_open_bin(host_context& h)
{
    if (auto* bin = open_window<w_vorden_tool_trash>(h, u"w_vorden_tool_trash"_s))
        bin->refresh_after_change();
}

void refresh_open_catalogue(host_context& h, const QString& reveal, const QString& created_in)
{
    if (auto* catalogue = open_window<w_vorden_tool>(h, u"w_vorden_tool"_s))
        catalogue->refresh_after_change(reveal, created_in);
}

} // namespace zr
