// Scenario verbs of this feature: register them with add_verb() from a static initialiser.
#include "app/scenario_driver.h"

#include "helpdesk/help_version_view.h"
#include "helpdesk/w_help_version.h"

namespace zr {

namespace {

help_version_view& version_view(scenario_driver& d)
{
    auto* w = dynamic_cast<w_help_version*>(&d.window(QStringLiteral("w_help_version")));
    if (!w || !w->view())
        d.fail(QStringLiteral("w_help_version shows no version rows"));
    return *w->view();
}

// version-view: what the version window's presentation shows.
// version-type ROW COLUMN TEXT: types over a field of the presentation, as the user would; a field that takes no
// input there is a script error.
const bool registered = [] {
    add_verb(QStringLiteral("version-view"), 0, [](scenario_driver& d, const QStringList&) {
        d.print(version_view(d).dump());
    });
    add_verb(QStringLiteral("version-type"), 3, [](scenario_driver& d, const QStringList& a) {
        const int column = a.at(1) == u"version_number" ? 1 : (a.at(1) == u"version_text" ? 2 : a.at(1).toInt());
        if (!version_view(d).type(a.at(0).toLong(), column, a.at(2)))
            d.fail(QStringLiteral("field %1 of row %2 takes no input").arg(a.at(1), a.at(0)));
    });
    return true;
}();

} // namespace

} // namespace zr
