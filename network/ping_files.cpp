/*
 * Handles the files through which a ping run and the batch runner talk, and builds the runner's
 * command line. A run calls mark_run_started, then write_ping_batch, starts the runner on the
 * returned path, asks read_marker how it stands and ends with read_result_lines. Nothing is kept
 * in memory between the calls: the directory passed in holds the whole state.
 */
#include "network/ping_files.h"

#include "network/ping_batch.h"
#include "network/ping_progress.h"
#include "platform/text_file.h"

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

// Gives nullopt without a directory and 0 when the file cannot be opened, so a missing marker
// reads as idle and not as a run in progress.
std::optional<int> read_marker(const std::optional<QString>& dirname)
{
    if (!dirname)
        return std::nullopt;
    auto f = text_file::open_read(file_in(*dirname, marker_name), file_mode::line);
    if (!f)
        return 0;
    const std::optional<QString> line = f.value()->read_line();
    f.value()->close();
    return marker_value(line);
}

status write_marker(const QString& dirname, const char* file_name, const QByteArray& value)
{
    return write_file_atomic(file_in(dirname, file_name), value);
}

status mark_run_started(const QString& dirname)
{
    // The idle copy goes first: if it cannot be written, the marker keeps its old value and no run
    // looks started.
    if (status s = write_marker(dirname, idle_copy_name, "0"); !s)
        return s;
    return write_marker(dirname, marker_name, "99");
}

result<QString> write_ping_batch(const QString& dirname, const std::vector<QString>& addresses)
{
    const QString result_path = file_in(dirname, ping_result_name);
    // A result file left from an earlier run could be graded as this one's, so failing to remove
    // it ends the attempt.
    if (QFile::exists(result_path) && !QFile::remove(result_path))
        return result<QString>::failure(u"%1 cannot be removed"_s.arg(result_path));
    const QString path = file_in(dirname, ping_batch_name);
    auto f = text_file::open_write(path, file_mode::stream);
    if (!f)
        return result<QString>::failure(u"%1: %2"_s.arg(path, f.error()));
    // The runner resolves names from its own working directory: the batch names every file by its full path.
    const status written = f.value()->write_bytes(ping_batch(addresses, QDir(dirname).absolutePath()).bytes);
    f.value()->close();
    if (!written)
        return result<QString>::failure(u"%1: %2"_s.arg(path, written.error()));
    return success(path);
}

std::vector<QString> read_result_lines(const QString& dirname)
{
    std::vector<QString> lines;
    auto f = text_file::open_read(file_in(dirname, ping_result_name), file_mode::line);
    // A file that cannot be opened gives the same empty list as an empty file.
    if (!f)
        return lines;
    while (auto line = f.value()->read_line())
        lines.push_back(*line);
    f.value()->close();
    return lines;
}

QString batch_runner_program()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"vorden-batch"_s);
}

QStringList batch_runner_arguments(const std::optional<QString>& inifile, const QString& batch_path)
{
    QStringList args;
    // Made absolute because the runner works in another directory, where a relative path would
    // miss the file.
    if (inifile && !inifile->isEmpty())
        args << u"--settings"_s << QFileInfo(*inifile).absoluteFilePath();
    return args << batch_path;
}

QString icmp_refusal_text(const QString& prober_error)
{
    // setcap takes pairs of capability and file, so the grant stands once before each of the two
    // programs.
    const QString grant = u" cap_net_raw+ep "_s;
    return prober_error + u"\n(as root) setcap"_s + grant + QCoreApplication::applicationFilePath() + grant +
           batch_runner_program();
}

} // namespace zr
