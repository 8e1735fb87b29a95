/*
 * Turns Windows-style ping output into a grade or a list of round trips for each address.
 * scan_blocks finds each address's block and picks out its reply lines; grade_ping_lines and
 * ping_round_trips differ only in what they do with those lines, so they judge the same replies.
 * Both return one entry per address, in the order given. Positions within a line are counted from
 * 1 through the gbk functions.
 */
#include "network/logic/ping_grading.h"

#include "platform/core/gbk.h"

using namespace Qt::StringLiterals;

namespace zr {

const char* const status_reachable = "通";
const char* const status_unreachable = "不通";
const char* const status_partly = "[通]";
const char* const status_untested = "未测";

namespace {

// The offsets fit ping_output's layout when CR and LF each end a line: the header's LF and the
// blank line after it use up offsets 1 to 3, the first reply is at 4, and the others follow at 6,
// 8 and 10.
constexpr int reads_after_block_line = 10;

// The limits apply to the sum of four replies, not to their average: four replies of 5 ms make 20,
// which is already "一般".
QString quality_of(long long sum_ms)
{
    if (sum_ms < 10)
        return u"好"_s;
    if (sum_ms < 20)
        return u"较好"_s;
    if (sum_ms < 40)
        return u"一般"_s;
    return u"差"_s;
}

// The index of the line that opens the address's block, searching from `from`; nothing when there is none.
std::optional<size_t> find_block(const std::vector<QString>& lines, size_t from, const QString& address)
{
    // The space after the address keeps 10.1.1.1 from taking the block of 10.1.1.10.
    const QString target = u"Pinging "_s + address + u' ';
    const long long length = gbk::length(target);
    for (size_t i = from; i < lines.size(); ++i) {
        if (gbk::left(lines[i], length) == target)
            return i;
    }
    return std::nullopt;
}

// Walks the blocks of the addresses in order, as the grading reads them, handing each address's four reply lines
// to take (nullptr when its block is not found).
void scan_blocks(const std::vector<QString>& lines,
                 const std::vector<QString>& addresses,
                 const std::function<void(long)>& before_row,
                 const std::function<void(const std::vector<std::optional<QString>>*)>& take)
{
    size_t at = 0;
    for (size_t i = 0; i < addresses.size(); ++i) {
        if (before_row)
            before_row(long(i + 1));
        // The search never goes back, so the addresses must come in the order of the output, and
        // an address listed twice needs two blocks. A miss leaves the position where it was.
        const std::optional<size_t> block = find_block(lines, at, addresses[i]);
        if (!block) {
            take(nullptr);
            continue;
        }
        std::vector<std::optional<QString>> replies;
        for (int read = 1; read <= reads_after_block_line; ++read) {
            const size_t line = *block + size_t(read);
            // A line past the end becomes nullopt, which counts as a lost reply, so a block cut
            // short still yields four entries.
            if (read % 2 == 0 && read >= 4)
                replies.push_back(line < lines.size() ? std::optional<QString>(lines[line]) : std::nullopt);
        }
        // With a block at index 3 the replies are at 7, 9, 11 and 13, and the next search starts
        // at 14.
        at = std::min(lines.size(), *block + 1 + reads_after_block_line);
        take(&replies);
    }
}

} // namespace

ping_grade untested_grade()
{
    return { QString::fromUtf8(status_untested), QString(), QString() };
}

std::optional<long long> reply_time(const std::optional<QString>& line)
{
    // This must come before the search for "time", which "timed" also contains.
    if (!line || line->contains(u"timed"_s))
        return std::nullopt;
    const long long p = gbk::pos(*line, u"time"_s);
    if (p < 1)
        return std::nullopt;
    if (gbk::mid(*line, p + 4, 1) == u">"_s)
        return 100;
    const long long q = gbk::pos(*line, u"ms"_s, p);
    const long long n = q - p - 5;
    if (n <= 0)
        return 0;
    bool ok = false;
    const long long ms = gbk::mid(*line, p + 5, n).toLongLong(&ok);
    return ok ? ms : 0;
}

ping_grade grade_replies(const std::vector<std::optional<QString>>& replies)
{
    QString jg;
    long long jj = 0;
    // Builds one letter per reply and adds up the times. A list that does not hold exactly four
    // replies matches neither pattern below and grades as partly reachable.
    for (const auto& r : replies) {
        const std::optional<long long> t = reply_time(r);
        jg += t ? u'o' : u'x';
        jj += t.value_or(0);
    }
    if (jg == u"oooo"_s)
        return { QString::fromUtf8(status_reachable), quality_of(jj), QString::number(jj) };
    if (jg == u"xxxx"_s)
        return { QString::fromUtf8(status_unreachable), QString(), QString() };
    return { QString::fromUtf8(status_partly), u"极差"_s, QString() };
}

std::vector<ping_grade> grade_ping_lines(const std::vector<QString>& lines,
                                         const std::vector<QString>& addresses,
                                         const std::function<void(long)>& before_row)
{
    std::vector<ping_grade> grades;
    scan_blocks(lines, addresses, before_row, [&](const std::vector<std::optional<QString>>* replies) {
        grades.push_back(replies ? grade_replies(*replies) : untested_grade());
    });
    return grades;
}

std::vector<std::vector<std::optional<long long>>> ping_round_trips(const std::vector<QString>& lines,
                                                                    const std::vector<QString>& addresses)
{
    std::vector<std::vector<std::optional<long long>>> trips;
    scan_blocks(lines, addresses, {}, [&](const std::vector<std::optional<QString>>* replies) {
        std::vector<std::optional<long long>> row;
        if (replies)
            for (const auto& r : *replies)
                row.push_back(reply_time(r));
        // A missing block still adds its empty row, which keeps the rows aligned with the
        // addresses.
        trips.push_back(std::move(row));
    });
    return trips;
}

QColor status_color(const QString& status)
{
    if (status == QString::fromUtf8(status_unreachable))
        return QColor(255, 0, 0);
    if (status == QString::fromUtf8(status_untested))
        return QColor(127, 127, 0);
    // "[通]" is green like "通", as is any text not tested above.
    return QColor(0, 255, 0);
}

} // namespace zr
