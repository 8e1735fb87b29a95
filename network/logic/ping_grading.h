#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zr {

// The result grid's status texts.
extern const char* const status_reachable;   // "通"
extern const char* const status_unreachable; // "不通"
extern const char* const status_partly;      // "[通]"
extern const char* const status_untested;    // "未测"

// What a row shows: status (column 5), quality (column 3) and score (column 4).
struct ping_grade
{
    QString status;
    QString quality;
    QString score;
    bool operator==(const ping_grade&) const = default;
};

ping_grade untested_grade();

// One reply line: its round trip in milliseconds when it is a received reply ("time", one relation character,
// digits, "ms"; ">" counts 100 whatever follows), nothing when the reply was lost or the line is something else.
std::optional<long long> reply_time(const std::optional<QString>& line);

// The grade of four replies: "oooo" by the sum of their times, "xxxx", or any other mix.
ping_grade grade_replies(const std::vector<std::optional<QString>>& replies);

// Grades each address over the lines of the ping output, in grid order: a block begins with "Pinging ", the address
// and a space; reads 4, 6, 8 and 10 after that line are the replies. The file position moves forward from block
// to block; an address whose block is not found stays "未测" and the next address is looked for from where that
// search began. before_row(i) runs before row i (1-based) is graded.
std::vector<ping_grade> grade_ping_lines(const std::vector<QString>& lines,
                                         const std::vector<QString>& addresses,
                                         const std::function<void(long)>& before_row = {});

// The four round trips of each address's block in milliseconds, in grid order, read as grade_ping_lines reads them:
// a lost reply is nothing; an address whose block is not found has no round trips at all (an empty list).
std::vector<std::vector<std::optional<long long>>> ping_round_trips(const std::vector<QString>& lines,
                                                                    const std::vector<QString>& addresses);

// The status column's text colour.
QColor status_color(const QString& status);

} // namespace zr
