/*
 * Turns a step's words and the JSON object it observed into one line of text. The kind of
 * observation is told from the keys present, tested in a fixed order, and an object with no known
 * key is shown as compact JSON.
 */
#include "app/demo_printer.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

constexpr qsizetype longest = 60;

QString shortened(QString text)
{
    // The first line is cut out before the length is measured, so later lines never cause an
    // ellipsis. A first line of 75 characters becomes 60 plus the ellipsis.
    text = text.section(u'\n', 0, 0).trimmed();
    if (text.size() > longest)
        text = text.left(longest) + u"…"_s;
    return text;
}

// Counts the items of the whole tree. A missing "children" reads as an empty array and ends the
// recursion; a root with two leaves gives 3.
long count_items(const QJsonArray& items)
{
    long n = 0;
    for (const QJsonValue& v : items)
        n += 1 + count_items(v.toObject().value(u"children"_s).toArray());
    return n;
}

QString tree_gist(const QJsonArray& top)
{
    if (top.isEmpty())
        return u"空树"_s;
    // The label and children shown are those of the first root, while the count covers the other
    // roots too.
    const QJsonObject root = top.first().toObject();
    QStringList children;
    for (const QJsonValue& c : root.value(u"children"_s).toArray())
        children << c.toObject().value(u"label"_s).toString().simplified();
    QString gist = u"树，%1 项：%2"_s.arg(count_items(top)).arg(root.value(u"label"_s).toString());
    if (!children.isEmpty())
        gist += u" ▸ "_s + shortened(children.join(u"、"_s));
    return gist;
}

QString list_gist(const QJsonArray& list, const QString& key, const QString& none)
{
    if (list.isEmpty())
        return none;
    QStringList names;
    for (const QJsonValue& v : list)
        names << v.toObject().value(key).toString();
    return shortened(names.join(u"、"_s));
}

QString gist(const QJsonObject& o)
{
    if (o.contains(u"error"_s))
        return u"出错："_s + o.value(u"error"_s).toString();
    if (o.contains(u"tree"_s))
        return tree_gist(o.value(u"tree"_s).toArray());
    if (o.contains(u"windows"_s))
        return u"打开的窗口："_s + list_gist(o.value(u"windows"_s).toArray(), u"title"_s, u"无"_s);
    if (o.contains(u"messages"_s))
        return u"消息："_s + list_gist(o.value(u"messages"_s).toArray(), u"text"_s, u"无"_s);
    // This test must come before the one for "text" alone, which would otherwise take such objects
    // and lose the item count.
    if (o.contains(u"items"_s) && o.contains(u"text"_s))
        return u"\"%1\"，%2 项"_s.arg(o.value(u"text"_s).toString()).arg(o.value(u"items"_s).toArray().size());
    if (o.contains(u"rows"_s))
        return u"%1 行"_s.arg(o.value(u"rows"_s).toArray().size());
    if (o.contains(u"text"_s))
        return u"\""_s + shortened(o.value(u"text"_s).toString()) + u'"';
    return shortened(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

} // namespace

QString readable_step(const QStringList& words, const std::optional<QJsonObject>& observed)
{
    QString line = words.join(u' ');
    if (observed)
        line += u"  →  "_s + gist(*observed);
    return line;
}

} // namespace zr
