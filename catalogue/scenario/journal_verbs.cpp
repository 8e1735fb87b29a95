// Scenario verbs of the catalogue's keys and find dialog.
#include "catalogue/scenario/register_catalogue_verbs.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "catalogue/windows/w_vorden_tool_find.h"
#include "host/scenario_verbs.h"
#include "platform/core/grid.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/tree_control.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QKeySequence>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

w_vorden_tool& catalogue_window(scenario_host& d)
{
    return d.window_as<w_vorden_tool>(u"w_vorden_tool"_s);
}

// `tree-key KEY`: a key pressed on tv_1 ("F2", "Del", "Ctrl+X", "Ctrl+V", "Ctrl+F", or any other key sequence).
void press_tree_key(scenario_host& d, const QStringList& a)
{
    const QKeySequence sequence = QKeySequence::fromString(a.at(0));
    if (sequence.isEmpty())
        d.fail(u"tree-key: '%1' is not a key"_s.arg(a.at(0)));
    const QKeyCombination key = sequence[0];
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(catalogue_window(d).tree().view(), &press);
    d.pump();
}

// `tree-current [view]`: the label path of tv_1's current item as {"current": "a/b/c"}, null when none; with `view`
// also whether the item is selected and in view, {"current", "selected", "in_view"}.
void print_tree_current(scenario_host& d, const QStringList& a)
{
    const tree_control& t = catalogue_window(d).tree();
    const long current = t.current_item();
    const QStringList labels = t.label_path(current);
    QJsonObject out{ { u"current"_s, labels.isEmpty() ? QJsonValue() : QJsonValue(labels.join(u'/')) } };
    if (!a.isEmpty() && a.at(0) == u"view"_s) {
        out.insert(u"selected"_s, t.is_selected(current));
        out.insert(u"in_view"_s, t.in_view(current));
    } else if (!a.isEmpty()) {
        d.fail(u"tree-current takes nothing or view, not "_s + a.at(0));
    }
    d.print(out);
}

// `find-list TEXT`: what the find dialog shows for TEXT on the open catalogue window, as
// {"found": [[name, path, matched]], "listed": N, "note": text or null}.
void print_find_list(scenario_host& d, const QStringList& a)
{
    w_vorden_tool& w = catalogue_window(d);
    w_vorden_tool_find find(w.host(), w);
    (void)find.find(a.at(0));
    const grid& g = find.matches();
    QJsonArray rows;
    for (long r = 1; r <= g.row_count(); ++r)
        rows.append(QJsonArray{ g.text(r, 1), g.text(r, 2), g.text(r, 3) });
    const QString note = find.note();
    d.print(QJsonObject{ { u"found"_s, rows },
                         { u"listed"_s, qint64(g.row_count()) },
                         { u"note"_s, note.isNull() ? QJsonValue() : QJsonValue(note) } });
}

} // namespace

void add_journal_verbs(scenario_verb_registry& verbs)
{
    verbs.add(u"tree-key"_s, 1, press_tree_key);
    verbs.add(u"tree-current"_s, 0, print_tree_current);
    verbs.add(u"find-list"_s, 1, print_find_list);
}

} // namespace zr
