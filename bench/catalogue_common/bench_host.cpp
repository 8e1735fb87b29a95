/*
 * Gives the benchmark window a splitter on an empty frame, whose drag sets the position and then
 * calls the owner's ue_splitmovex, so a move runs without a mouse.
 */
#include "bench/catalogue_common/bench_host.h"

#include "platform/ui/library_window.h"

#include <QFrame>

namespace zr::bench {

namespace {

class plain_splitter final : public uo_splitx
{
public:
    plain_splitter(library_window& owner, const QString& name)
      : uo_splitx(owner, name, new QFrame)
    {
    }
    void drag_to(int x) override
    {
        set_x(x);
        owner().ue_splitmovex();
    }
};

} // namespace

uo_splitx* bench_host::create_uo_splitx(library_window& w, const QString& name)
{
    return w.add<plain_splitter>(name);
}

} // namespace zr::bench
