#pragma once

#include "host/host_components.h"

#include <QCheckBox>
#include <array>

namespace zr {

// The splitter bar: a vertical bar the user drags sideways; on release it raises ue_splitmovex of its window.
class splitter_bar final : public uo_splitx
{
    Q_OBJECT

public:
    splitter_bar(library_window& owner, const QString& name);
    void drag_to(int x) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int press_offset_ = 0;
    bool dragging_ = false;
};

// Five check boxes for rights positions 1 to 5.
class rights_box final : public uo_right
{
    Q_OBJECT

public:
    rights_box(library_window& owner, const QString& name);
    void uf_init(const QString& rights) override;
    void uf_put_right(const QString& rights) override;
    QString uf_get_right() const override;
    void set_box(int position, bool on) override;
    QJsonObject dump() const override;

private:
    std::array<QCheckBox*, 5> boxes_{};
};

class four_grid_panel final : public uo_dw_four
{
    Q_OBJECT

public:
    four_grid_panel(library_window& owner, const QString& name);
};

} // namespace zr
