/*
 * Answers the library's calls for host services out of the shared host_context, and hands dialogs
 * to the UI object and window requests to the window manager. f_main_getdatabase opens no
 * connection; it leaves parameters in the shared sqlca for a later connect. Settings are loaded
 * from disk at each call, so an edited file or a changed inifile takes effect at the next one.
 * tree_order is pure index arithmetic without a grid, and f_tree_sort feeds it column texts and
 * applies the order it returns.
 */
#include "app/stand_in_host.h"

#include "app/user_objects.h"
#include "host/host_context.h"
#include "host/window_manager.h"
#include "platform/core/connection_settings.h"
#include "platform/core/designer_key.h"
#include "platform/core/gbk.h"
#include "platform/core/grid.h"
#include "platform/core/settings_file.h"
#include "platform/core/text_file.h"
#include "platform/ui/library_window.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <map>
#include <numeric>

namespace zr {

// Returns 1 when the file could be loaded and -1 when not, and replaces sqlca.params in both
// cases. The 1 speaks for the file alone: parameters with their refused field set still come back
// with 1.
int stand_in_host::f_main_getdatabase(const std::optional<QString>& inifile, const QString& section)
{
    host_context& h = values_;
    const QString path = text_of(inifile);
    const auto s = settings_file::load(path);
    connection_params p;
    int outcome = 1;
    if (s) {
        p = connection_params_from(s.value(), section);
    } else {
        // Connecting then fails with what is wrong with the file: missing, unreadable, or a pipe or a folder in its
        // place.
        outcome = -1;
        p = unreadable_settings_params(path, section, s.error());
    }
    // Set after the branches because each of them assigns p as a whole and would wipe the name.
    p.application_name = text_of(h.cadre_code);
    h.sqlca.params = p;
    return outcome;
}

void stand_in_host::centerwindowx(library_window& window)
{
    // A sheet is centred in the frame's MDI area, a response window on the frame, a window on its own on the screen;
    // the title bar stays inside what it is centred on.
    QWidget* holder = window.parentWidget() ? window.parentWidget() : &window;
    QRect space;
    if (!holder->isWindow())
        space = holder->parentWidget()->rect();
    else if (QWidget* frame = holder->parentWidget())
        space = frame->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        space = screen->availableGeometry();
    // A top-level window counts with its title bar and border, which frameGeometry includes.
    const QSize size = holder->isWindow() ? holder->frameGeometry().size() : holder->size();
    // With an area of 1000 by 600 at the origin the centre is (499, 299), so a window of 400 by
    // 300 goes to (299, 149).
    QPoint at = space.center() - QPoint(size.width() / 2, size.height() / 2);
    // A window wider than the area would start left of it: 1200 wide in 1000 gives 499 - 600 =
    // -101, which is raised to 0.
    at.setX(std::max(at.x(), space.left()));
    at.setY(std::max(at.y(), space.top()));
    holder->move(at);
}

void stand_in_host::centerwindow(library_window& dialog)
{
    centerwindowx(dialog);
}

// Gives 1 on either of two matches, the signed-in user's code or the key derived from
// cadre_inspector, and 0 otherwise.
int stand_in_host::f_right_pd(const QString& user_code, const QString& designer_key, const QString& rights)
{
    Q_UNUSED(rights);
    const host_context& h = values_;
    // An unset host value or an empty argument never counts as a match, so two blanks do not equal
    // each other.
    if (h.cadre_code && !user_code.isEmpty() && *h.cadre_code == user_code)
        return 1;
    if (h.cadre_inspector && !designer_key.isEmpty() && zr::designer_key(*h.cadre_inspector) == designer_key)
        return 1;
    return 0;
}

// The three vectors run in parallel and must be equally long, since ids.size() bounds the indexing
// of all of them. Each row comes out exactly once, which makes the result a full permutation.
std::vector<long> tree_order(const std::vector<QString>& ids,
                             const std::vector<QString>& parents,
                             const std::vector<QString>& order_keys)
{
    const size_t n = ids.size();
    std::map<QString, size_t> row_of;
    // emplace keeps the first row of a repeated id, so children naming that id hang under its
    // first row.
    for (size_t i = 0; i < n; ++i)
        row_of.emplace(ids[i], i);
    std::vector<std::vector<size_t>> children(n);
    std::vector<size_t> tops, orphans;
    for (size_t i = 0; i < n; ++i) {
        // Tested before the lookup, or the row would become its own child and be taken for part of
        // a loop.
        if (parents[i] == ids[i]) {
            tops.push_back(i);
            continue;
        }
        const auto p = row_of.find(parents[i]);
        if (p == row_of.end())
            orphans.push_back(i);
        else
            children[p->second].push_back(i);
    }
    // Keys compare in GBK order. Together with the stable sorts, rows with equal keys keep their
    // old order.
    auto by_key = [&](size_t a, size_t b) { return gbk::compare(order_keys[a], order_keys[b]) < 0; };
    for (auto& c : children)
        std::stable_sort(c.begin(), c.end(), by_key);
    std::stable_sort(tops.begin(), tops.end(), by_key);
    std::stable_sort(orphans.begin(), orphans.end(), by_key);
    std::vector<char> placed(n, 0);
    std::vector<long> out;
    out.reserve(n);
    // Walks depth first with its own stack, so a deep tree does not deepen the call stack.
    auto walk = [&](size_t start) {
        std::vector<size_t> stack{ start };
        while (!stack.empty()) {
            const size_t r = stack.back();
            stack.pop_back();
            // Ends the walk in a loop of parents, where a row is pushed again after it was placed.
            if (placed[r])
                continue;
            placed[r] = 1;
            out.push_back(long(r) + 1);
            // Pushed in reverse so that the child with the lowest key is popped first, with its
            // whole subtree before the next sibling.
            for (auto it = children[r].rbegin(); it != children[r].rend(); ++it)
                stack.push_back(*it);
        }
    };
    for (size_t t : tops)
        walk(t);
    for (size_t o : orphans)
        walk(o);
    // Whatever is left hangs in a loop of parents.
    std::vector<size_t> rest;
    for (size_t i = 0; i < n; ++i)
        if (!placed[i])
            rest.push_back(i);
    std::stable_sort(rest.begin(), rest.end(), by_key);
    // If rows 1 and 2 name each other as parent, the walk from the lower key places both, and the
    // walk from the other finds it placed and adds nothing.
    for (size_t r : rest)
        walk(r);
    return out;
}

// Returns the number of rows, whether or not their order changed.
long stand_in_host::f_tree_sort(grid& g,
                                const QString& id_column,
                                const QString& parent_column,
                                const QString& order_column)
{
    const long n = g.row_count();
    std::vector<QString> ids, parents, keys;
    for (long r = 1; r <= n; ++r) {
        ids.push_back(g.text(r, id_column));
        parents.push_back(g.text(r, parent_column));
        keys.push_back(g.text(r, order_column));
    }
    g.reorder(tree_order(ids, parents, keys));
    return n;
}

std::optional<QString> stand_in_host::w_tool_read_information(const QString& prompt, const QString& initial)
{
    return ui_.read_information(prompt, initial);
}

std::optional<QString> stand_in_host::w_tool_right(const QString& rights)
{
    return ui_.right(rights);
}

bool stand_in_host::host_window_open(const QString& class_name) const
{
    return values_.windows->find(class_name) != nullptr;
}

void stand_in_host::close_host_window(const QString& class_name)
{
    if (library_window* w = values_.windows->find(class_name))
        values_.windows->close(w);
}

void stand_in_host::open_sheet(const QString& class_name)
{
    values_.windows->open(class_name);
}

uo_splitx* stand_in_host::create_uo_splitx(library_window& window, const QString& name)
{
    return window.add<splitter_bar>(name);
}

uo_right* stand_in_host::create_uo_right(library_window& window, const QString& name)
{
    return window.add<rights_box>(name);
}

uo_dw_four* stand_in_host::create_uo_dw_four(library_window& window, const QString& name)
{
    return window.add<four_grid_panel>(name);
}

// Falls back both when the file cannot be loaded and, through value, with the same fallback for
// the key.
QString stand_in_host::setting(const QString& section, const QString& key, const QString& fallback) const
{
    const auto s = settings_file::load(text_of(values_.inifile));
    return s ? s->value(section, key, fallback) : fallback;
}

} // namespace zr
