/*
 * Reads and writes GBK text files by line or whole, and reads or replaces whole files of bytes by
 * name. A text_file loads its content at the first read and then moves one position through it,
 * which read_line and read_all share. The Unix writers put the bytes into a new file in the same
 * folder and rename it over the name, so a failure before the rename leaves the old file alone;
 * read_regular_file checks the kind of file on the descriptor it has opened. Other platforms get
 * the same functions built on Qt's file classes.
 */
#include "platform/core/text_file.h"

#include "platform/core/gbk.h"
#include "platform/core/system_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace zr {

QString join_path(const QString& directory, const QString& file_name)
{
    // Without this an empty directory would give "/name", a path from the root.
    if (directory.isEmpty())
        return file_name;
    QString dir = QDir::fromNativeSeparators(directory);
    // One trailing separator is dropped before one is added: "data/" and "data" both give
    // "data/name", and "/" gives "/name".
    if (dir.endsWith(u'/'))
        dir.chop(1);
    return QDir::toNativeSeparators(dir + u'/' + file_name);
}

result<std::shared_ptr<text_file>> text_file::open_read(const QString& path, file_mode mode)
{
    std::shared_ptr<text_file> f(new text_file);
    f->mode_ = mode;
    f->file_.setFileName(path);
    if (!f->file_.open(QIODevice::ReadOnly))
        return result<std::shared_ptr<text_file>>::failure(f->file_.errorString());
    return success(f);
}

result<std::shared_ptr<text_file>> text_file::open_write(const QString& path, file_mode mode, bool append)
{
    std::shared_ptr<text_file> f(new text_file);
    f->mode_ = mode;
    f->file_.setFileName(path);
    QIODevice::OpenMode how = QIODevice::WriteOnly;
    // append alone decides this; the mode is not looked at here and matters later, in write.
    how |= append ? QIODevice::Append : QIODevice::Truncate;
    if (!f->file_.open(how))
        return result<std::shared_ptr<text_file>>::failure(f->file_.errorString());
    return success(f);
}

std::optional<QString> text_file::read_line()
{
    // The whole file is read once; later calls move through the buffer and do not see what is
    // added to the file meanwhile.
    if (!loaded_) {
        buffer_ = file_.readAll();
        loaded_ = true;
    }
    if (at_ >= buffer_.size())
        return std::nullopt;
    qsizetype end = at_;
    while (end < buffer_.size() && buffer_.at(end) != '\r' && buffer_.at(end) != '\n')
        ++end;
    const QString line = gbk::decode(buffer_.mid(at_, end - at_));
    // Steps over a single line-end byte. The bytes "a\r\nb" give "a", then an empty line, then
    // "b"; "a\n" gives just "a", because the position is then at the end.
    at_ = end < buffer_.size() ? end + 1 : end;
    return line;
}

QString text_file::read_all()
{
    if (!loaded_) {
        buffer_ = file_.readAll();
        loaded_ = true;
    }
    // Starts where read_line stopped, so lines already read are not returned again; a second call
    // gives an empty text.
    const QString rest = gbk::decode(buffer_.mid(at_));
    at_ = buffer_.size();
    return rest;
}

status text_file::write(const QString& text)
{
    QByteArray bytes = gbk::encode(text);
    // Added after encoding, as bytes, and not when the caller uses write_bytes directly.
    if (mode_ == file_mode::line)
        bytes += "\r\n";
    return write_bytes(bytes);
}

status text_file::write_bytes(const QByteArray& bytes)
{
    if (file_.write(bytes) != bytes.size())
        return fail(file_.errorString());
    return ok_status();
}

void text_file::close()
{
    file_.close();
}

status write_file_atomic(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return fail(f.errorString());
    }
    // The name gets the new content here; a QSaveFile that goes away without a commit discards its
    // temporary file.
    if (!f.commit())
        return fail(f.errorString());
    return ok_status();
}

std::vector<QString> line_mode_lines(const QByteArray& bytes)
{
    // Decoded once, then split: no GBK byte sequence holds a CR or LF byte, so the lines are the same as decoding
    // each line's bytes, and a large result file is read in one pass.
    const QString text = gbk::decode(bytes);
    std::vector<QString> lines;
    qsizetype at = 0;
    // Empty input gives no lines, and a line end at the very end adds no empty line after it.
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        lines.push_back(text.mid(at, end - at));
        at = end < text.size() ? end + 1 : end;
    }
    return lines;
}

#ifdef Q_OS_UNIX

