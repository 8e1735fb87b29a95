#pragma once

#include "platform/core/data_object.h"

#include <QVariant>

#include <vector>

namespace zr {

// The statements a grid runs: its data object's retrieval, and the writes that store its changes. Values are bound
// ("?" placeholders, values appended to *binds in order); rows are keyed by their values as retrieved.

// The retrieval query of the data object in the dialect, its ":name" arguments (outside quoted text) bound to args
// in data-object order; an argument not given is null.
QString retrieval_statement(const data_object& o, zr::dialect d, const QVariantList& args, QVariantList* binds);

QString insert_statement(const data_object& o, const std::vector<QVariant>& values, QVariantList* binds);
// Sets the updatable columns marked changed; empty when there is none.
QString update_statement(const data_object& o,
                         const std::vector<QVariant>& before,
                         const std::vector<QVariant>& values,
                         const std::vector<bool>& changed,
                         QVariantList* binds);
QString delete_statement(const data_object& o, const std::vector<QVariant>& before, QVariantList* binds);

} // namespace zr
