#pragma once

#include <QString>

class QCoreApplication;

namespace zr {

// The host's own button texts, for the dialogs it makes itself.
inline constexpr char16_t ok_text[] = u"确定";
inline constexpr char16_t cancel_text[] = u"取消";

// The host speaks Chinese: the Chinese locale, and Qt's own Chinese texts for what Qt's widgets say themselves
// (standard buttons, the edit boxes' context menus) when the translations are installed.
void install_chinese_texts(QCoreApplication& app);

} // namespace zr
