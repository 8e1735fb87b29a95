/*
 * Reads and writes GBK text files and replaces whole files in one step. An opened file is shared
 * through a pointer, and a failed open gives the system's error text instead. The first read loads
 * the rest of the file into a buffer, and read_line() and read_all() then move one common position
 * through it, so they can be mixed.
 */
#include "platform/text_file.h"

#include "platform/gbk.h"

#include <QDir>
#include <QSaveFile>

namespace zr {

QString join_path(const QString& directory, const QString& file_name)
{
    if (directory.isEmpty())
        return file_name;
    QString dir = QDir::fromNativeSeparators(directory);
    // Without this a trailing slash would be doubled. The root still works: "/" becomes empty, and
    // the slash added below gives "/name".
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
    how |= append ? QIODevice::Append : QIODevice::Truncate;
    if (!f->file_.open(how))
        return result<std::shared_ptr<text_file>>::failure(f->file_.errorString());
    return success(f);
}

std::optional<QString> text_file::read_line()
{
    if (!loaded_) {
        buffer_ = file_.readAll();
        loaded_ = true;
    }
    if (at_ >= buffer_.size())
        return std::nullopt;
    qsizetype end = at_;
    // The scan runs on the raw bytes: the second byte of a GBK pair is 0x40 or higher, so it can't
    // be taken for a line end.
    while (end < buffer_.size() && buffer_.at(end) != '\r' && buffer_.at(end) != '\n')
        ++end;
    const QString line = gbk::decode(buffer_.mid(at_, end - at_));
    at_ = end < buffer_.size() ? end + 1 : end;
    return line;
}

QString text_file::read_all()
{
    if (!loaded_) {
        buffer_ = file_.readAll();
        loaded_ = true;
    }
    const QString rest = gbk::decode(buffer_.mid(at_));
    at_ = buffer_.size();
    return rest;
}

status text_file::write(const QString& text)
{
    QByteArray bytes = gbk::encode(text);
    // The line end is added after encoding and only in line mode; in other modes the text goes out
    // as it is.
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
    // QSaveFile writes to a temporary file and puts it in place of path only in commit(), so a
    // failure before that leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return fail(f.errorString());
    }
    if (!f.commit())
        return fail(f.errorString());
    return ok_status();
}

} // namespace zr
