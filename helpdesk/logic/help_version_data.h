#pragma once

#include "platform/core/data_object.h"

namespace zr {

// Columns of both version data objects.
struct version_column
{
    static constexpr int version_number = 1;
    static constexpr int version_text = 2;
};

// The version rows of report_version (numbers containing "版"), argument id: the running version.
// d_help_version is the ordinary view, d_help_version_sys the editing view; both store into report_version.
const data_object& d_help_version();
const data_object& d_help_version_sys();

} // namespace zr
