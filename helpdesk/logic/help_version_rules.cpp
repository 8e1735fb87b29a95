/*
 * Decides how version records are shown, stored, compared and ordered. The two right checks treat
 * null differently: it gets the ordinary view but may still store. Comparing splits a version into
 * its runs of digits and weighs them pairwise, falling back on the whole text only when the
 * numbers are alike. Ordering reads the grid's rows out, sorts their indexes with that comparison
 * and loads the rows back.
 */
#include "helpdesk/logic/help_version_rules.h"

#include "platform/core/gbk.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

QString without_padding(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

bool is_ascii_digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The runs of digits of a version number, in order.
QStringList numbers_of(const QString& text)
{
    QStringList out;
    // There is no step in the loop header because both branches advance i: past one other
    // character, or past a whole run of digits. "V10.2版" gives "10" and "2".
    for (qsizetype i = 0; i < text.size();) {
        if (!is_ascii_digit(text.at(i))) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < text.size() && is_ascii_digit(text.at(j)))
            ++j;
        out << text.mid(i, j - i);
        i = j;
    }
    return out;
}

int compare_numbers(QString a, QString b)
{
    // At least one digit is kept, so "000" becomes "0" and equals "0".
    while (a.size() > 1 && a.front() == u'0')
        a.remove(0, 1);
    while (b.size() > 1 && b.front() == u'0')
        b.remove(0, 1);
    // Without leading zeros the longer number is the larger, so "9" comes before "10". Working on
    // text means that no length of digits can overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

bool shows_editing_view(const QVariant& right)
{
    return !right.isNull() && right.toString() == u"T";
}

bool stores_on_close(const QVariant& right)
{
    return right.isNull() || right.toString() != u"F";
}

QString version_hint(bool has_rows, const QVariant& first_number, const QVariant& id)
{
    if (!has_rows)
        return {};
    // Only the stored number loses its trailing spaces; id is compared as given. A null on either
    // side counts as different and shows the hint.
    if (!first_number.isNull() && !id.isNull() && without_padding(first_number.toString()) == id.toString())
        return {};
    return u"（最好安装最新版本）"_s;
}

int compare_versions(const QString& a, const QString& b)
{
    const QStringList x = numbers_of(a), y = numbers_of(b);
    for (qsizetype i = 0; i < x.size() && i < y.size(); ++i)
        if (const int c = compare_numbers(x.at(i), y.at(i)); c != 0)
            return c < 0 ? -1 : 1;
    // The common numbers are equal here, so the version with more of them is newer: "V1.0.1" has
    // 1, 0, 1 against 1, 0 of "V1.0".
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    // Reached for texts such as "V01" and "V1", whose numbers have equal values; the result is 0
    // only if the GBK comparison finds no difference either.
    const int c = gbk::compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void order_newest_first(grid& versions)
{
    const long n = versions.row_count();
    if (n < 2)
        return;
    // The values are copied out first because reset() below empties the grid. Grid rows and
    // columns count from 1, the vectors from 0.
    std::vector<std::vector<QVariant>> rows(static_cast<size_t>(n));
    for (long r = 1; r <= n; ++r)
        for (int c = 1; c <= versions.column_count(); ++c)
            rows[size_t(r - 1)].push_back(versions.item(r, c));
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Column 0 of a copied row is version_number. The test for > 0 puts newer versions first, and
    // the stable sort leaves equal ones in retrieved order.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        return compare_versions(without_padding(rows[x][0].toString()), without_padding(rows[y][0].toString())) > 0;
    });
    const grid::reset_scope reordering(versions);
    versions.reset();
    // order holds each index once, so no row is moved from twice.
    for (size_t i : order)
        versions.append_retrieved(std::move(rows[i]));
}

} // namespace zr
