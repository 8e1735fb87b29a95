// Scenario verbs of the Q&A board and the version window.
#include "helpdesk/scenario/register_helpdesk_verbs.h"
#include "helpdesk/windows/help_type_list.h"
#include "helpdesk/windows/help_version_view.h"
#include "helpdesk/windows/w_help_type.h"
#include "helpdesk/windows/w_help_version.h"
#include "host/scenario_verbs.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

QJsonObject board_json(const help_type_list& list)
{
    QJsonArray groups;
    for (const help_type_shown_group& g : list.shown()) {
        QJsonArray entries;
        for (const help_type_shown_entry& e : g.entries)
            entries.append(QJsonObject{ { u"time"_s, e.time }, { u"cadre"_s, e.cadre }, { u"content"_s, e.content } });
        groups.append(QJsonObject{ { u"time"_s, g.time }, { u"question"_s, g.question }, { u"entries"_s, entries } });
    }
    return QJsonObject{ { u"board"_s, groups } };
}

// board: the list of w_help_type as it is shown, one header line per question with its entries below it:
// {"board": [{"time", "question", "entries": [{"time", "cadre", "content"}]}]}.
void print_board(scenario_host& d, const QStringList&)
{
    d.print(board_json(*d.window_as<w_help_type>(u"w_help_type"_s).list()));
}

help_version_view& version_view(scenario_host& d)
{
    auto* w = dynamic_cast<w_help_version*>(&d.window(u"w_help_version"_s));
    if (!w || !w->view())
        d.fail(u"w_help_version shows no version rows"_s);
    return *w->view();
}

} // namespace

// version-view: what the version window's presentation shows.
// version-type ROW COLUMN TEXT: types over a field of the presentation, as the user would; a field that takes no
// input there is a script error.
void add_helpdesk_verbs(scenario_verb_registry& verbs)
{
    verbs.add(u"board"_s, 0, print_board);
    verbs.add(u"version-view"_s, 0, [](scenario_host& d, const QStringList&) { d.print(version_view(d).dump()); });
    verbs.add(u"version-type"_s, 3, [](scenario_host& d, const QStringList& a) {
        const int column = a.at(1) == u"version_number" ? 1 : (a.at(1) == u"version_text" ? 2 : a.at(1).toInt());
        if (!version_view(d).type(a.at(0).toLong(), column, a.at(2)))
            d.fail(u"field %1 of row %2 takes no input"_s.arg(a.at(1), a.at(0)));
    });
}

} // namespace zr
