#pragma once

#include "platform/core/data_object.h"

#include <QString>

#include <vector>

// What the two task-menu data objects share: their three updatable columns and the selection of task-menu folders.
namespace zr {

std::vector<column_def> task_menu_columns();
QString task_menu_query();

} // namespace zr
