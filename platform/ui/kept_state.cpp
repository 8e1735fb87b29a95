/*
 * Keeps window state in memory as one JSON object and moves it to and from a file. The free
 * functions work on the installed state: each reads or replaces one named entry inside a group
 * such as sort orders or column widths, and does nothing when no state is installed. Changes reach
 * the disk only through save(), and load() decides whether save() may write at all.
 */
#include "platform/ui/kept_state.h"

#include "platform/core/text_file.h"
#include "platform/ui/control_base.h"
#include "platform/ui/library_window.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// Not owned: whoever installs a state must keep it alive, and install null before destroying it.
kept_state* in_use = nullptr;

// A file of another program or another version, by the one key every state written here carries.
const QString format_key = u"vorden-state"_s;
// load() accepts only this exact number. A file without the key reads as 0 and is refused as well.
constexpr int format_version = 1;

// With the database set to "main" the group is "windows@main", so the same window class keeps
// separate entries per database. Sort orders and column widths do not use this key and are shared.
QString windows_key()
{
    const kept_state* s = kept_state::installed();
    return s && !s->database().isEmpty() ? u"windows@"_s + s->database() : u"windows"_s;
}

// A missing group or name, or a value that is not an object, turns into an empty object along the
// chain, so callers need no checks.
QJsonObject object_at(const QString& key, const QString& name)
{
    const kept_state* s = kept_state::installed();
    return s ? s->value(key).toObject().value(name).toObject() : QJsonObject();
}

// Values are copies, so the group is read, changed and stored back. Storing an empty value removes
// the name, and removing the last name makes set_value() drop the group too.
void set_object_at(const QString& key, const QString& name, const QJsonObject& value)
{
    kept_state* s = kept_state::installed();
    if (!s)
        return;
    QJsonObject all = s->value(key).toObject();
    if (value.isEmpty())
        all.remove(name);
    else
        all.insert(name, value);
    s->set_value(key, all);
}

// Moves an unreadable state aside under a name of its own; the name it now has, or why it stays where it is.
result<QString> move_aside(const QString& path)
{
    // The milliseconds keep names apart, and QFile::rename() does not overwrite an existing file,
    // so an earlier copy is not lost.
    const QString aside = path + u".bad-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"_s);
    if (!QFile::rename(path, aside))
        return result<QString>::failure(u"无法把它改名为 %1"_s.arg(QFileInfo(aside).fileName()));
    return success(aside);
}

} // namespace

kept_state::kept_state(QString path)
  : path_(std::move(path))
{
}

kept_state* kept_state::installed()
{
    return in_use;
}

void kept_state::install(kept_state* state)
{
    in_use = state;
}

// Undefined, null and {} all remove the key. False, 0, "" and an empty array are real values and
// are stored.
void kept_state::set_value(const QString& key, const QJsonValue& value)
{
    if (value.isUndefined() || value.isNull() || (value.isObject() && value.toObject().isEmpty()))
        values_.remove(key);
    else
        values_.insert(key, value);
}

// Values and write permission are reset first, so a repeated load starts afresh. A failure is a
// message for the user rather than a stop: the state is then empty but usable.
status kept_state::load()
{
    values_ = {};
    writes_ = true;
    const result<regular_file_read> read = read_regular_file(path_);
    if (read && read->missing)
        return ok_status();
    QString reason;
    if (!read) {
        reason = read.error();
    } else {
        QJsonParseError e;
        const QJsonDocument doc = QJsonDocument::fromJson(read->bytes, &e);
        if (e.error != QJsonParseError::NoError)
            reason = u"第 %1 个字节处不是 JSON：%2"_s.arg(e.offset).arg(e.errorString());
        else if (!doc.isObject() || doc.object().value(format_key).toInt() != format_version)
            reason = u"不是本程序的窗口状态"_s;
        else
            values_ = doc.object().value(u"state"_s).toObject();
    }
    // An empty reason means the file was accepted.
    if (reason.isEmpty())
        return ok_status();
    const QString name = QFileInfo(path_).fileName();
    // Writing stays off unless the bad file is moved out of the way below; otherwise save() would
    // replace the only copy.
    writes_ = false;
    // A file that could not be read is not renamed, since its contents may be fine.
    if (!read)
        return status::failure(u"窗口状态文件 %1 读不了（%2），这次从默认的窗口状态开始"_s.arg(path_, reason));
    const result<QString> aside = move_aside(path_);
    if (!aside)
        return status::failure(u"窗口状态文件 %1 已损坏（%2），%3；这次从默认的窗口状态开始，退出时也不写它"_s.arg(
          path_, reason, aside.error()));
    writes_ = true;
    return status::failure(u"窗口状态文件 %1 已损坏（%2），已改名为 %3 保留；这次从默认的窗口状态开始"_s.arg(
      name, reason, QFileInfo(aside.value()).fileName()));
}

// Refuses for as long as load() left writing off; clear() does not lift that.
status kept_state::save() const
{
    if (!writes_)
        return status::failure(u"窗口状态文件 %1 没有写：启动时读不了它，它留着原样"_s.arg(path_));
    const QFileInfo at(path_);
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(at.absolutePath()))
        return status::failure(u"无法建立窗口状态的文件夹 %1"_s.arg(at.absolutePath()));
    const QJsonObject doc{ { format_key, format_version }, { u"state"_s, values_ } };
    return write_regular_file(path_, QJsonDocument(doc).toJson(QJsonDocument::Indented));
}

QJsonObject kept_window_state(const QString& class_name)
{
    return object_at(windows_key(), class_name);
}

void keep_window_state(const QString& class_name, const QJsonObject& state)
{
    set_object_at(windows_key(), class_name, state);
}

// A list "orders" in a window of class "main" gets "main/orders", so two windows of one class
// share the entry.
QString list_key(const control& list)
{
    return list.owner().class_name() + u'/' + list.name();
}

// An empty column name counts as nothing kept. A missing direction reads as false, which is
// ascending.
std::optional<kept_sort> kept_sort_order(const QString& key)
{
    const QJsonObject o = object_at(u"sort"_s, key);
    if (o.value(u"column"_s).toString().isEmpty())
        return std::nullopt;
    return kept_sort{ o.value(u"column"_s).toString(), o.value(u"descending"_s).toBool() };
}

// nullopt becomes an empty object, which removes the entry.
void keep_sort_order(const QString& key, const std::optional<kept_sort>& order)
{
    set_object_at(u"sort"_s,
                  key,
                  order ? QJsonObject{ { u"column"_s, order->column }, { u"descending"_s, order->descending } }
                        : QJsonObject());
}

QJsonObject kept_column_widths(const QString& key)
{
    return object_at(u"columns"_s, key);
}

// Replaces the whole set for this list: a column left out of widths is forgotten, and an empty
// object removes the entry.
void keep_column_widths(const QString& key, const QJsonObject& widths)
{
    set_object_at(u"columns"_s, key, widths);
}

} // namespace zr
