/*
 * Runs copy-db from the command line: reads two settings files into connection parameters, hands
 * both to copy_database, and turns the outcome into printed text and an exit status. Copying,
 * checking and committing all happen inside copy_database, so the totals printed at the end
 * describe rows already committed.
 */
#include "app/copy_db.h"
#include "app/database_commands.h"
#include "host/host_commands.h"
#include "platform/core/connection_settings.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"

#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

int failed(const QString& text)
{
    print_command_message(text);
    return 1;
}

// Parameters marked as refused still come back as success here; copy_database turns them down when
// it connects.
result<connection_params> database_of(const QString& settings_path)
{
    const auto s = settings_file::load(settings_path);
    if (!s)
        return result<connection_params>::failure(s.error());
    return success(connection_params_from(s.value(), system_database_section));
}

} // namespace

int run_copy_db_command(const QString& settings_path, const QString& source_settings_path, bool replace)
{
    if (source_settings_path.isEmpty()) {
        print_command_message(
          u"copy-db 需要 --from 指出源数据库；用法：vorden copy-db --from SOURCE_SETTINGS [--replace] [--settings FILE]"_s);
        return 2;
    }
    // A relative --from path is resolved against the current folder; settings_path is used as it
    // comes.
    const auto from = database_of(QFileInfo(source_settings_path).absoluteFilePath());
    if (!from)
        return failed(from.error());
    const auto to = database_of(settings_path);
    if (!to)
        return failed(to.error());
    copy_db_options options;
    options.replace = replace;
    options.report = [](const QString& line) {
        std::printf("%s\n", line.toUtf8().constData());
        // Without the flush, progress sent to a pipe or file could sit in the stdout buffer until
        // the copy ends.
        std::fflush(stdout);
    };
    const auto copied = copy_database(from.value(), to.value(), options);
    if (!copied)
        return failed(copied.error());
    long long rows = 0;
    for (const copied_table& t : copied.value())
        rows += t.rows;
    std::printf("vorden: %s\n",
                u"已核对：%1 张表，%2 行，两边每张表的行数和校验和都相同"_s.arg(qsizetype(copied->size()))
                  .arg(rows)
                  .toUtf8()
                  .constData());
    return 0;
}

} // namespace zr
