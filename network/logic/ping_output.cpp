/*
 * Renders a ping report in the wording of Windows ping, which the grading then reads. ping_output
 * puts together the header, a line per echo and the statistics, or a single failure line when the
 * target was not resolved. The grading depends on "Pinging ", the target and a space, on "timed",
 * and on "time" followed by "ms", so a change of wording or of blank lines can change grades.
 */
#include "network/logic/ping_output.h"

#include <algorithm>

namespace zr {

namespace {

const QByteArray crlf("\r\n");

QByteArray reply_line(const ping_report& report, const echo_reply& echo, int payload_bytes)
{
    // This text holds no "time", so the grading counts the echo as lost, just like a timeout.
    if (echo.send_failed)
        return "PING: transmit failed. General failure." + crlf;
    if (!echo.received)
        return "Request timed out." + crlf;
    QByteArray line = "Reply from " + report.address.toLatin1() + ": ";
    // The IPv6 reply line of Windows carries neither the byte count nor a TTL.
    if (!report.ipv6)
        line += "bytes=" + QByteArray::number(payload_bytes) + ' ';
    line += round_trip_text(echo.rtt_us);
    // A negative ttl leaves the field out of the line.
    if (!report.ipv6 && echo.ttl >= 0)
        line += " TTL=" + QByteArray::number(echo.ttl);
    return line + crlf;
}

QByteArray statistics(const ping_report& report)
{
    const auto sent = static_cast<long long>(report.echoes.size());
    std::vector<long long> times;
    for (const echo_reply& e : report.echoes) {
        // Each time is cut to whole milliseconds before any figure is taken, so 999 µs enters as 0
        // here although its reply line says "time<1ms".
        if (e.received)
            times.push_back(e.rtt_us / 1000);
    }
    const auto got = static_cast<long long>(times.size());
    const long long lost = sent - got;
    // Integer division rounds down: 1 lost of 3 shows as 33%. No echoes at all shows 0% instead of
    // dividing by zero.
    const long long loss = sent > 0 ? lost * 100 / sent : 0;
    QByteArray text = "Ping statistics for " + report.address.toLatin1() + ":" + crlf;
    text += "    Packets: Sent = " + QByteArray::number(sent) + ", Received = " + QByteArray::number(got) +
            ", Lost = " + QByteArray::number(lost) + " (" + QByteArray::number(loss) + "% loss)," + crlf;
    // Without a received echo there is no minimum to dereference and the average would divide by
    // zero.
    if (got == 0)
        return text;
    long long sum = 0;
    for (long long t : times)
        sum += t;
    text += "Approximate round trip times in milli-seconds:" + crlf;
    text += "    Minimum = " + QByteArray::number(*std::min_element(times.begin(), times.end())) +
            "ms, Maximum = " + QByteArray::number(*std::max_element(times.begin(), times.end())) +
            "ms, Average = " + QByteArray::number(sum / got) + "ms" + crlf;
    return text;
}

} // namespace

QByteArray round_trip_text(long long rtt_us)
{
    // Microseconds are cut, not rounded: 1999 gives "time=1ms". A negative time is raised to 0 and
    // shows as "time<1ms".
    const long long ms = std::max(0LL, rtt_us) / 1000;
    return ms < 1 ? QByteArray("time<1ms") : "time=" + QByteArray::number(ms) + "ms";
}

QByteArray ping_output(const ping_report& report, int payload_bytes)
{
    // No "Pinging" line is written here, so the grading finds no block and the address stays
    // untested.
    if (!report.resolved) {
        return "Ping request could not find host " + report.target.toUtf8() + ". Please check the name and try again." +
               crlf;
    }
    // The target as the batch line gave it, as Windows writes a host name, with the address pinged beside it when
    // that reads differently (127.1, 0x7f000001, 0:0:0:0:0:0:0:1): the grading looks for the target as written.
    QByteArray shown = report.address.toLatin1();
    if (report.by_name || report.target != report.address)
        shown = report.target.toUtf8() + " [" + shown + "]";
    QByteArray text =
      crlf + "Pinging " + shown + " with " + QByteArray::number(payload_bytes) + " bytes of data:" + crlf + crlf;
    for (const echo_reply& e : report.echoes)
        text += reply_line(report, e, payload_bytes);
    return text + crlf + statistics(report);
}

} // namespace zr
