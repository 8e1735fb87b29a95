#pragma once

#include "platform/core/result.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zr {

// Joins a directory and a file name with the platform's separator.
QString join_path(const QString& directory, const QString& file_name);

enum class file_mode { line, stream };

// A text file opened for reading or writing, in line or stream mode. Text is in the GBK code page.
// Line mode reads one line per call without its line end; a carriage return and a line feed each end a line, so a
// CR LF pair yields a line and then an empty line.
class text_file
{
public:
    static result<std::shared_ptr<text_file>> open_read(const QString& path, file_mode mode);
    // Stream mode replaces existing content; line mode with append adds lines at the end.
    static result<std::shared_ptr<text_file>> open_write(const QString& path, file_mode mode, bool append = false);

    // The next line, or nothing at the end of the file.
    std::optional<QString> read_line();
    QString read_all();
    // Line mode writes the text and a CR LF; stream mode writes the bytes exactly as given.
    status write(const QString& text);
    status write_bytes(const QByteArray& bytes);
    void close();

private:
    text_file() = default;
    QFile file_;
    file_mode mode_ = file_mode::line;
    QByteArray buffer_;
    qsizetype at_ = 0;
    bool loaded_ = false;
};

// Replaces the file's content in one step (temporary file and rename), so that a reader polling it never sees a
// half-written file and never blocks the writer. A symbolic link at the path is followed: its target is replaced.
status write_file_atomic(const QString& path, const QByteArray& bytes);

// Replaces whatever the name stands for in its folder (a file, a link, a pipe) by a new regular file with the
// bytes, in one step: a fresh temporary file beside it, renamed over the name. Nothing is ever written through a
// link or into a pipe, and a reader polling the name sees the old content or the new, never a mixture.
status replace_file_by_name(const QString& path, const QByteArray& bytes);

// Writes the bytes as the regular file at path, in one step, only when the name is not there or is a regular file
// (looked at without following a link): a link, even to a regular file, a pipe, a device, a socket or a folder is
// refused and nothing is written anywhere. The bytes go into a new temporary file beside it (made exclusively, with the
// mode of the file it replaces, or the umask's for a new one), synced to the disk, then renamed over the name. On any
// failure the temporary is removed and the old file stays as it was, byte for byte. The reason, in Chinese, names the
// path.
status write_regular_file(const QString& path, const QByteArray& bytes);

// What reading a file of a shared folder gave.
struct regular_file_read
{
    bool missing = false; // nothing by that name
    QByteArray bytes;
};

// The lines line mode reads from the bytes, in order (the same split as text_file::read_line).
std::vector<QString> line_mode_lines(const QByteArray& bytes);

enum class links { refused, followed };

// Reads the file only when its name stands for a regular file, decided without blocking and (unless links are
// followed) without following a link: a pipe, a device, a folder or a link is refused with a text that names the file
// (without its folder) and says what it is.
result<regular_file_read> read_regular_file(const QString& path, links l = links::refused);

// What a symbolic link at path is when it leads nowhere: "绕成环的符号链接" for a loop, "指向不存在的 T 的符号链接"
// for one whose target T is not there; nothing for a name that is no link, or a link to something that is there.
std::optional<QString> broken_link(const QString& path);

// What the name stands for, links followed, when it is there and is not a regular file ("a named pipe", "a folder",
// "a device", "a socket"); nothing for a regular file or a name that is not there. Looked up without opening it.
std::optional<QString> other_than_regular_file(const QString& path);

} // namespace zr
