#pragma once

#include "host/host_context.h"

#include <QString>

// The catalogue window and the recycle bin show the same catalogue: a change made in one is shown by the other
// when it is open, found through the host's window manager.
namespace zr {

// The open bin reads its newest pages again (a command changed the catalogue, wrote to the log or the bin).
void refresh_open_bin(host_context& h);

// The open catalogue window rebuilds its tree, showing the entry reveal (a restore put it back). With created_in,
// reveal is one entry put back below it, which the window shows in place when nothing else changed.
void refresh_open_catalogue(host_context& h, const QString& reveal, const QString& created_in = QString());

} // namespace zr
