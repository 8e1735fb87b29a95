#pragma once

#include "host/host_window.h"

namespace zr {

class cb_control;
class dw_control;
struct find_outcome;
class grid;
class sle_control;
class st_control;
class w_vorden_tool;

// The dialog "查找": a text (sle_1) found in the names, designers and descriptions of the entries the catalogue
// window's tree shows, as plain characters; "查找(&F)" (cb_1) lists the first matches in tree order with their folder
// path and what of them matched in dw_1, says "没有找到" in its place when nothing did (st_1) and how many more there
// are below it (st_2); "定位(&G)" (cb_2) or a double click on a match closes the dialog with that entry's name,
// "放弃(&A)" (cb_3) with none.
class w_vorden_tool_find final : public host_window
{
    Q_OBJECT

public:
    w_vorden_tool_find(host_context& context, const w_vorden_tool& catalogue);

    // How many matches are listed at most.
    static constexpr long most_listed = 1000;

    // Lists the matches of text; their number, those not listed included.
    long find(const QString& text);
    // The matches listed: name, folder path and what matched.
    const grid& matches() const;
    // What the dialog says about the list: "没有找到", the count of the matches not listed, or null.
    QString note() const;

    void on_open() override;
    QJsonObject state_to_keep() const override;
    void restore_kept_state(const QJsonObject& state) override;

private:
    // The matches, the descriptions read from the catalogue table in one pass over a connection of its own (or the
    // action's that is open); a failed read is told in a box and finds nothing.
    find_outcome find_with_descriptions(const QString& text);
    void choose(long row);
    void show_note(long total, long listed);

    const w_vorden_tool& catalogue_;
    sle_control* sle_1_ = nullptr;
    cb_control* cb_1_ = nullptr;
    dw_control* dw_1_ = nullptr;
    st_control* st_1_ = nullptr;
    st_control* st_2_ = nullptr;
    cb_control* cb_2_ = nullptr;
    cb_control* cb_3_ = nullptr;
};

// Opens the find dialog on the catalogue window and reveals and selects the entry chosen there.
void find_in_catalogue(w_vorden_tool& catalogue);

} // namespace zr
