#pragma once

namespace zr {

// Asks the processor to start fetching memory that a later step of the same loop reads. The rebuild's loops over a
// large catalogue spend most of their time waiting for memory they could have asked for earlier.
inline void prefetch(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

} // namespace zr
