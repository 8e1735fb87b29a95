/*
 * Handles the files in the data directory through which a ping run and its runner pass state, and
 * builds the runner's path and arguments. The marker and the result file each have a reader that
 * reports failures and a lenient one on top of it that turns a failure into 0 or an empty list.
 * Writing goes through replace_file_by_name.
 */
#include "network/logic/ping_files.h"

#include "network/logic/ping_batch.h"
#include "network/logic/ping_progress.h"
#include "platform/core/text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

QString file_in(const QString& dirname, const char* name)
{
    return join_path(dirname, QString::fromLatin1(name));
}

} // namespace

result<int> read_marker_file(const QString& dirname)
{
    const result<regular_file_read> read = read_regular_file(file_in(dirname, marker_name));
    if (!read)
        return result<int>::failure(read.error());
    const std::vector<QString> lines = line_mode_lines(read->bytes);
    // Only the first line counts. When there is none, marker_value is given nullopt instead of an
    // empty string.
    return success(marker_value(lines.empty() ? std::nullopt : std::optional<QString>(lines.front())));
}

std::optional<int> read_marker(const std::optional<QString>& dirname)
{
    // An unset directory stays distinct from a marker of 0, which is also what an unreadable file
    // gives.
    if (!dirname)
        return std::nullopt;
    const result<int> value = read_marker_file(*dirname);
    return value ? *value : 0;
}

status write_marker(const QString& dirname, const char* file_name, const QByteArray& value)
{
    return replace_file_by_name(file_in(dirname, file_name), value);
}

status mark_run_started(const QString& dirname)
{
    // The batch ends by copying WAIT1.TXT over WAIT.TXT, so the 0 must be in place before the
    // marker says 99. If this write fails, the marker is left alone and no run appears to have
    // started.
    if (status s = write_marker(dirname, idle_copy_name, "0"); !s)
        return s;
    return write_marker(dirname, marker_name, "99");
}

result<QString> write_ping_batch(const QString& dirname, const std::vector<QString>& addresses)
{
    const QString result_path = file_in(dirname, ping_result_name);
    const QFileInfo old_result(result_path);
    // exists() follows links and is false for a dangling one, hence the isSymLink test; remove
    // deletes the link, not its target. This comes before the batch is written, so a failure here
    // leaves no new batch beside old replies.
    if ((old_result.exists() || old_result.isSymLink()) && !QFile::remove(result_path))
        return result<QString>::failure(u"%1 删不掉"_s.arg(result_path));
    const QString path = file_in(dirname, ping_batch_name);
    // The runner resolves names from its own working directory: the batch names every file by its full path.
    const status written = replace_file_by_name(path, ping_batch(addresses, QDir(dirname).absolutePath()).bytes);
    if (!written)
        return result<QString>::failure(written.error());
    return success(path);
}

result<std::vector<QString>> read_result_file(const QString& dirname)
{
    const result<regular_file_read> read = read_regular_file(file_in(dirname, ping_result_name));
    if (!read)
        return result<std::vector<QString>>::failure(read.error());
    return success(line_mode_lines(read->bytes));
}

std::vector<QString> read_result_lines(const QString& dirname)
{
    result<std::vector<QString>> lines = read_result_file(dirname);
    return lines ? std::move(*lines) : std::vector<QString>{};
}

QString batch_runner_program()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"vorden-batch"_s);
}

QStringList batch_runner_arguments(const std::optional<QString>& inifile, const QString& batch_path)
{
    QStringList args;
    // The settings path is made absolute because the runner may have a different working
    // directory.
    if (inifile && !inifile->isEmpty())
        args << u"--settings"_s << QFileInfo(*inifile).absoluteFilePath();
    return args << batch_path;
}

QString icmp_refusal_text(const QString& prober_error)
{
    // setcap takes capabilities and file in pairs, so the grant is repeated before each program
    // and one command covers both.
    const QString grant = u" cap_net_raw+ep "_s;
    return prober_error + u"\n(as root) setcap"_s + grant + QCoreApplication::applicationFilePath() + grant +
           batch_runner_program();
}

} // namespace zr
