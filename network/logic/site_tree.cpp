#include "network/logic/site_tree.h"

#include "platform/core/gbk.h"

namespace zr {

namespace {
constexpr long long suffix_bytes = 30;
constexpr long long address_field = 28;
constexpr size_t initial_slots = 10;
} // namespace

QString site_label(const QString& name, const QString& address, bool first_row)
{
    if (first_row)
        return name;
    const long long spaces = std::max(0LL, address_field - gbk::length(address));
    return name + QString(qsizetype(spaces), u' ') + u'[' + address + u']';
}

int site_picture(const QString& join_typ)
{
    if (join_typ.isEmpty())
        return 1;
    const char16_t c = join_typ.at(0).unicode();
    return c >= u'0' && c <= u'9' ? int(c - u'0') + 1 : 1;
}

QString site_name_from_label(const QString& label, bool first_top_item)
{
    if (first_top_item)
        return label;
    // An address longer than the field (a full IPv6 address) has no spaces before it and makes the part after the
    // name longer than 30: the name ends where that address's "[" begins. No address holds a "[" of its own.
    const qsizetype open = label.lastIndexOf(u'[');
    if (open >= 0 && label.endsWith(u']') && gbk::length(label.mid(open + 1, label.size() - open - 2)) > address_field)
        return label.left(open);
    return gbk::left(label, std::max(0LL, gbk::length(label) - suffix_bytes));
}

int site_level(const QString& sx)
{
    return 1 + int(sx.count(u'\\'));
}

std::vector<long> site_parents(const std::vector<QString>& sx_values)
{
    // last_row[k] is the last row stored for level k - 1; index 0 is unused, as the table is 1-based.
    std::vector<long> last_row(initial_slots + 1, 0);
    std::vector<long> parents;
    parents.reserve(sx_values.size());
    for (size_t i = 0; i < sx_values.size(); ++i) {
        const size_t k = size_t(site_level(sx_values[i]));
        if (k + 1 >= last_row.size())
            last_row.resize(k + 2, 0);
        parents.push_back(last_row[k]);
        last_row[k + 1] = long(i + 1);
    }
    return parents;
}

} // namespace zr
