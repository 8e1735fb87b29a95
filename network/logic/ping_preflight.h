#pragma once

#include "network/logic/network_settings.h"

#include <QString>

#include <optional>

namespace zr {

// Why a ping run may not start with these settings. Each caller words the refusal its own way around detail.
struct ping_refusal
{
    enum class reason {
        settings_unusable, // the grading cannot use the settings; detail is why
        icmp_refused,      // our own ping has no ICMP socket; detail is icmp_refusal_text's
    };
    reason why;
    QString detail;
};

// The checks before a run, by the window and by the command line alike: the settings the grading needs, then, when
// no ping program is set, whether this process may send echoes at all. Nothing when the run may start.
std::optional<ping_refusal> ping_preflight(const network_settings& settings);

} // namespace zr
