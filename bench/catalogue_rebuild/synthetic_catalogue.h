#pragma once

#include "platform/result.h"

#include <QString>

namespace zr::bench {

// Writes a catalogue of n entries into the SQLite file path (created with the table): folders, task-menu folders and
// queries up to 15 levels deep, about a tenth of them stored before their parents, with a few loops of parents and a
// few missing parents. The same n always gives the same catalogue.
status write_synthetic_catalogue(const QString& path, long n);

// Writes a catalogue of n entries that is one chain: the root, and each folder the only child of the one before, so
// that the deepest entry lies n - 1 levels down.
status write_chain_catalogue(const QString& path, long n);

} // namespace zr::bench
