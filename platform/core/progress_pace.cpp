/*
 * Thins a job's reported steps into texts for a callback: start() arms the count so that the first
 * step() reaches look(), which asks the clock and hands the step to show(), and finish() shows a
 * last step that look() held back.
 */
#include "platform/core/progress_pace.h"

#include "platform/core/clock.h"

#include <utility>

namespace zr {

progress_pace::progress_pace(show_text show, int interval_ms, int steps_between_looks)
  : show_(std::move(show))
  , interval_ms_(interval_ms)
  , steps_between_looks_(steps_between_looks < 1 ? 1 : steps_between_looks)
{
}

void progress_pace::start(long total)
{
    prefix_ = QString::number(total) + u':';
    reached_ = shown_ = 0;
    until_look_ = 1;
    any_shown_ = false;
}

void progress_pace::look(long reached)
{
    // Reset before the clock is asked, so a look that shows nothing also waits the full count:
    // with 64, steps 1, 65 and 129 look.
    until_look_ = steps_between_looks_;
    const qint64 now = app_clock().now().toMSecsSinceEpoch();
    // A clock set back counts as the interval having passed: the texts never stop for it.
    if (any_shown_ && now >= shown_at_ && now - shown_at_ < interval_ms_)
        return;
    shown_at_ = now;
    show(reached);
}

void progress_pace::finish()
{
    if (reached_ > 0 && (!any_shown_ || shown_ != reached_))
        show(reached_);
    until_look_ = 1;
}

void progress_pace::show(long reached)
{
    text_ = prefix_ + QString::number(reached);
    shown_ = reached;
    any_shown_ = true;
    show_(text_);
}

} // namespace zr
