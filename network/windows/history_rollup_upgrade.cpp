#include "network/windows/register_network.h"

#include "network/logic/history_rollup.h"

using namespace Qt::StringLiterals;

namespace zr {

// init-db's part of the availability figures: a history kept before the rollup was (or whose making was cut short)
// gets its rollup, with a line every tenth of the history; a database whose rollup is made is left as it is.
database_upgrade history_rollup_upgrade()
{
    return { u"可用率汇总"_s, [](transaction& sqlca, const std::function<void(const QString&)>& say) -> status {
                const result<bool> ready = history_rollup_ready(sqlca);
                if (!ready)
                    return fail(ready.error());
                if (*ready)
                    return ok_status();
                say(u"正在从历史记录建立可用率汇总……"_s);
                int shown = 0;
                return make_history_rollup(sqlca, [&](int per_cent) {
                    if (per_cent < shown + 10 && per_cent < 100)
                        return;
                    shown = per_cent;
                    say(u"可用率汇总：已处理历史记录的 %1%"_s.arg(per_cent));
                });
            } };
}

} // namespace zr
