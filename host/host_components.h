#pragma once

#include "platform/core/settings_keys.h"
#include "platform/ui/control_base.h"

#include <QString>

#include <optional>
#include <vector>

namespace zr {

class grid;
class library_window;

// The host's wait window: opened at the start and closed at the end of each database action; st_text shows the
// progress text. Opening shows it at once and returns; closing a closed one is harmless.
class wait_window
{
public:
    virtual ~wait_window() = default;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    // st_text: made visible, and its text.
    virtual void show_text() = 0;
    virtual void set_text(const QString& text) = 0;
    virtual void focus() = 0;
};

// The host's splitter bar: moves itself horizontally while dragged, then raises its window's ue_splitmovex.
class uo_splitx : public control
{
    Q_OBJECT

public:
    using control::control;
    QString kind() const override;
    // As when the user drags it to x (layout units).
    virtual void drag_to(int x) = 0;
};

// The host's rights box: five check boxes for rights positions 1 to 5.
class uo_right : public control
{
    Q_OBJECT

public:
    using control::control;
    QString kind() const override;
    // Enables only the positions whose flag in rights (the five rights the user may hand on) is "T".
    virtual void uf_init(const QString& rights) = 0;
    // Shows the first five of ten flags.
    virtual void uf_put_right(const QString& rights) = 0;
    // Exactly ten "T"/"F" characters: the five boxes, then "FFFFF".
    virtual QString uf_get_right() const = 0;
    virtual void set_box(int position, bool on) = 0;
};

// The host's panel of four grids; the library uses none of its behaviour.
class uo_dw_four : public control
{
    Q_OBJECT

public:
    using control::control;
    QString kind() const override;
};

// Functions, windows and user objects of the host that the library calls.
class host_components
{
public:
    virtual ~host_components() = default;

    // Fills sqlca's connection parameters from the settings file's section ("TThisdata" and "Tthisdata" are one).
    virtual int f_main_getdatabase(const std::optional<QString>& inifile, const QString& section) = 0;
    virtual void centerwindowx(library_window& window) = 0;
    virtual void centerwindow(library_window& dialog) = 0;
    // 1 when the user may cut the entry and paste into it.
    virtual int f_right_pd(const QString& user_code, const QString& designer_key, const QString& rights) = 0;
    // Puts the grid's rows into tree order; the row count.
    virtual long f_tree_sort(grid& g,
                             const QString& id_column,
                             const QString& parent_column,
                             const QString& order_column) = 0;

    virtual wait_window& w_wait() = 0;
    // The input dialog: the entered text, or null when cancelled. initial: the text it opens with, all of it selected,
    // so that typing replaces it (empty: an empty box).
    virtual std::optional<QString> w_tool_read_information(const QString& prompt, const QString& initial) = 0;
    // The rights dialog: the complete new rights string, or null when cancelled.
    virtual std::optional<QString> w_tool_right(const QString& rights) = 0;

    // The host's own query windows (w_sql_type, w_sql_creat) and frame (w_main).
    virtual bool host_window_open(const QString& class_name) const = 0;
    virtual void close_host_window(const QString& class_name) = 0;
    // Opens w_sql_type as a sheet of w_main.
    virtual void open_sheet(const QString& class_name) = 0;

    virtual uo_splitx* create_uo_splitx(library_window& window, const QString& name) = 0;
    virtual uo_right* create_uo_right(library_window& window, const QString& name) = 0;
    virtual uo_dw_four* create_uo_dw_four(library_window& window, const QString& name) = 0;

    // A deployment setting of the host's settings file (maker's name, the shared query login, the prober...).
    virtual QString setting(const QString& section, const QString& key, const QString& fallback) const = 0;
    // The same for a key of the settings table, with its default.
    QString setting(setting_name name) const
    {
        const setting_key& k = settings_entry(name);
        return setting(k.section, k.key, k.fallback);
    }
};

} // namespace zr
