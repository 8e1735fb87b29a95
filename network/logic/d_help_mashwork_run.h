#pragma once

#include "platform/core/data_object.h"
#include "platform/core/grid.h"
#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QString>

#include <vector>

namespace zr {

// The result grid of a ping run: the named site (unless it is the top of the network) and its direct children,
// ascending by sx. Columns id_name, join_typ, compute_0003 (quality), compute_0004 (score), compute_0005 (status),
// parent_name, id, no, sx; the three computed ones come back empty. Arguments id (the network type), id_name (the
// site's name) and qx (the rights pattern).
const data_object& d_help_mashwork_run();

// Columns of d_help_mashwork_run, as the grid numbers them.
struct meshwork_run_column
{
    static constexpr int id_name = 1;
    static constexpr int join_typ = 2;
    static constexpr int quality = 3; // compute_0003
    static constexpr int score = 4;   // compute_0004
    static constexpr int status = 5;  // compute_0005
    static constexpr int parent_name = 6;
    static constexpr int id = 7;
    static constexpr int no = 8;
    static constexpr int sx = 9;
};

// The columns in the order the grid shows them, as column numbers.
std::vector<int> meshwork_run_display_columns();

// The rows of a run over a site of the organisation's network, read into g (given d_help_mashwork_run) on the
// connected transaction: the number of rows, or the database's text.
result<long> retrieve_run_sites(grid& g, transaction& db, const QString& site_name, const QString& rights_pattern);

// The run's addresses (column id), in grid order.
std::vector<QString> run_addresses(const grid& g);

} // namespace zr
