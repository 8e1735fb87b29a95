#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace zr {

// One short line a person can read for a step of a scenario: what was done and, when the step observed something,
// the gist of it (a tree's size and first items, a text's first line, the open windows, the messages shown).
QString readable_step(const QStringList& words, const std::optional<QJsonObject>& observed);

} // namespace zr
