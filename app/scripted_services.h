#pragma once

#include "app/host_ui.h"
#include "platform/ui/services.h"

#include <QDateTime>
#include <QJsonArray>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace zr {

// The services a person would answer, scripted by the scenario driver.
class scripted_messages final : public message_service
{
public:
    void show(const QString& title, const QString& text) override;
    // Takes the next scripted answer; a question nobody answered is answered 取消.
    bool confirm(const QString& title, const QString& text) override;
    QJsonArray take();
    void status(const QString& text) override { statuses_.append(text); }
    // The status texts since the last call, in order.
    QJsonArray take_statuses() { return std::exchange(statuses_, QJsonArray()); }
    // The answer to the next question (true: 确定).
    void answer_next(bool yes) { answers_.push_back(yes); }
    void forget_answers() { answers_.clear(); }

private:
    QJsonArray shown_;
    QJsonArray statuses_;
    std::deque<bool> answers_;
};

class scripted_popups final : public popup_service
{
public:
    explicit scripted_popups(std::function<void(const QJsonObject&)> print)
      : print_(std::move(print))
    {
    }
    void popup(library_window& owner, popup_menu& menu, int x, int y) override;
    // The item to choose at the next pop-up; nothing: dismiss it.
    void choose_next(std::optional<QString> item) { next_ = std::move(item); }

private:
    std::function<void(const QJsonObject&)> print_;
    std::optional<QString> next_;
};

// Timers that fall due on the application clock; the driver fires them as it moves the clock or lets time pass.
class scripted_timers final : public timer_service
{
public:
    void start(QObject* owner, int interval_ms, std::function<void()> tick) override;
    void stop(QObject* owner) override;
    bool running(QObject* owner) const override;
    // The earliest due time of a running timer, if any.
    std::optional<QDateTime> next_due() const;
    // Fires every timer due at now (each once per call, earliest first).
    void fire_due(const QDateTime& now);

private:
    struct entry
    {
        QPointer<QObject> owner;
        int interval_ms = 0;
        QDateTime due;
        std::function<void()> tick;
        quint64 generation = 0;
    };
    std::map<QObject*, entry> timers_;
    quint64 generation_ = 0;
};

class scripted_wait final : public wait_window
{
public:
    void open() override;
    void close() override;
    bool is_open() const override { return open_; }
    void show_text() override { text_visible_ = true; }
    void set_text(const QString& text) override;
    void focus() override { ++focused_; }
    QJsonObject take();

private:
    bool open_ = false;
    bool text_visible_ = false;
    QJsonArray texts_;
    int opened_ = 0, closed_ = 0, focused_ = 0;
};

class scripted_host_ui final : public host_ui
{
public:
    wait_window& wait() override { return wait_; }
    std::optional<QString> read_information(const QString& prompt, const QString& initial) override;
    std::optional<QString> right(const QString& rights) override;
    bool gui() const override { return false; }

    scripted_wait& scripted_wait_window() { return wait_; }
    void answer(const QString& dialog_class, std::optional<QString> value);
    // Drops every answer not yet taken.
    void forget_answers() { answers_.clear(); }
    // Records a modal opening (host dialogs and the library's own).
    // The opening of a host dialog; text: the text an input box opens with, recorded when there is one.
    void record_dialog(const QString& dialog_class, const QString& parameter, const QString& text = QString());
    QJsonArray take_dialogs();

private:
    std::optional<QString> next_answer(const QString& dialog_class);
    scripted_wait wait_;
    std::map<QString, std::deque<std::optional<QString>>> answers_;
    QJsonArray dialogs_;
};

} // namespace zr
