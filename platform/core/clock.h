#pragma once

#include <QDateTime>

namespace zr {

// Today's date and the time of day. Scenario runs fix or advance it; on SQLite the database's own
// current time reads it too.
class clock
{
public:
    virtual ~clock() = default;
    virtual QDateTime now() const = 0;
};

class system_clock final : public clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until it is moved.
class fixed_clock final : public clock
{
public:
    explicit fixed_clock(QDateTime at)
      : at_(std::move(at))
    {
    }
    QDateTime now() const override { return at_; }
    void set(const QDateTime& at) { at_ = at; }
    void advance_ms(qint64 ms) { at_ = at_.addMSecs(ms); }

private:
    QDateTime at_;
};

// The clock the whole process reads; the system clock unless another is installed.
const clock& app_clock();
void set_app_clock(const clock* c);

} // namespace zr
