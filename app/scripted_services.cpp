/*
 * Answers in place of a person from what was queued beforehand, and keeps what was shown or asked
 * as JSON. Messages, dialogs and the wait window gather their records until a take call hands them
 * over and starts afresh, while a pop-up is printed at once. Nothing here waits for input, so an
 * answer has to be queued before the call that needs it. Timers tick only inside fire_due, on the
 * thread of its caller.
 */
#include "app/scripted_services.h"

#include "platform/core/clock.h"
#include "platform/ui/dw_control.h"
#include "platform/ui/library_window.h"
#include "platform/ui/popup_menu.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace zr {

void scripted_messages::show(const QString& title, const QString& text)
{
    shown_.append(QJsonObject{ { u"title"_s, title }, { u"text"_s, text } });
}

bool scripted_messages::confirm(const QString& title, const QString& text)
{
    // Answers are used up in the order they were queued: with one true waiting, the first of two
    // questions gets true and the second false.
    const bool yes = !answers_.empty() && answers_.front();
    if (!answers_.empty())
        answers_.pop_front();
    shown_.append(QJsonObject{ { u"title"_s, title },
                               { u"text"_s, text },
                               { u"buttons"_s, QJsonArray{ u"确定"_s, u"取消"_s } },
                               { u"answer"_s, yes ? u"确定"_s : u"取消"_s } });
    return yes;
}

QJsonArray scripted_messages::take()
{
    QJsonArray out;
    std::swap(out, shown_);
    return out;
}

void scripted_popups::popup(library_window& owner, popup_menu& menu, int x, int y)
{
    QJsonArray items;
    for (const popup_menu::item& i : menu.items)
        items.append(QJsonObject{ { u"name"_s, i.name }, { u"text"_s, i.text }, { u"enabled"_s, i.enabled } });
    // The choice is cleared before anything else runs, so it serves this pop-up only and a handler
    // that opens another one does not inherit it. Printing comes before choose, which keeps the
    // pop-up's record ahead of whatever the chosen item prints.
    const std::optional<QString> chosen = std::exchange(next_, std::nullopt);
    print_(QJsonObject{ { u"popup"_s, owner.class_name() },
                        { u"x"_s, x },
                        { u"y"_s, y },
                        { u"items"_s, items },
                        { u"chosen"_s, json_text(chosen) } });
    if (chosen)
        menu.choose(*chosen);
}

void scripted_timers::start(QObject* owner, int interval_ms, std::function<void()> tick)
{
    entry e;
    e.owner = owner;
    // An interval of zero or less becomes 1 ms, so that each firing moves the due time forward.
    e.interval_ms = std::max(1, interval_ms);
    e.due = app_clock().now().addMSecs(e.interval_ms);
    e.tick = std::move(tick);
    // A fresh number for each start lets fire_due tell a restarted timer from the one it was
    // firing. An owner has one entry, so starting again replaces the old schedule.
    e.generation = ++generation_;
    timers_[owner] = std::move(e);
}

void scripted_timers::stop(QObject* owner)
{
    timers_.erase(owner);
}

bool scripted_timers::running(QObject* owner) const
{
    const auto it = timers_.find(owner);
    // The entry of a destroyed owner stays in the map, but its QPointer is null by then, and it
    // counts as not running.
    return it != timers_.end() && it->second.owner;
}

std::optional<QDateTime> scripted_timers::next_due() const
{
    std::optional<QDateTime> best;
    for (const auto& [owner, e] : timers_)
        if (e.owner && (!best || e.due < *best))
            best = e.due;
    return best;
}

void scripted_timers::fire_due(const QDateTime& now)
{
    // The due timers are listed first because a tick may start or stop timers and so change the
    // map during the loop. Equal due times are ordered by owner address.
    std::vector<std::pair<QDateTime, QObject*>> due;
    for (const auto& [owner, e] : timers_)
        if (e.owner && e.due <= now)
            due.emplace_back(e.due, owner);
    std::sort(due.begin(), due.end());
    for (const auto& [when, owner] : due) {
        // An earlier tick in this pass may have stopped this timer or destroyed its owner.
        auto it = timers_.find(owner);
        if (it == timers_.end() || !it->second.owner)
            continue;
        const quint64 generation = it->second.generation;
        it->second.due = it->second.due.addMSecs(it->second.interval_ms);
        // The function is copied because a tick that stops or restarts its own timer destroys the
        // stored one while it is still running.
        auto tick = it->second.tick;
        tick();
        // A handler that restarted its timer keeps the new schedule.
        it = timers_.find(owner);
        // Missed periods are dropped, not made up. With an interval of 100, due at 1000 and now
        // 1350, the timer ticks once, 1100 is still past, and the next due time is 1450. With now
        // 1050 the 1100 stands and the rhythm is kept.
        if (it != timers_.end() && it->second.generation == generation && it->second.due <= now)
            it->second.due = now.addMSecs(it->second.interval_ms);
    }
}

void scripted_wait::open()
{
    open_ = true;
    ++opened_;
}

void scripted_wait::close()
{
    // Closing a window that is not open counts for nothing, whereas each open call is counted.
    if (open_) {
        open_ = false;
        ++closed_;
    }
}

void scripted_wait::set_text(const QString& text)
{
    texts_.append(text);
}

QJsonObject scripted_wait::take()
{
    QJsonObject out{ { u"wait"_s, texts_ }, { u"opened"_s, opened_ }, { u"closed"_s, closed_ } };
    // Only the record is reset, not open_: a window still open here reports opened 0 and closed 1
    // next time if it is then closed.
    texts_ = QJsonArray();
    opened_ = closed_ = 0;
    return out;
}

void scripted_host_ui::answer(const QString& dialog_class, std::optional<QString> value)
{
    answers_[dialog_class].push_back(std::move(value));
}

std::optional<QString> scripted_host_ui::next_answer(const QString& dialog_class)
{
    // Each dialog class has its own queue. A queued nullopt closes one dialog and is used up,
    // while an empty text is a real answer.
    auto& queue = answers_[dialog_class];
    if (queue.empty())
        return std::nullopt; // nobody answers: the dialog is closed
    // Taken apart rather than copied: GCC warns, wrongly, of an uninitialised text in a copy of the optional.
    const bool given = queue.front().has_value();
    QString text = given ? std::move(*queue.front()) : QString();
    queue.pop_front();
    return given ? std::optional<QString>(std::move(text)) : std::nullopt;
}

void scripted_host_ui::record_dialog(const QString& dialog_class, const QString& parameter, const QString& text)
{
    QJsonObject opened{ { u"class"_s, dialog_class }, { u"param"_s, parameter } };
    if (!text.isEmpty())
        opened.insert(u"text"_s, text);
    dialogs_.append(opened);
}

std::optional<QString> scripted_host_ui::read_information(const QString& prompt, const QString& initial)
{
    // Recorded before the answer is looked up, so a dialog nobody answers still shows in the list.
    record_dialog(u"w_tool_read_information"_s, prompt, initial);
    return next_answer(u"w_tool_read_information"_s);
}

std::optional<QString> scripted_host_ui::right(const QString& rights)
{
    record_dialog(u"w_tool_right"_s, rights);
    return next_answer(u"w_tool_right"_s);
}

QJsonArray scripted_host_ui::take_dialogs()
{
    QJsonArray out;
    std::swap(out, dialogs_);
    return out;
}

} // namespace zr
