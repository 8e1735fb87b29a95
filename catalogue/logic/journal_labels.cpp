/*
 * Turns the codes and raw values of a change log row into the Chinese text people read. Codes are
 * looked up in one table built from catalogue_commands(). The append functions write UTF-8 to the
 * end of the caller's string and clear nothing, so one buffer can serve many rows. The functions
 * that return QString convert to bytes, append and convert back.
 */
#include "catalogue/logic/journal_labels.h"

#include "catalogue/logic/catalogue_commands.h"
#include "catalogue/logic/commands/catalogue_reads.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// One command of the table in UTF-8, so that rows held as bytes are compared and written without a
// conversion each. shown says which of a row's two values append_change prints.
struct command_text
{
    QByteArray code;
    QByteArray label;
    QByteArray what;
    logged_values shown;
};

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// Every code the catalogue's writes put into the log (the command menu's and the bin's), as bytes.
const std::vector<command_text>& commands()
{
    static const std::vector<command_text> list = [] {
        std::vector<command_text> out;
        // Commands without a label are left out, so a lookup of their code finds nothing.
        for (const catalogue_command_names& n : catalogue_commands())
            if (!n.label.isEmpty())
                out.push_back({ utf8(n.code), utf8(n.label), utf8(n.what), n.shown });
        return out;
    }();
    return list;
}

// The pointer goes into the static list, which does not change once built, so it stays valid; null
// for an unknown code.
const command_text* command_of(QByteArrayView code)
{
    for (const command_text& c : commands())
        if (QByteArrayView(c.code) == code)
            return &c;
    return nullptr;
}

const QByteArray root_id = QByteArrayLiteral("\\root");

// A change taken back is coded "undo_" and the code of the command whose change it took back.
const command_text* undone_of(QByteArrayView code)
{
    static const QByteArray prefix = QByteArrayLiteral("undo_");
    // "undo_rename" gives the entry of "rename"; null for "undo" alone, which lacks the
    // underscore, and for an unknown code after the prefix.
    return code.startsWith(prefix) ? command_of(code.sliced(prefix.size())) : nullptr;
}

void add(std::string& out, QByteArrayView bytes)
{
    out.append(bytes.data(), size_t(bytes.size()));
}

// An empty value is said, so that "→" never stands beside nothing.
void append_value(std::string& out, QByteArrayView v, QByteArrayView root_label)
{
    static const QByteArray empty = utf8(u"（空）"_s);
    if (v.isEmpty())
        add(out, empty);
    else
        add(out, v == QByteArrayView(root_id) ? root_label : v);
}

void append_both(std::string& out, const log_bytes& r, QByteArrayView root_label)
{
    static const QByteArray arrow = utf8(u" → "_s);
    append_value(out, r.before, root_label);
    add(out, arrow);
    append_value(out, r.after, root_label);
}

QString text_of(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

void append_command_label(std::string& out, QByteArrayView command)
{
    // Known undo codes share the label of the plain "undo" command; which command was taken back
    // is told by append_change.
    if (undone_of(command))
        command = QByteArrayLiteral("undo");
    const command_text* c = command_of(command);
    add(out, c ? QByteArrayView(c->label) : command);
}

void append_entry(std::string& out, QByteArrayView entry, QByteArrayView root_label)
{
    add(out, entry == QByteArrayView(root_id) ? root_label : entry);
}

void append_change(std::string& out, const log_bytes& r, QByteArrayView root_label)
{
    if (const command_text* undone = undone_of(r.command)) {
        // "重命名：名称 B → A"; the reverse of a delete or a creation has one value, which is said alone.
        static const QByteArray colon = utf8(u"："_s);
        add(out, undone->label);
        add(out, colon);
        add(out, undone->what);
        out.push_back(' ');
        if (!r.before.isEmpty() && !r.after.isEmpty())
            append_both(out, r, root_label);
        else
            append_value(out, r.before.isEmpty() ? r.after : r.before, root_label);
        return;
    }
    const command_text* c = command_of(r.command);
    // Nothing tells what the values of an unknown code are, so both are shown without a name.
    if (!c) {
        append_both(out, r, root_label);
        return;
    }
    // Here after is printed first and both values stand as they are: after 2 and before "A, B"
    // read "永久删除 2 项：A, B".
    if (c->shown == logged_values::emptied) {
        static const QByteArray destroyed = utf8(u"永久删除 "_s);
        static const QByteArray entries = utf8(u" 项："_s);
        add(out, destroyed);
        add(out, r.after);
        add(out, entries);
        add(out, r.before);
        return;
    }
    add(out, c->what);
    out.push_back(' ');
    // emptied has returned above; a value other than both and after_only prints before.
    if (c->shown == logged_values::both)
        append_both(out, r, root_label);
    else
        append_value(out, c->shown == logged_values::after_only ? r.after : r.before, root_label);
}

QString log_command_label(const QString& code)
{
    std::string out;
    append_command_label(out, code.toUtf8());
    return text_of(out);
}

log_text log_row_text(const log_row& r, const QString& root_label)
{
    // These arrays own the bytes that the views given to the append functions point into, so they
    // must live until the last append.
    const QByteArray command = r.command.toUtf8();
    const QByteArray entry = r.entry.toUtf8();
    const QByteArray before = r.before.toUtf8();
    const QByteArray after = r.after.toUtf8();
    const QByteArray root = root_label.toUtf8();
    log_text shown;
    std::string out;
    append_command_label(out, command);
    shown.command = text_of(out);
    out.clear();
    append_entry(out, entry, root);
    shown.entry = text_of(out);
    out.clear();
    append_change(out, { command, entry, before, after }, root);
    shown.change = text_of(out);
    return shown;
}

QString log_root_label(transaction& t)
{
    const std::optional<QVariant> name = organisation_name(t);
    const QString text = name ? name->toString() : QString();
    return text.isEmpty() ? u"VORDEN"_s : text;
}

} // namespace zr
