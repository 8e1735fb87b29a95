#pragma once

#include "platform/core/designer_key.h"
#include "platform/core/sql_dialect.h"

#include <QString>

// The naming rules of catalogue entries: the root, folders, task-menu codes, kind suffixes and satellite rows; the
// designer key is the runtime's designer_key().
namespace zr {

// `sql_id` (and `parenid`) of the root row: "\root".
QString root_sql_id();
// The reserved entry whose subtree gets no command menu.
QString reserved_system_id();
// `sql_qx` of folders, task-menu folders and the root.
QString folder_kind_text();
bool is_folder(const QString& kind);

// Whether `sql_nono` is a task-menu code: its first three bytes are "LWM" (case-sensitive; null is no code).
bool is_task_menu_code(const QString& code);

// A query entry's kind suffix: the last 9 bytes of its name, the whole name when it is no longer.
QString kind_suffix(const QString& name);

// The LIKE pattern of an entry's satellite rows named with a tail: the name, matching only itself, then ".___".
// Use it with like_escape_clause().
QString satellite_pattern(dialect d, const QString& name);

} // namespace zr
