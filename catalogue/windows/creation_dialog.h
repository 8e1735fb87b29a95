#pragma once

#include "host/host_window.h"

#include <QRect>
#include <QString>

#include <optional>

namespace zr {

class cb_control;
class sle_control;
class st_control;
class uo_dw_four;

// Where a creation dialog places its controls (layout units) and how it sets them up.
struct creation_layout
{
    QString class_name;
    QString title;
    QRect geometry;
    QString caption;
    bool song_font = false; // caption and name field in "宋体" 9 point
    int name_y = 0;
    int name_tab_order = 0;
    int buttons_y = 0;
    int buttons_height = 0;
    int give_up_x = 0;
    int host_object_width = 0;
    int host_object_tab_order = 0;
};

// What the two creation dialogs have in common: the dark red caption st_1, the name field sle_1, the buttons
// "确认(&S)" (cb_3) and "放弃(&A)" (cb_6) and the hidden host object uo_1; a dialog that is given up or closed hands
// back null, one that is confirmed its result text.
class creation_dialog : public host_window
{
    Q_OBJECT

public:
    QJsonValue instance_var(const QString& name) const override;

    std::optional<QString> right;
    std::optional<QString> return_right;

protected:
    creation_dialog(const creation_layout& l, host_context& context);
    // Adds cb_3, uo_1 and cb_6; a dialog calls it after the controls it has in between.
    void add_buttons();

    // Centres the dialog and forgets an earlier result, then prepares the dialog's own controls; the name field then
    // has the focus.
    void on_open() override;
    virtual void prepare() {}
    // The result text of a confirmed dialog.
    virtual QString confirmed_result() const = 0;

    sle_control* sle_1_ = nullptr;

private:
    void cb_3_clicked();

    const creation_layout layout_;
    void cb_6_clicked();

    st_control* st_1_ = nullptr;
    cb_control* cb_3_ = nullptr;
    uo_dw_four* uo_1_ = nullptr;
    cb_control* cb_6_ = nullptr;
};

} // namespace zr
