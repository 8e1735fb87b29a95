#pragma once

#include "platform/core/transaction.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zr::test {

// A fresh SQLite file holding an empty table sql_type with the columns the catalogue reads, connected through t_.
class sqlite_catalogue : public ::testing::Test
{
protected:
    void SetUp() override;

    QTemporaryDir dir_;
    transaction t_;
};

} // namespace zr::test
