#pragma once

#include "host/host_window.h"
#include "platform/core/result.h"

namespace zr {

class cb_control;
class ddlb_control;
class dw_control;
class help_type_list;
class mle_control;

// The requirements Q&A board: every question with its entries, and a row to raise a question or add an entry.
class w_help_type final : public host_window
{
    Q_OBJECT

public:
    explicit w_help_type(host_context& context);

    void on_open() override;
    void on_resize() override;
    QJsonValue instance_var(const QString& name) const override;

    // Loads the list and the question texts; 1 on success, 0 when the connection failed.
    int wf_init();

    help_type_list* list() const { return list_; }

private:
    void cb_1_clicked();
    // Inserts the new entry of the question; the failing statement's error text otherwise.
    status store_entry(transaction& sqlca, const QString& question, const QString& content);
    void fill_questions();

    cb_control* cb_1 = nullptr;
    ddlb_control* ddlb_1 = nullptr;
    cb_control* cb_2 = nullptr;
    mle_control* mle_1 = nullptr;
    dw_control* dw_1 = nullptr;
    dw_control* dw_2 = nullptr;
    help_type_list* list_ = nullptr;
    long ii_row = 0;
};

} // namespace zr