namespace {

QString error_text(int error)
{
    return system_error_text(error);
}

// Meant for a mode already known not to be a regular file's, which would come out as the last,
// general text. A link shows up just in modes from lstat, since stat looks at the target.
QString kind_of(mode_t mode)
{
    if (S_ISLNK(mode))
        return u"符号链接"_s;
    if (S_ISFIFO(mode))
        return u"命名管道"_s;
    if (S_ISDIR(mode))
        return u"文件夹"_s;
    if (S_ISSOCK(mode))
        return u"套接字"_s;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return u"设备"_s;
    return u"特殊文件"_s;
}

QString shown_name(const QString& path)
{
    return QFileInfo(path).fileName();
}

// One write may take fewer bytes than asked, so it goes on from done until the rest is out. A
// signal that interrupts it is no failure. A write that takes nothing ends the loop, which could
// otherwise run forever.
bool write_all(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A new file beside the name, made with O_EXCL so that a name someone else prepared is never opened. Its mode is
// what the umask (or the folder's default ACL) gives a new file, as for every other file the program makes: mkstemp
// would make it 0600, and the readers of a shared folder could not read it.
int create_temporary(const QFileInfo& info, QByteArray& temporary)
{
    // In the same folder, since rename works just within one file system; the leading dot keeps
    // the file out of ordinary listings.
    const QByteArray stem = QFile::encodeName(info.absolutePath()) + "/." + QFile::encodeName(info.fileName()) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Another random name is tried just when this one is taken; any other error would come
        // again. The caller reads the reason from errno.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

// Does not look at what the name stands for: rename puts the new file in place of a link or a pipe
// itself. Unlike write_regular_file it neither keeps the old permissions nor syncs to the disk.
status replace_file_by_name(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    QByteArray temporary;
    const int fd = create_temporary(info, temporary);
    if (fd < 0)
        return fail(u"%1: %2"_s.arg(path, error_text(errno)));
    const bool written = write_all(fd, bytes);
    // Kept now, because close may set errno itself.
    const int write_error = errno;
    // close stands first in the condition so that it runs whether or not the bytes were written.
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.constData());
        return fail(u"%1: %2"_s.arg(path, error_text(written ? errno : write_error)));
    }
    if (::rename(temporary.constData(), name.constData()) != 0) {
        // Kept before unlink, which may change errno.
        const int error = errno;
        ::unlink(temporary.constData());
        return fail(u"%1: %2"_s.arg(path, error_text(error)));
    }
    return ok_status();
}

namespace {

// The reason a file was not written, where the writing words it better than the system's own text (system_error.h)
// does: the folder it goes into, the disk that is full.
QString reason_of(int error)
{
    switch (error) {
        case ENOSPC:
            return u"磁盘空间已满"_s;
        case ENOENT:
            return u"它所在的文件夹不存在"_s;
        case ENOTDIR:
            return u"路径中有一段不是文件夹"_s;
        case ENAMETOOLONG:
            return u"路径太长"_s;
        case EFBIG:
            return u"文件超过了允许的大小"_s;
        case EIO:
            return u"读写磁盘出错"_s;
        default:
            return system_error_text(error);
    }
}

// The mode a new file beside an existing regular file takes: that file's permissions, so that the readers it had
// keep reading it; nothing for a name that is not there yet. A name that is something else is refused.
result<std::optional<mode_t>> mode_to_keep(const QString& path, const QByteArray& name)
{
    using mode_result = result<std::optional<mode_t>>;
    struct stat st
    {
    };
    if (::lstat(name.constData(), &st) != 0) {
        // A missing folder ends up here too; it is reported when the temporary file cannot be
        // made, and that is why reason_of words ENOENT as a missing folder.
        if (errno == ENOENT)
            return success(std::optional<mode_t>());
        return mode_result::failure(u"%1 没能写成：%2"_s.arg(path, reason_of(errno)));
    }
    if (!S_ISREG(st.st_mode))
        return mode_result::failure(u"%1 是%2，不是普通文件，没有写它"_s.arg(path, kind_of(st.st_mode)));
    // Takes the nine permission bits and leaves out the file type and the set-id and sticky bits:
    // 0100640 becomes 0640.
    return success(std::optional<mode_t>(st.st_mode & 0777));
}

// Makes the rename itself last through a crash where the file system allows; a folder that cannot be synced (some
// file systems refuse it) changes nothing of what was written.
void sync_folder(const QFileInfo& info)
{
    const int fd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

status write_regular_file(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    const result<std::optional<mode_t>> kept = mode_to_keep(path, name);
    if (!kept)
        return fail(kept.error());
    QByteArray temporary;
    const int fd = create_temporary(info, temporary);
    if (fd < 0)
        return fail(u"%1 没能写成：%2"_s.arg(path, reason_of(errno)));
    // Holds the first failure. Each later step is skipped once it is set, except close, which must
    // run in any case.
    int error = 0;
    // Set before any byte is written, so the content is not exposed under wider permissions than
    // the old file had. fchmod is not narrowed by the umask, unlike the mode given to open.
    if (kept->has_value() && ::fchmod(fd, **kept) != 0)
        error = errno;
    // write_all can also fail on a write that took nothing and set no errno; cleared here, errno
    // then stays 0 and EIO is reported instead of a stale code.
    errno = 0;
    if (!error && !write_all(fd, bytes))
        error = errno ? errno : EIO;
    // Must come before the rename: otherwise a crash could leave the name on a file whose bytes
    // never reached the disk.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporary.constData(), name.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.constData());
        return fail(u"%1 没能写成：%2"_s.arg(path, reason_of(error)));
    }
    // After the rename, as it is the folder's changed entry that is to be saved.
    sync_folder(info);
    return ok_status();
}

// A name that is not there is a success with missing set, so callers must look at it before they
// take empty bytes for an empty file. When links are followed, a link whose target is gone counts
// as missing too.
result<regular_file_read> read_regular_file(const QString& path, links l)
{
    using read_result = result<regular_file_read>;
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a pipe must not wait for a writer; O_NOFOLLOW: a link is refused, not read through.
    const int fd =
      ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (l == links::refused ? O_NOFOLLOW : 0));
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return success(regular_file_read{ true, {} });
        struct stat st
        {
        };
        // Looks again to give a better reason than the errno: a refused link or a socket fails to
        // open, and the kind says more. lstat is used when links are refused, so that the link
        // itself is named and not its target.
        const int looked = l == links::refused ? ::lstat(name.constData(), &st) : ::stat(name.constData(), &st);
        if (looked == 0 && !S_ISREG(st.st_mode))
            return read_result::failure(u"%1 是%2，不是普通文件"_s.arg(shown_name(path), kind_of(st.st_mode)));
        return read_result::failure(u"%1: %2"_s.arg(shown_name(path), error_text(error)));
    }
    struct stat st
    {
    };
    // Asked of the open descriptor, so the answer holds for the file that will be read even if the
    // name changes meanwhile. A pipe or a folder can be opened for reading and is turned away
    // here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const QString kind = kind_of(st.st_mode);
        ::close(fd);
        return read_result::failure(u"%1 是%2，不是普通文件"_s.arg(shown_name(path), kind));
    }
    QFile f;
    // From here f closes the descriptor; if it does not take it over, it must be closed by hand.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return read_result::failure(u"%1: %2"_s.arg(shown_name(path), f.errorString()));
    }
    regular_file_read out;
    out.bytes = f.readAll();
    return success(out);
}

