// Scenario verbs of the Q&A board.
#include "app/scenario_driver.h"
#include "helpdesk/help_type_list.h"
#include "helpdesk/w_help_type.h"

#include <QJsonArray>

namespace zr {

namespace {

QJsonObject board_json(const help_type_list& list)
{
    QJsonArray groups;
    for (const help_type::shown_group& g : list.shown()) {
        QJsonArray entries;
        for (const help_type::shown_entry& e : g.entries)
            entries.append(QJsonObject{ { QStringLiteral("time"), e.time },
                                        { QStringLiteral("cadre"), e.cadre },
                                        { QStringLiteral("content"), e.content } });
        groups.append(QJsonObject{ { QStringLiteral("time"), g.time },
                                   { QStringLiteral("question"), g.question },
                                   { QStringLiteral("entries"), entries } });
    }
    return QJsonObject{ { QStringLiteral("board"), groups } };
}

// board: the list of w_help_type as it is shown, one header line per question with its entries below it:
// {"board": [{"time", "question", "entries": [{"time", "cadre", "content"}]}]}.
const bool registered = add_verb(QStringLiteral("board"), 0, [](scenario_driver& d, const QStringList&) {
    auto* w = qobject_cast<w_help_type*>(&d.window(QStringLiteral("w_help_type")));
    if (!w)
        d.fail(QStringLiteral("w_help_type is not the board window"));
    d.print(board_json(*w->list()));
});

} // namespace

} // namespace zr
