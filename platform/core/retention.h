#pragma once

#include <QString>

#include <optional>

// How long a purge keeps records, read from a retention setting ([Catalogue] TrashDays, [Network] HistoryDays).
namespace zr {

struct retention_setting
{
    QString section;
    QString key;
    int low = 0;
    int high = 36500;
    int fallback = 30;
};

struct retention
{
    // Records older than this many days go; nothing: keep every record.
    std::optional<int> days;
    // Why every record is kept: the setting is given but is no whole number of days within its range. Empty when
    // the setting was good or missing.
    QString problem;
};

// A missing or empty value gives the fallback. Any other value that is not a whole number from low to high keeps
// everything: a mistyped retention setting must never delete more than a valid one would, and the fallback may well
// be shorter than what was meant.
retention retention_from(const retention_setting& setting, const std::optional<QString>& text);

} // namespace zr
