#pragma once

#include <QString>

#include <functional>

namespace zr {

// The progress texts a long job shows, "total:step", at most once per interval on the application clock: the first step
// at once, then the step reached when the interval has passed, and the last step reached when the job ends. A step
// costs a count; the clock is read every few steps only, so that a job of millions of steps barely notices it.
class progress_pace
{
public:
    using show_text = std::function<void(const QString& text)>;

    explicit progress_pace(show_text show, int interval_ms = 100, int steps_between_looks = 64);

    // A new job of total steps: nothing of the one before is shown any more.
    void start(long total);
    // The step reached.
    void step(long reached)
    {
        reached_ = reached;
        if (--until_look_ <= 0)
            look(reached);
    }
    // The job has ended: the last step reached is shown, unless it is on show already.
    void finish();

private:
    void look(long reached);
    void show(long reached);

    show_text show_;
    int interval_ms_;
    int steps_between_looks_;
    QString prefix_; // "total:"
    QString text_;
    long reached_ = 0;
    long shown_ = 0;
    int until_look_ = 1;
    bool any_shown_ = false;
    qint64 shown_at_ = 0;
};

} // namespace zr
