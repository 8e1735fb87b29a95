/*
 * Opens, shows and closes windows by class name, and runs response windows to their result.
 * Windows opened by class are held in open_ through weak pointers until close() drops them and
 * schedules their deletion; response windows never enter that list, which is how close() tells
 * that it must not delete them. close() marks a window first, and lookups skip marked ones.
 */
#include "app/app_window_manager.h"

#include "app/kept_frame.h"
#include "app/response_dialog.h"
#include "app/sheet.h"
#include "platform/ui/library_window.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace zr {

library_window* app_window_manager::find(const QString& class_name) const
{
    for (const auto& w : open_)
        if (w && !w->is_closing() && w->class_name() == class_name)
            return w;
    return nullptr;
}

std::vector<library_window*> app_window_manager::open_windows() const
{
    std::vector<library_window*> out;
    for (const auto& w : open_)
        if (w && !w->is_closing())
            out.push_back(w);
    return out;
}

void app_window_manager::show(library_window* window)
{
    if (!area_ || window->is_response()) {
        window->show();
        return;
    }
    auto* s = new sheet(window);
    area_->addSubWindow(s);
    s->place_at_normal_geometry();
    if (window->opens_maximised())
        s->showMaximized();
    else
        s->show();
    area_->setActiveSubWindow(s);
}

sheet* app_window_manager::sheet_of(const library_window* window) const
{
    return window ? qobject_cast<sheet*>(window->parentWidget()) : nullptr;
}

std::vector<sheet*> app_window_manager::sheets() const
{
    std::vector<sheet*> out;
    for (library_window* w : open_windows())
        if (sheet* s = sheet_of(w))
            out.push_back(s);
    return out;
}

library_window* app_window_manager::open(const QString& class_name)
{
    if (library_window* existing = find(class_name)) {
        if (sheet* s = sheet_of(existing)) {
            if (s->isMinimized())
                s->showNormal();
            area_->setActiveSubWindow(s);
        }
        existing->raise();
        return existing;
    }
    std::unique_ptr<library_window> made = registry_.make(class_name, host_);
    if (!made)
        return nullptr;
    if (made->is_response() && area_ && !run_response_actions) {
        // A response window opened by class name runs modally over the frame.
        open_response(std::move(made), QString());
        // Null, because the window has already closed by the time the dialog returns.
        return nullptr;
    }
    library_window* w = made.release();
    QObject::connect(w, &library_window::close_requested, w, [this](library_window* which) { close(which); });
    // Listed before on_open() runs, so code there can already find the window or close it.
    open_.push_back(w);
    show(w);
    w->on_open();
    // on_open() may have closed the window, whose deletion is deferred, so w can still be asked.
    if (w->is_closing())
        return nullptr;
    // Where it opened (a window may centre itself as it opens), for the frame's 恢复默认窗口状态.
    if (sheet* s = sheet_of(w))
        s->setProperty(first_place_property, s->normal_geometry());
    restore_window(*w);
    return w;
}

bool app_window_manager::forget(library_window* window)
{
    // Tested before the erase, which also drops pointers whose windows are already gone.
    const bool owned = std::find(open_.begin(), open_.end(), window) != open_.end();
    std::erase_if(open_, [window](const QPointer<library_window>& w) { return !w || w == window; });
    return owned;
}

void app_window_manager::hand_on_from(sheet* closing)
{
    if (!area_ || !closing || area_->activeSubWindow() != closing)
        return;
    // Activated before the closing sheet goes: the area would otherwise hand the focus on in opening order, and raise
    // the first sheet opened (a maximised catalogue) over all the others.
    const QList<QMdiSubWindow*> stacked = area_->subWindowList(QMdiArea::StackingOrder);
    // Stacking order runs from bottom to top. With A, a minimised B and the closing C, the walk
    // starts at B, skips it and activates A; a sheet not in the list gives -2 and no pass.
    for (qsizetype i = stacked.indexOf(closing) - 1; i >= 0; --i)
        if (stacked.at(i)->isVisible() && !stacked.at(i)->isMinimized()) {
            area_->setActiveSubWindow(stacked.at(i));
            return;
        }
}

void app_window_manager::close(library_window* window)
{
    if (!window || window->is_closing())
        return;
    // Set first, so that a nested close() from on_close() returns at once.
    window->mark_closing();
    keep_window(*window);
    window->on_close();
    const bool owned = forget(window);
    // Done before hide(), while the closing sheet can still be the active one.
    hand_on_from(sheet_of(window));
    window->hide();
    if (!owned)
        return; // a response window: its opener destroys it
    // Deleting the sheet deletes the window as its child. Deletion waits for the event loop
    // because close() can run inside the window's own close_requested signal.
    QWidget* holder = window->parentWidget();
    if (qobject_cast<QMdiSubWindow*>(holder))
        holder->deleteLater();
    else
        window->deleteLater();
}

std::optional<QString> app_window_manager::open_response(std::unique_ptr<library_window> window,
                                                         const QString& parameter)
{
    window->set_response(true);
    window->parameter = parameter;
    library_window* w = window.get();
    QObject::connect(w, &library_window::close_requested, w, [this](library_window* which) { close(which); });
    if (run_response_actions) {
        w->show();
        w->on_open();
        if (!w->is_closing()) {
            restore_window(*w);
            run_response_actions(*w);
        }
        if (!w->is_closing())
            close(w); // a dialog left open at the end of its actions counts as closed
        return w->result();
    }
    response_dialog dialog(*w, area_ ? area_->window() : nullptr);
    window.release();
    // Slots run in connection order: close() first, then accept() ends exec().
    QObject::connect(w, &library_window::close_requested, &dialog, &QDialog::accept);
    w->on_open();
    if (!w->is_closing()) {
        restore_window(*w);
        dialog.exec();
    }
    // Covers a dialog dismissed without close_requested; otherwise the closing mark makes it a
    // no-op.
    close(w);
    return w->result();
}

} // namespace zr
