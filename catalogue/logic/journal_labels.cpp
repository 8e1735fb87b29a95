#include "catalogue/logic/journal_labels.h"

#include "catalogue/logic/catalogue_names.h"
#include "catalogue/logic/commands/catalogue_reads.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// What the two values of a command's row are: the word before them, and whether the row has the value before
// ("原" → "新"), the value after only, or both.
enum class values { both, after_only, before_only, emptied };

struct command_text
{
    QString code;
    QString label;
    QString what;
    values shown;
};

// Every code the catalogue's writes put into the log (the command menu's and the bin's).
const std::vector<command_text>& commands()
{
    static const std::vector<command_text> list = {
        { u"rename"_s, u"重命名"_s, u"名称"_s, values::both },
        { u"rights"_s, u"修改权限"_s, u"权限"_s, values::both },
        { u"delete"_s, u"删除"_s, u"原上级目录"_s, values::before_only },
        { u"paste"_s, u"粘贴"_s, u"上级目录"_s, values::both },
        { u"create_dir"_s, u"创建决策夹"_s, u"上级目录"_s, values::after_only },
        { u"create_menu"_s, u"创建任务菜单"_s, u"上级目录"_s, values::after_only },
        { u"move_up"_s, u"上移"_s, u"次序"_s, values::both },
        { u"move_down"_s, u"下移"_s, u"次序"_s, values::both },
        { u"restore"_s, u"还原"_s, u"上级目录"_s, values::after_only },
        { u"empty"_s, u"清空"_s, QString(), values::emptied },
    };
    return list;
}

const command_text* command_of(const QString& code)
{
    for (const command_text& c : commands())
        if (c.code == code)
            return &c;
    return nullptr;
}

// An empty value is said, so that "→" never stands beside nothing.
QString shown_value(const QString& v, const QString& root_label)
{
    if (v.isEmpty())
        return u"（空）"_s;
    return v == root_sql_id() ? root_label : v;
}

QString change_text(const command_text* c, const log_row& r, const QString& root_label)
{
    const QString before = shown_value(r.before, root_label);
    const QString after = shown_value(r.after, root_label);
    if (!c)
        return before + u" → "_s + after;
    switch (c->shown) {
        case values::both:
            return c->what + u' ' + before + u" → "_s + after;
        case values::after_only:
            return c->what + u' ' + after;
        case values::before_only:
            return c->what + u' ' + before;
        case values::emptied:
            return u"永久删除 %1 项：%2"_s.arg(r.after, r.before);
    }
    return {};
}

} // namespace

QString log_command_label(const QString& code)
{
    const command_text* c = command_of(code);
    return c ? c->label : code;
}

log_text log_row_text(const log_row& r, const QString& root_label)
{
    const command_text* c = command_of(r.command);
    return { c ? c->label : r.command,
             r.entry == root_sql_id() ? root_label : r.entry,
             change_text(c, r, root_label) };
}

QString log_root_label(transaction& t)
{
    const std::optional<QVariant> name = organisation_name(t);
    const QString text = name ? name->toString() : QString();
    return text.isEmpty() ? u"VORDEN"_s : text;
}

} // namespace zr
