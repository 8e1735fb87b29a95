// What the history window keeps between starts: the site it showed, the probe and the period chosen. A site or a
// probe no longer there is skipped; the window then opens as it does the first time.
#include "network/windows/w_help_meshwork_history.h"
#include "platform/ui/basic_controls.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace zr {

QJsonObject w_help_meshwork_history::state_to_keep() const
{
    const std::optional<QString> probe = current_probe();
    return QJsonObject{ { u"site"_s, id_ },
                        { u"site_name"_s, id_name_ },
                        { u"probe"_s, probe ? QJsonValue(*probe) : QJsonValue() },
                        { u"subtree"_s, cbx_subtree->checked() },
                        { u"span"_s, ddlb_span->box()->currentIndex() },
                        { u"from"_s, sle_from->text() },
                        { u"to"_s, sle_to->text() } };
}

void w_help_meshwork_history::restore_kept_state(const QJsonObject& state)
{
    // Before a site is shown nothing is read again: the period and the probe are put in place first, and the site
    // then shows its runs with them.
    cbx_subtree->set_checked(state.value(u"subtree"_s).toBool());
    const int span = state.value(u"span"_s).toInt();
    if (span >= 0 && span < ddlb_span->total_items())
        ddlb_span->box()->setCurrentIndex(span);
    if (span == ddlb_span->total_items() - 1) {
        sle_from->set_text(state.value(u"from"_s).toString());
        sle_to->set_text(state.value(u"to"_s).toString());
    }
    const QString id = state.value(u"site"_s).toString(), id_name = state.value(u"site_name"_s).toString();
    const auto site = std::find(sites_.begin(), sites_.end(), std::pair(id, id_name));
    if (site == sites_.end())
        return;
    if (const QString probe = state.value(u"probe"_s).toString(); !probe.isEmpty()) {
        // show_site keeps the probe chosen while the site has runs of it.
        const QSignalBlocker quiet(ddlb_probe->box());
        probes_ = { probe };
        ddlb_probe->add_item(probe);
        ddlb_probe->box()->setCurrentIndex(1);
    }
    (void)show_site(id, id_name);
}

} // namespace zr
