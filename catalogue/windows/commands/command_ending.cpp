#include "catalogue/windows/commands/command_ending.h"

#include "catalogue/windows/catalogue_action.h"
#include "catalogue/windows/open_catalogue_windows.h"
#include "catalogue/windows/w_vorden_tool.h"
#include "host/change_notices.h"
#include "platform/ui/notice_title.h"
#include "platform/ui/services.h"

using namespace Qt::StringLiterals;

namespace zr {

namespace {

void tell(const write_outcome& outcome, const QString& taken_text)
{
    switch (outcome.end) {
        case write_end::name_taken:
            app_messages().show(notice_title(), taken_text);
            break;
        case write_end::name_too_long:
            show_name_too_long();
            break;
        case write_end::failed:
            show_not_changed(outcome.error);
            break;
        case write_end::stale:
            app_messages().show(notice_title(),
                                u"目录已被其他用户修改，这次操作没有执行。目录已按数据库重新显示，请查看后再操作！"_s);
            break;
        case write_end::detached:
            app_messages().show(notice_title(),
                                u"目标决策夹的上级已不在目录中，粘贴到那里的内容将无法显示，目录没有作任何修改！"_s);
            break;
        case write_end::done:
        case write_end::nothing:
            break;
    }
}

} // namespace

void end_command(catalogue_action& action, w_vorden_tool& window, const write_outcome& outcome, const command_end& end)
{
    // After a change the tree shows it; when the database disagreed with the window, the rebuild shows the user
    // the catalogue as it now is. Either way the user stays where they were in the tree.
    const bool done = outcome.end == write_end::done;
    // A rename, a delete or a create is shown where it was written, as long as nothing else changed meanwhile.
    const bool shown = done && end.rebuild &&
                       ((!end.renamed_from.isNull() && window.show_renamed(end.renamed_from, end.reveal)) ||
                        (!end.deleted.isNull() && window.show_deleted(end.deleted, end.reveal)) ||
                        (!end.created_in.isNull() && window.show_created(end.reveal, end.created_in)));
    if (!shown && ((done && end.rebuild) || outcome.end == write_end::stale || outcome.end == write_end::detached))
        window.rebuild_keeping_state(end.reveal, done ? end.renamed_from : QString());
    // The command's writes were committed or rolled back as one unit before: disconnecting has nothing of theirs
    // left to commit, so its outcome cannot change what the user is told.
    (void)action.finish();
    tell(outcome, end.taken_text);
    // A change is in the log, and a delete in the bin: an open bin shows them, and any other window showing what
    // the command wrote.
    if (outcome.end == write_end::done) {
        refresh_open_bin(window.host());
        announce_change(window.host(), end.change);
    }
}

void report_done(const write_outcome& outcome, const QString& text)
{
    if (outcome.end == write_end::done)
        app_messages().status(text);
}

void show_refused_name(const QString& why)
{
    app_messages().show(notice_title(), why);
}

void show_name_too_long()
{
    app_messages().show(notice_title(), u"名称太长（最多100个字节），请重新取名！"_s);
}

} // namespace zr
