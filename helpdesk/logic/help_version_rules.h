#pragma once

#include "platform/core/grid.h"

#include <QString>
#include <QVariant>

namespace zr {

// The user's right on the version records (the host hands it over): the editing view is for "T"; every other value,
// null too, gets the ordinary view.
bool shows_editing_view(const QVariant& right);
// Only "F" forbids storing the edits on closing.
bool stores_on_close(const QVariant& right);

// The red header hint: empty when the first row's number is the running version (or there is no row),
// otherwise the advice to install the newest version.
QString version_hint(bool has_rows, const QVariant& first_number, const QVariant& id);

// Negative when version number a is older than b, positive when newer: the numbers in them compare by value,
// one after another ("V10版" is newer than "V9版", "V1.0.1版" than "V1.0版"); numbers alike, the whole texts
// compare byte by byte in GBK.
int compare_versions(const QString& a, const QString& b);

// Puts the retrieved rows newest version first; equal numbers keep their order. The rows stay unchanged, so
// that storing writes only what the user edits afterwards.
void order_newest_first(grid& versions);

} // namespace zr
