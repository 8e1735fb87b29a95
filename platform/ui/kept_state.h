#pragma once

#include "platform/core/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace zr {

class control;

// What the user left the windows like, kept between starts in one file per user: the frame's and the sheets'
// places, splitters, column widths and sort orders, and what each window keeps of its own (the folders open in the
// catalogue, the site the history shows). The host frame installs one when it starts; without one (tests, scenario
// runs that do not ask for it) nothing is kept and nothing is restored, and every call below does nothing.
class kept_state
{
public:
    explicit kept_state(QString path);

    const QString& path() const { return path_; }

    // Reads the file. No file is a first start. A file that cannot be read as a state is moved aside (beside it, as
    // "NAME.bad-TIME") so that nothing of it is lost, and the state starts empty; the failure says so in Chinese.
    status load();
    // Writes the file as a regular file in one step; the old one stays on any failure, and a file that load() could
    // neither read nor move aside is never written over.
    status save() const;

    QJsonValue value(const QString& key) const { return values_.value(key); }
    void set_value(const QString& key, const QJsonValue& value);
    void remove(const QString& key) { values_.remove(key); }
    // Forgets everything kept (the file is written again on the next save).
    void clear() { values_ = {}; }
    bool empty() const { return values_.isEmpty(); }

    // The database the windows work on, so that what a window keeps of its rows is kept per database (set by the
    // host from its settings; empty when it has none).
    void set_database(const QString& key) { database_ = key; }
    const QString& database() const { return database_; }

    // The state in use, or null.
    static kept_state* installed();
    static void install(kept_state* state);

private:
    QString path_;
    QString database_;
    QJsonObject values_;
    bool writes_ = true; // false while the file in its place could be neither read nor moved aside
};

// What a window keeps of its own, by its class name, for the database in use: empty when nothing is kept.
QJsonObject kept_window_state(const QString& class_name);
void keep_window_state(const QString& class_name, const QJsonObject& state);

// The sort order a list was left in: the grid column's name and the direction. A list keeps its order by its key,
// list_key(control), so that the same list of the same window finds it again; nothing kept (or none installed) is
// the list's own order. A list that the user sorts calls keep_sort_order whenever the order changes (nullopt when it
// goes back to its own order) and asks kept_sort_order when it is made or first filled: the state is read before any
// window opens. The host writes it with the rest when the frame closes.
struct kept_sort
{
    QString column;
    bool descending = false;
    bool operator==(const kept_sort&) const = default;
};
QString list_key(const control& list);
std::optional<kept_sort> kept_sort_order(const QString& key);
// nullopt: back to the list's own order.
void keep_sort_order(const QString& key, const std::optional<kept_sort>& order);

// The widths of a list's columns in pixels, by the grid column's name (columns not named keep their width).
QJsonObject kept_column_widths(const QString& key);
void keep_column_widths(const QString& key, const QJsonObject& widths);

} // namespace zr
