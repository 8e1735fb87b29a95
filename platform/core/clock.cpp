/*
 * Keeps only a pointer to the installed clock, which must outlive its use; null brings back the
 * system clock.
 */
#include "platform/core/clock.h"

namespace zr {

namespace {
const system_clock the_system_clock;
const clock* installed = nullptr;
} // namespace

const clock& app_clock()
{
    return installed ? *installed : the_system_clock;
}

void set_app_clock(const clock* c)
{
    installed = c;
}

} // namespace zr
