/*
 * Gives a window the splitter, rights box and panel it asks its host for, each built on a bare
 * QFrame. The window's own add constructs the control, and the base classes supply whatever is not
 * overridden here.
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
    // The position is set before the owner is told, so the owner's handler runs with the splitter
    // already moved.
    void drag_to(int x) override
    {
        set_x(x);
        owner().ue_splitmovex();
    }
};

// The rights box of a dialog the bench answers without showing it.
class plain_rights final : public uo_right
{
public:
    plain_rights(library_window& owner, const QString& name)
      : uo_right(owner, name, new QFrame)
    {
    }
    void uf_init(const QString&) override {}
    void uf_put_right(const QString& rights) override { rights_ = rights; }
    QString uf_get_right() const override { return rights_; }
    void set_box(int, bool) override {}

private:
    // The answer until uf_put_right replaces it; uf_init and set_box leave it unchanged.
    QString rights_ = QStringLiteral("TTTTTFFFFF");
};

class plain_panel final : public uo_dw_four
{
public:
    plain_panel(library_window& owner, const QString& name)
      : uo_dw_four(owner, name, new QFrame)
    {
    }
};

} // namespace

uo_splitx* bench_host::create_uo_splitx(library_window& w, const QString& name)
{
    return w.add<plain_splitter>(name);
}

uo_right* bench_host::create_uo_right(library_window& w, const QString& name)
{
    return w.add<plain_rights>(name);
}

uo_dw_four* bench_host::create_uo_dw_four(library_window& w, const QString& name)
{
    return w.add<plain_panel>(name);
}

} // namespace zr::bench
