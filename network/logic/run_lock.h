#pragma once

#include "platform/core/result.h"

#include <QString>

namespace zr {

// The lock file of a data directory ("PING.LCK"): a monitor holds an operating-system lock on it for the whole of a
// run, so that only one run at a time uses the directory's files, whatever process or window starts it.
extern const char* const run_lock_name;

// An exclusive lock on a data directory's lock file, held until the object goes away or release() is called. The
// system drops it when the process ends, so a monitor that crashed never leaves the directory locked.
class run_lock
{
public:
    enum class outcome {
        held,  // this object holds the lock now
        busy,  // another monitor holds it: a run is in progress
        failed // the lock file cannot be used (see error())
    };

    run_lock() = default;
    ~run_lock();
    run_lock(const run_lock&) = delete;
    run_lock& operator=(const run_lock&) = delete;

    // Tries to take the lock without waiting. A name that holds anything but a regular file (a link, a pipe, a
    // folder) is not used: failed, with the reason.
    outcome try_lock(const QString& dirname);
    void release();
    bool held() const { return fd_ >= 0; }
    const QString& error() const { return error_; }

private:
    int fd_ = -1;
    QString error_;
};

} // namespace zr
