#include "network/logic/run_lock.h"

#include "platform/core/text_file.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace zr {

const char* const run_lock_name = "PING.LCK";

run_lock::~run_lock()
{
    release();
}

#ifdef Q_OS_UNIX

run_lock::outcome run_lock::try_lock(const QString& dirname)
{
    release();
    error_.clear();
    const QString path = join_path(dirname, QString::fromLatin1(run_lock_name));
    const QByteArray name = QFile::encodeName(path);
    // flock locks belong to the open file, so two windows of one process exclude each other as two processes do. A
    // new lock file takes the mode the umask gives, as the run's other files do.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        error_ = u"%1: %2"_s.arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return outcome::failed;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error_ = u"%1 不是普通文件"_s.arg(path);
        return outcome::failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return outcome::busy;
        error_ = u"%1: %2"_s.arg(path, QString::fromLocal8Bit(std::strerror(error)));
        return outcome::failed;
    }
    fd_ = fd;
    return outcome::held;
}

void run_lock::release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

#else

run_lock::outcome run_lock::try_lock(const QString&)
{
    error_ = u"这个系统上没有实现测试锁"_s;
    return outcome::failed;
}

void run_lock::release() {}

#endif

} // namespace zr
