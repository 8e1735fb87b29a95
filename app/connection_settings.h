#pragma once

#include "platform/core/transaction.h"

namespace zr {

class settings_file;

// The connection parameters of one section of the settings file ([TThisdata] for the system database).
connection_params connection_params_from(const settings_file& s, const QString& section);

} // namespace zr
