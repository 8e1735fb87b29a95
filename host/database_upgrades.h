#pragma once

#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QString>

#include <functional>
#include <vector>

namespace zr {

// What a feature brings to `vorden init-db` besides its tables: work on a database whose tables are there, after the
// schema scripts ran, such as making from old rows what a newer version keeps beside them. Each runs on its own
// connection to the database and may commit as it goes; run again on a database it has done, it does nothing.
struct database_upgrade
{
    QString name;
    // say: one line for standard error, as the work goes on.
    std::function<status(transaction& sqlca, const std::function<void(const QString& line)>& say)> run;
};

// The features' upgrades, in the order they were added.
class database_upgrade_registry
{
public:
    void add(database_upgrade upgrade) { upgrades_.push_back(std::move(upgrade)); }
    const std::vector<database_upgrade>& all() const { return upgrades_; }

private:
    std::vector<database_upgrade> upgrades_;
};

} // namespace zr
