/*
 * Gives the write commands one common ending. A finished write may rebuild the tree, then the
 * connection and the wait window are closed, and last comes a message chosen by the outcome.
 */
#include "catalogue/commands/command_ending.h"

#include "catalogue/command_steps.h"
#include "host/connection_steps.h"
#include "platform/services.h"

namespace zr {

namespace {

const char* const not_changed_text = "数据库操作失败，目录没有作任何修改！";
const char* const too_long_text = "名称太长（最多100个字节），请重新取名！";

void close_up()
{
    (void)disconnect_step();
    wait_end();
}

void tell(const write_outcome& outcome, const QString& taken_text)
{
    switch (outcome.end) {
        case write_end::name_taken:
            app_messages().show(QString::fromUtf8(information_title), taken_text);
            break;
        case write_end::name_too_long:
            show_name_too_long();
            break;
        case write_end::failed:
            app_messages().show(failure_title(outcome.error), QString::fromUtf8(not_changed_text));
            break;
        // Neither outcome shows a message.
        case write_end::done:
        case write_end::nothing:
            break;
    }
}

} // namespace

void end_command(const write_outcome& outcome, const QString& reveal, const QString& taken_text, bool refresh)
{
    // The rebuild comes before close_up(), while the command's connection is still open.
    if (outcome.end == write_end::done && refresh)
        refresh_step(reveal);
    // Closed before tell(), so no message appears while the wait window is still up.
    close_up();
    tell(outcome, taken_text);
}

void show_name_too_long()
{
    app_messages().show(QString::fromUtf8(information_title), QString::fromUtf8(too_long_text));
}

// No value becomes an invalid QVariant, which Qt's SQL classes bind as NULL.
QVariant bound(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace zr
