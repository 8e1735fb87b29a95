#pragma once

#include "platform/ui/services.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

namespace zr {

class qt_message_service final : public message_service
{
public:
    void show(const QString& title, const QString& text) override;
    bool confirm(const QString& title, const QString& text) override;
    void status(const QString& text) override;
};

// Where the GUI shows the status texts: the frame sets its status bar while it lives and unsets it (an empty
// function) when it goes.
void set_status_line(std::function<void(const QString&)> line);

class qt_popup_service final : public popup_service
{
public:
    void popup(library_window& owner, popup_menu& menu, int x, int y) override;
};

class qt_timer_service final : public timer_service
{
public:
    void start(QObject* owner, int interval_ms, std::function<void()> tick) override;
    void stop(QObject* owner) override;
    bool running(QObject* owner) const override;

private:
    QHash<QObject*, QPointer<QTimer>> timers_;
};

} // namespace zr
