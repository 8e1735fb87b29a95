#pragma once

#include "host/db_action.h"

#include <QString>

namespace zr {

// The database action of every catalogue handler that reads or changes the catalogue: the wait window, then the
// connection of the settings section "TThisdata"; when that fails the wait window closes and the box titled
// "提示信息" with the database's text says "没能与数据库联接上！".
class [[nodiscard]] catalogue_action final : public db_action
{
public:
    explicit catalogue_action(host_context& host);
};

// The box after a statement of a catalogue action failed and everything it wrote was rolled back: "提示信息" with the
// database's text, and "数据库操作失败，目录没有作任何修改！".
void show_not_changed(const QString& error);

} // namespace zr
