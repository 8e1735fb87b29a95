// `vorden log [--since DATE] [--json]`: the catalogue's change log, newest first, as lines of tab-separated fields
// in Chinese (time, user, command, entry, what changed) or as one JSON document of the stored values; 0 when it was
// read, otherwise the error is printed.
#include "catalogue/logic/journal_labels.h"
#include "catalogue/logic/journal_log.h"
#include "catalogue/logic/journal_pages.h"
#include "catalogue/logic/journal_statements.h"
#include "catalogue/windows/register_catalogue.h"
#include "host/host_commands.h"
#include "host/host_components.h"
#include "platform/core/json_text.h"
#include "platform/core/settings_keys.h"
#include "platform/core/sql_dialect.h"

#include <cstdio>
#include <string>
#include <utility>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// DATE is "yyyy-MM-dd" (from midnight) or "yyyy-MM-dd HH:mm:ss", in the server's time as the log keeps it: its
// wall clock, never read in the client's zone, so that an hour in the client's daylight-saving gap is a time too.
QDateTime since_value(const QString& text)
{
    if (text.size() != 10 && text.size() != 19)
        return {};
    return wall_clock_value(text);
}

// A cell's UTF-8 bytes; the rare cell that is no text is made one in scratch.
QByteArrayView bytes_of(const raw_cell& c, QByteArray& scratch)
{
    if (c.type == raw_cell::kind::text)
        return QByteArrayView(c.data, qsizetype(c.size));
    scratch = c.type == raw_cell::kind::null ? QByteArray() : c.value().toString().toUtf8();
    return scratch;
}

void add(std::string& out, QByteArrayView bytes)
{
    out.append(bytes.data(), size_t(bytes.size()));
}

// One line appended to out: time, user, command, entry and what changed, tab-separated, made from the cells' bytes.
void append_line(const raw_cell* c, QByteArrayView root_label, std::string& out)
{
    using col = journal_sql::log_col;
    QByteArray scratch[int(col::count)];
    const auto cell = [&](col k) { return bytes_of(c[int(k)], scratch[int(k)]); };
    add(out, cell(col::time));
    out.push_back('\t');
    add(out, cell(col::user));
    out.push_back('\t');
    append_command_label(out, cell(col::command));
    out.push_back('\t');
    append_entry(out, cell(col::entry), root_label);
    out.push_back('\t');
    append_change(out, { cell(col::command), cell(col::entry), cell(col::before), cell(col::after) }, root_label);
    out.push_back('\n');
}

// One row of the JSON document, appended to out from the cells' bytes: the stored values as the log keeps them and
// the command's Chinese name, the names in the order QJsonObject keeps them.
void append_json_row(const raw_cell* c, std::string& out, std::string& label)
{
    using col = journal_sql::log_col;
    QByteArray scratch[int(col::count)];
    const auto cell = [&](col k) { return bytes_of(c[int(k)], scratch[int(k)]); };
    label.clear();
    append_command_label(label, cell(col::command));
    const std::pair<const char*, QByteArrayView> fields[] = {
        { "{\"command\":", cell(col::command) },
        { ",\"entry\":", cell(col::entry) },
        { ",\"label\":", QByteArrayView(label.data(), qsizetype(label.size())) },
        { ",\"new\":", cell(col::after) },
        { ",\"old\":", cell(col::before) },
        { ",\"time\":", cell(col::time) },
        { ",\"user\":", cell(col::user) },
    };
    for (const auto& [name, value] : fields) {
        out.append(name);
        append_json_string(out, value);
    }
    out.push_back('}');
}

// Lines go out in blocks of about this many bytes.
constexpr size_t output_block = 1 << 16;

void write_out(std::string& out)
{
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
}

// Rows read and printed at a time: the memory stays that of one chunk however long the log is.
constexpr long rows_per_chunk = 10000;

int run_log_command(host_context& h, const QStringList& arguments, const QStringList& flags)
{
    const bool since_given = flags.contains(u"since"_s);
    if (since_given != (arguments.size() == 1)) {
        print_command_message(since_given ? u"--since 后面缺少日期 DATE"_s
                                          : u"多余的参数 '%1'"_s.arg(arguments.value(0)));
        return 2;
    }
    QDateTime since;
    if (since_given) {
        since = since_value(arguments.at(0));
        if (!since.isValid()) {
            print_command_message(u"'%1' 不是日期（应为 yyyy-mm-dd 或 yyyy-mm-dd hh:mm:ss）"_s.arg(arguments.at(0)));
            return 2;
        }
    }
    h.host().f_main_getdatabase(h.inifile, system_database_section);
    if (h.sqlca.connect() != 0) {
        print_command_message(u"没能与数据库联接上！"_s + h.sqlca.sqlerrtext);
        return 1;
    }
    const bool json = flags.contains(u"json"_s);
    const QByteArray root_label = json ? QByteArray() : log_root_label(h.sqlca).toUtf8();
    // The document is written as it goes: its opening with the first row, the rows with commas between them, its
    // end once every row was read. A log that could not be read prints nothing, one that failed midway no end.
    bool opened = false;
    std::string lines;
    lines.reserve(output_block + 4096);
    std::string label;
    const auto rows = for_each_log_cells(h.sqlca, { since, QString() }, rows_per_chunk, [&](const raw_cell* c) {
        if (json) {
            lines.append(std::exchange(opened, true) ? "," : "{\"log\":[");
            append_json_row(c, lines, label);
        } else {
            append_line(c, root_label, lines);
        }
        if (lines.size() >= output_block)
            write_out(lines);
    });
    write_out(lines);
    (void)h.sqlca.rollback();
    (void)h.sqlca.disconnect();
    if (!rows) {
        print_command_message(rows.error());
        return 1;
    }
    if (json)
        std::fputs(opened ? "]}\n" : "{\"log\":[]}\n", stdout);
    return 0;
}

} // namespace

host_command log_command()
{
    host_command c;
    c.name = u"log"_s;
    c.usage = u"vorden log [--since DATE] [--json]"_s;
    c.max_arguments = 1;
    c.flags = { u"since"_s, u"json"_s };
    c.run = run_log_command;
    c.summary = u"列出决策目录的修改记录，最新的在前，每条一行，字段以制表符分开"_s;
    c.flags_help = { { u"since"_s,
                       { u"DATE"_s, u"只列出 DATE（yyyy-mm-dd 或 \"yyyy-mm-dd hh:mm:ss\"，服务器时间）以后的记录"_s } },
                     { u"json"_s, { {}, u"以 JSON 输出"_s } } };
    return c;
}

} // namespace zr
