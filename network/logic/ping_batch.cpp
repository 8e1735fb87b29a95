/*
 * Writes the batch text of a ping run and reads such a batch back into a plan. Both directions
 * judge addresses through is_plain_address, which rests on address_refusal, so an address the
 * writer lets through is one the reader accepts. The writer leaves out a bad address and goes on,
 * while the reader gives up at the first line it cannot take. Text is encoded to GBK on the way
 * out and decoded from it on the way in.
 */
#include "network/logic/ping_batch.h"

#include "platform/core/gbk.h"
#include "platform/core/text_file.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>

using namespace Qt::StringLiterals;

namespace zr {

const char* const ping_batch_name = "PING.BAT";
const char* const ping_result_name = "PING_JG.TXT";
const char* const marker_name = "WAIT.TXT";
const char* const idle_copy_name = "WAIT1.TXT";

namespace {

QString in_dir(const QString& dirname, const char* name)
{
    return join_path(dirname, QString::fromLatin1(name));
}

bool is_address_char(QChar c)
{
    // The ranges are ASCII only; QChar's own letter and digit tests would also admit Chinese
    // characters and full-width digits.
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.' || u == u'-' ||
           u == u':';
}

std::optional<batch_copy_line> split_copy(const QString& rest, const std::function<bool(const QString&)>& is_file)
{
    const QStringList parts = rest.split(u' ');
    // With a single space only one split is possible, so it is taken without asking is_file, and
    // the source need not exist.
    if (parts.size() == 2 && !parts[0].isEmpty() && !parts[1].isEmpty())
        return batch_copy_line{ parts[0], parts[1] };
    std::optional<batch_copy_line> found;
    // Each space is tried as the boundary. In "/my data/WAIT1.TXT /my data/WAIT.TXT" the sources
    // tried are "/my", "/my data/WAIT1.TXT" and "/my data/WAIT1.TXT /my"; normally only the second
    // is a file. A leading space ends the loop at once, and the line is refused.
    for (qsizetype at = rest.indexOf(u' '); at > 0; at = rest.indexOf(u' ', at + 1)) {
        const QString source = rest.left(at);
        const QString target = rest.mid(at + 1);
        if (target.isEmpty() || !is_file(source))
            continue;
        // Two splits whose sources both exist leave the target uncertain, so neither is chosen.
        if (found)
            return std::nullopt;
        found = batch_copy_line{ source, target };
    }
    return found;
}

bool is_link_local_v6(const QString& host)
{
    in6_addr a{};
    // inet_pton takes no zone id, so the caller passes only the part before the percent sign.
    if (::inet_pton(AF_INET6, host.toLatin1().constData(), &a) != 1)
        return false;
    // The range is fe80::/10, so only the top two bits of the second byte count: febf::1 is
    // link-local, fec0::1 is not.
    return a.s6_addr[0] == 0xfe && (a.s6_addr[1] & 0xc0) == 0x80;
}

} // namespace

QString address_refusal(const QString& address)
{
    if (address.isEmpty())
        return u"地址为空"_s;
    // This needs a test of its own, because the character check below allows "-" anywhere.
    if (address.startsWith(u'-'))
        return u"地址不能以“-”开头，ping 会把它当作选项"_s;
    if (std::all_of(address.begin(), address.end(), is_address_char))
        return {};
    const qsizetype percent = address.indexOf(u'%');
    if (percent > 0 && is_link_local_v6(address.left(percent))) {
        return u"链路本地地址的区域标识“%1”不能写进批处理文件：批处理里“%”是变量的开始，ping 收不到原样的地址"_s.arg(
          address.mid(percent));
    }
    return u"地址只能由字母、数字、“.”、“-”和“:”组成"_s;
}

bool is_plain_address(const QString& address)
{
    return address_refusal(address).isEmpty();
}

ping_batch_text ping_batch(const std::vector<QString>& addresses, const QString& dirname)
{
    ping_batch_text batch;
    const QString result_path = in_dir(dirname, ping_result_name);
    bool first = true;
    for (const QString& address : addresses) {
        const bool plain = is_plain_address(address);
        // Recorded before the skip, so that written keeps one entry per address at the same index.
        batch.written.push_back(plain);
        if (!plain)
            continue;
        // The first line written truncates the result file, not the first address given: if
        // address 1 is refused, address 2 gets ">".
        const QString redirect = first ? u">"_s : u">>"_s;
        batch.bytes += gbk::encode(u"PING "_s + address + u' ' + redirect + result_path) + "\r\n";
        first = false;
    }
    batch.bytes += gbk::encode(u"copy "_s + in_dir(dirname, idle_copy_name) + u' ' + in_dir(dirname, marker_name));
    return batch;
}

result<batch_plan> parse_ping_batch(const QByteArray& bytes, const std::function<bool(const QString&)>& is_file)
{
    static const QRegularExpression ping_form(u"^PING ([^ ]+) (>>?)(.+)$"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression copy_form(u"^copy (.+)$"_s, QRegularExpression::CaseInsensitiveOption);
    batch_plan plan;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty())
            continue;
        const QString line = gbk::decode(raw);
        auto refuse = [&](const QString& why) {
            return result<batch_plan>::failure(u"第 %1 行%2：%3"_s.arg(i + 1).arg(why, line));
        };
        if (const auto m = ping_form.match(line); m.hasMatch()) {
            // Once a copy line has been read, a later PING line refuses the batch, since the plan
            // keeps the two kinds in separate lists and would lose their order.
            if (!plan.copies.empty())
                return refuse(u"在复制行之后"_s);
            if (!is_plain_address(m.captured(1)))
                return refuse(u"测试的不是简单的主机名或地址"_s);
            plan.pings.push_back({ m.captured(1), m.captured(3), m.captured(2) == u">>"_s });
        } else if (const auto c = copy_form.match(line); c.hasMatch()) {
            const auto copy = split_copy(c.captured(1), is_file);
            if (!copy)
                return refuse(u"不是把一个文件复制到另一个文件"_s);
            plan.copies.push_back(*copy);
        } else {
            return refuse(u"既不是 PING 行也不是复制行"_s);
        }
    }
    return success(plan);
}

} // namespace zr