std::optional<QString> broken_link(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {
    };
    // The order matters: stat runs last, and just for a link, so errno below tells why following
    // that link failed.
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(name.constData(), &st) == 0)
        return std::nullopt;
    if (errno == ELOOP)
        return u"绕成环的符号链接"_s;
    if (errno == ENOENT)
        return u"指向不存在的 %1 的符号链接"_s.arg(QFile::symLinkTarget(path));
    return u"读不出目标的符号链接（%1）"_s.arg(error_text(errno));
}

std::optional<QString> other_than_regular_file(const QString& path)
{
    struct stat st
    {
    };
    // A name that cannot be looked up, for whatever reason, gives nothing, as a regular file does.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return std::nullopt;
    return kind_of(st.st_mode);
}

#else

status replace_file_by_name(const QString& path, const QByteArray& bytes)
{
    return write_file_atomic(path, bytes);
}

status write_regular_file(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    // The link is tested by itself because exists() and isFile() look at its target.
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        return fail(u"%1 不是普通文件，没有写它"_s.arg(path));
    QSaveFile f(path);
    // Without a temporary file in the folder, opening must fail; the fallback would write straight
    // into the old file and could leave it half written.
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return fail(u"%1 没能写成：%2"_s.arg(path, f.errorString()));
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return fail(u"%1 没能写成：%2"_s.arg(path, f.errorString()));
    }
    if (!f.commit())
        return fail(u"%1 没能写成：%2"_s.arg(path, f.errorString()));
    return ok_status();
}

result<regular_file_read> read_regular_file(const QString& path, links l)
{
    QFile f(path);
    if (!f.exists())
        return success(regular_file_read{ true, {} });
    if (!QFileInfo(path).isFile() || (l == links::refused && QFileInfo(path).isSymLink()))
        return result<regular_file_read>::failure(u"%1 不是普通文件"_s.arg(path));
    if (!f.open(QIODevice::ReadOnly))
        return result<regular_file_read>::failure(u"%1: %2"_s.arg(path, f.errorString()));
    return success(regular_file_read{ false, f.readAll() });
}

std::optional<QString> broken_link(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows the link, so it is false for a link whose target is not there.
    if (!info.isSymLink() || info.exists())
        return std::nullopt;
    return u"指向不存在的 %1 的符号链接"_s.arg(info.symLinkTarget());
}

std::optional<QString> other_than_regular_file(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return std::nullopt;
    return info.isDir() ? u"文件夹"_s : u"特殊文件"_s;
}

#endif

} // namespace zr
