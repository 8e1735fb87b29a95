/*
 * Turns site events into notices and delivers them through a command, a webhook and mail.
 * send_due_notices drives it: it claims a batch of due events in one short transaction, hands each
 * event to the configured channels, and records the result of each event in a transaction of its
 * own. The channel functions check their own settings first and report failure as a
 * channel_answer, so one refusal does not keep the other channels from being tried. The texts, the
 * JSON and the environment are built from the same site_event, and the mail and webhook senders
 * share the libcurl helpers at the top.
 */
#include "network/logic/event_notices.h"

#include "network/logic/event_statements.h"
#include "network/logic/event_text.h"
#include "network/logic/maintenance.h"
#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"
#include "platform/core/sql_statement.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// A notice taken by a probe that has not recorded it within this long is taken again by the next.
constexpr int claim_stale_s = 600;
// The notices one run sends at most; the rest wait for the next.
constexpr int notices_a_run = 200;

// A value for the environment: one line, no control character.
QString env_value(QString text)
{
    // Each control character becomes one blank, so a line break in a site's name cannot split the
    // value and the length stays the same.
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return text;
}

// RFC 2047: a header's text as UTF-8 encoded words, none longer than 75 characters, never a character cut.
QByteArray encoded_words(const QString& text)
{
    QByteArrayList words;
    QString chunk;
    const auto flush = [&] {
        // An empty chunk adds no word, so an empty text gives an empty result.
        if (!chunk.isEmpty())
            words << "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane takes two QChars; both go into one piece, because
        // half a pair cannot be written as UTF-8.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString piece = text.mid(i, n);
        // 45 bytes of UTF-8 become 60 characters of base64, and the 12 characters around them make
        // 72, within the limit of 75. A Chinese character takes 3 bytes, so 15 of them fill a word
        // and the 16th starts the next.
        if ((chunk + piece).toUtf8().size() > 45)
            flush();
        chunk += piece;
        i += n - 1;
    }
    flush();
    // The line break and blank fold the header over several lines; a mail reader drops the blank
    // between neighbouring encoded words, so the text joins up again.
    return words.join("\r\n ");
}

// The accepted text is put between angle brackets in the mail's headers and in the sender and
// recipients given to libcurl. Blanks, line breaks, brackets, quotes and list separators would end
// the address early or begin something else there, so any of them refuses it.
bool plain_address(const QString& a)
{
    if (a.count(u'@') != 1 || a.startsWith(u'@') || a.endsWith(u'@'))
        return false;
    for (const QChar c : a)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == u'<' || c == u'>' || c == u'"' || c == u',' || c == u';')
            return false;
    return true;
}

// curl_global_init is wanted once per process; call_once keeps that true when both senders run or
// when several threads arrive together.
void init_curl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using curl_ptr = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// Takes the webhook's answer and drops it; without a write function libcurl prints the body to
// standard output. The full size must be returned, since a smaller number makes libcurl abort the
// transfer.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// The mail being sent and how far read_upload has come in it. libcurl holds only a pointer to it,
// so it must live until the transfer ends.
struct upload
{
    QByteArray data;
    qsizetype at = 0;
};

// Hands libcurl the next piece of the mail, at most one buffer full. With 100 bytes left and room
// for 64, the calls return 64, 36 and then 0, and the 0 tells libcurl that the data has ended.
size_t read_upload(char* buffer, size_t size, size_t count, void* user)
{
    auto* u = static_cast<upload*>(user);
    const size_t n = std::min(size * count, size_t(u->data.size() - u->at));
    std::memcpy(buffer, u->data.constData() + u->at, n);
    u->at += qsizetype(n);
    return n;
}

channel_answer curl_failed(CURLcode code, const char* detail, const QString& what)
{
    // The error buffer is more exact but may be left empty; then the general text for the code is
    // used.
    const QString why = detail && *detail ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(code));
    return { false, u"%1：%2"_s.arg(what, why) };
}

} // namespace

notify_settings notify_settings_from(const settings_file& ini)
{
    using name = setting_name;
    auto value = [&](name n) { return find_setting(ini, n).value_or(QString()).trimmed(); };
    auto whole = [&](name n) { return whole_setting(find_setting(ini, n), n); };
    notify_settings s;
    // A value with a slash is resolved by path_setting. A bare name is put back as written by the
    // next lines, so that QProcess looks it up in PATH; an empty value stays empty and leaves the
    // channel off.
    s.command = value(name::notify_command).isEmpty() ? QString() : path_setting(ini, name::notify_command, {});
    if (!value(name::notify_command).contains(u'/'))
        s.command = value(name::notify_command);
    s.command_timeout_s = whole(name::notify_command_timeout);
    s.webhook = value(name::notify_webhook);
    s.webhook_timeout_s = whole(name::notify_webhook_timeout);
    s.mail_server = value(name::notify_mail_server);
    s.mail_from = value(name::notify_mail_from);
    // Recipients may be parted by commas or semicolons; parts that are empty or only blanks are
    // dropped, so "a@x; ,b@y" gives two.
    for (const QString& to : value(name::notify_mail_to).split(QRegularExpression(u"[,;]"_s), Qt::SkipEmptyParts))
        if (!to.trimmed().isEmpty())
            s.mail_to << to.trimmed();
    s.mail_user = value(name::notify_mail_user);
    s.mail_password_file = value(name::notify_mail_password_file).isEmpty()
                             ? QString()
                             : path_setting(ini, name::notify_mail_password_file, {});
    s.mail_timeout_s = whole(name::notify_mail_timeout);
    s.attempts = whole(name::notify_attempts);
    return s;
}

// These words are stored in notice_done and compared again at later runs. Changing one would make
// a channel that has already taken a pending notice send it once more.
QString channel_word(notice_channel c)
{
    switch (c) {
        case notice_channel::command:
            return u"command"_s;
        case notice_channel::webhook:
            return u"webhook"_s;
        case notice_channel::mail:
            return u"mail"_s;
    }
    return {};
}

QByteArray notice_json(const site_event& e)
{
    QJsonObject o;
    o.insert(u"event"_s, event_kind_word(e.kind));
    // JSON numbers are doubles here, so an id is exact up to 2 to the power of 53.
    o.insert(u"event_id"_s, double(e.event_id));
    o.insert(u"site"_s, e.id_name);
    o.insert(u"address"_s, e.id);
    o.insert(u"parent"_s, e.parent_name);
    o.insert(u"cause"_s, e.root_cause);
    o.insert(u"probe"_s, e.probe);
    o.insert(u"time"_s, maintenance_time_text(e.at));
    o.insert(u"state"_s, e.new_state);
    // An unknown duration is written as null, so the key is present in every notice.
    o.insert(u"duration"_s, e.outage_seconds ? QJsonValue(double(*e.outage_seconds)) : QJsonValue());
    o.insert(u"behind"_s, QJsonArray::fromStringList(e.behind));
    o.insert(u"in_maintenance"_s, e.in_maintenance);
    o.insert(u"text"_s, notice_subject(e));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::vector<std::pair<QString, QString>> notice_environment(const site_event& e)
{
    // A missing duration is an empty string here, not a missing variable. The event word, the time
    // and the number skip env_value, which is applied to the texts that come from names and
    // addresses.
    return {
        { u"VORDEN_EVENT"_s, event_kind_word(e.kind) },
        { u"VORDEN_SITE"_s, env_value(e.id_name) },
        { u"VORDEN_ADDRESS"_s, env_value(e.id) },
        { u"VORDEN_PARENT"_s, env_value(e.parent_name) },
        { u"VORDEN_CAUSE"_s, env_value(e.root_cause) },
        { u"VORDEN_PROBE"_s, env_value(e.probe) },
        { u"VORDEN_TIME"_s, maintenance_time_text(e.at) },
        { u"VORDEN_DURATION"_s, e.outage_seconds ? QString::number(*e.outage_seconds) : QString() },
        { u"VORDEN_BEHIND"_s, env_value(e.behind.join(u", "_s)) },
    };
}

QString notice_subject(const site_event& e)
{
    // The three values go in with one call, which replaces all the markers in a single pass; with
    // chained calls a "%2" inside a site's name would be taken for a marker.
    QString s = u"网点%1（%2）%3"_s.arg(e.id_name, e.id, event_kind_text(e.kind));
    if (e.kind == event_kind::up && e.outage_seconds)
        s += u"，中断了%1"_s.arg(outage_length_exact_text(*e.outage_seconds));
    return s;
}

QString notice_body(const site_event& e)
{
    QStringList lines;
    lines << notice_subject(e) << QString();
    lines << u"网点：%1"_s.arg(e.id_name) << u"地址：%1"_s.arg(e.id);
    if (!e.parent_name.isEmpty())
        lines << u"上级网点：%1"_s.arg(e.parent_name);
    lines << u"时间：%1（服务器时间）"_s.arg(maintenance_time_text(e.at));
    lines << u"状态：%1"_s.arg(e.new_state);
    // The cause is left out when it is the site itself, as the line would only repeat the name.
    if (!e.root_cause.isEmpty() && e.root_cause != e.id_name)
        lines << u"根源：%1"_s.arg(e.root_cause);
    if (e.outage_seconds)
        lines << u"中断时长：%1（%2秒）"_s.arg(outage_length_exact_text(*e.outage_seconds)).arg(*e.outage_seconds);
    // The count goes in first and the names last, so a percent sign in a name is not filled in by
    // a later arg.
    if (!e.behind.isEmpty())
        lines << u"受其影响的网点（%1个）：%2"_s.arg(e.behind.size()).arg(e.behind.join(u"、"_s));
    lines << u"监测点：%1"_s.arg(e.probe == whole_network_probe() ? u"全网"_s : e.probe);
    return lines.join(u'\n') + u'\n';
}

QByteArray notice_mail(const notify_settings& s, const site_event& e, const QString& date_header)
{
    QByteArray mail;
    mail += "Date: " + date_header.toLatin1() + "\r\n";
    mail += "From: " + encoded_words(u"网络监测"_s) + " <" + s.mail_from.toUtf8() + ">\r\n";
    QByteArrayList to;
    for (const QString& a : s.mail_to)
        to << "<" + a.toUtf8() + ">";
    mail += "To: " + to.join(", ") + "\r\n";
    mail += "Subject: " + encoded_words(notice_subject(e)) + "\r\n";
    mail += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    // The body is encoded as a whole and then cut into lines of 76 characters, the longest MIME
    // allows for base64; 200 characters make lines of 76, 76 and 48.
    const QByteArray body = notice_body(e).toUtf8().toBase64();
    for (qsizetype i = 0; i < body.size(); i += 76)
        mail += body.mid(i, 76) + "\r\n";
    return mail;
}

status check_webhook_url(const QString& url)
{
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || u.host().isEmpty())
        return fail(u"[Notify] Webhook=%1 不是 http:// 或 https:// 的网址"_s.arg(url));
    return ok_status();
}

status check_mail_settings(const notify_settings& s)
{
    const QUrl u(s.mail_server, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != u"smtp"_s && scheme != u"smtps"_s) || u.host().isEmpty() ||
        !u.path(QUrl::FullyEncoded).remove(u'/').isEmpty())
        return fail(u"[Notify] MailServer=%1 不是 smtp://主机:端口 或 smtps://主机:端口"_s.arg(s.mail_server));
    if (!plain_address(s.mail_from))
        return fail(u"[Notify] MailFrom=%1 不是邮件地址"_s.arg(s.mail_from));
    if (s.mail_to.isEmpty())
        return fail(u"[Notify] MailTo 没有给出收件人"_s);
    for (const QString& to : s.mail_to)
        if (!plain_address(to))
            return fail(u"[Notify] MailTo 里的 %1 不是邮件地址"_s.arg(to));
    return ok_status();
}

result<QString> read_password_file(const QString& path)
{
    struct stat st
    {
    };
    const QByteArray native = QFile::encodeName(path);
    // stat follows links, so a link to a regular file is accepted, while a directory or a device
    // is refused.
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return result<QString>::failure(u"[Notify] MailPasswordFile=%1 不是可读的文件"_s.arg(path));
    // Any permission for the group or for others refuses the file: mode 0640 leaves 040 after the
    // mask and fails, 0600 leaves 0 and passes.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return result<QString>::failure(
          u"[Notify] MailPasswordFile=%1 别的用户也能读：只许文件的主人读写（chmod 600），没有使用"_s.arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return result<QString>::failure(u"[Notify] MailPasswordFile=%1 读不出来"_s.arg(path));
    // Only the first line counts, up to 4096 bytes. Its line ending is removed but blanks are
    // kept, as they may belong to the password; an empty file gives an empty password.
    const QString first = QString::fromUtf8(f.readLine(4096)).remove(u'\n').remove(u'\r');
    return success(first);
}

channel_answer run_notice_command(const notify_settings& s, const site_event& e)
{
    QProcess p;
    // The command inherits this process's environment, PATH included; the notice's variables are
    // added and replace any of the same name.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : notice_environment(e))
        env.insert(name, value);
    p.setProcessEnvironment(env);
    // Started directly with no arguments, not through a shell, so the setting cannot carry options
    // or pipes.
    p.start(s.command, {});
    if (!p.waitForStarted(5000))
        return { false, u"命令 %1 启动不了：%2"_s.arg(s.command, p.errorString()) };
    // The JSON goes to standard input as one line. Closing the channel gives the command its end
    // of input; one that reads to the end would otherwise wait until the timeout.
    p.write(notice_json(e) + "\n");
    p.closeWriteChannel();
    if (!p.waitForFinished(s.command_timeout_s * 1000)) {
        // The second wait lets the killed process be collected before p is destroyed.
        p.kill();
        p.waitForFinished(5000);
        return { false, u"命令 %1 超过 %2 秒没有结束，已停止"_s.arg(s.command).arg(s.command_timeout_s) };
    }
    const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed().left(300);
    // A crash is told apart first, because the exit code means something only after a normal end.
    if (p.exitStatus() != QProcess::NormalExit)
        return { false, u"命令 %1 异常结束 %2"_s.arg(s.command, err) };
    if (p.exitCode() != 0)
        return { false, u"命令 %1 退出状态 %2 %3"_s.arg(s.command).arg(p.exitCode()).arg(err).trimmed() };
    return { true, u"命令退出状态 0"_s };
}

channel_answer post_notice_webhook(const notify_settings& s, const site_event& e)
{
    if (const status usable = check_webhook_url(s.webhook); !usable)
        return { false, usable.error() };
    init_curl();
    curl_ptr c(curl_easy_init(), &curl_easy_cleanup);
    if (!c)
        return { false, u"Webhook：libcurl 不能初始化"_s };
    // url and body are named variables because the transfer reads them later: libcurl does not
    // copy what CURLOPT_POSTFIELDS points to, so body must outlive curl_easy_perform.
    const QByteArray url = s.webhook.toUtf8();
    const QByteArray body = notice_json(e);
    char detail[CURL_ERROR_SIZE] = {};
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(headers, &curl_slist_free_all);
    curl_easy_setopt(c.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT, long(s.webhook_timeout_s));
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, long(s.webhook_timeout_s));
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, detail);
    const CURLcode done = curl_easy_perform(c.get());
    if (done != CURLE_OK)
        return curl_failed(done, detail, u"Webhook 没有送达"_s);
    long code = 0;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &code);
    // Only 2xx counts as taken. Redirects are not followed, which is libcurl's default, so a 302
    // is a refusal too.
    if (code < 200 || code > 299)
        return { false, u"Webhook 没有接受：HTTP %1"_s.arg(code) };
    return { true, u"Webhook HTTP %1"_s.arg(code) };
}

channel_answer send_notice_mail(const notify_settings& s, const site_event& e)
{
    if (const status usable = check_mail_settings(s); !usable)
        return { false, usable.error() };
    QString password;
    // The file is read afresh for each mail, and one that cannot be used stops the mail before any
    // connection is made.
    if (!s.mail_password_file.isEmpty()) {
        const result<QString> read = read_password_file(s.mail_password_file);
        if (!read)
            return { false, read.error() };
        password = *read;
    }
    init_curl();
    curl_ptr c(curl_easy_init(), &curl_easy_cleanup);
    if (!c)
        return { false, u"邮件：libcurl 不能初始化"_s };
    const QByteArray url = s.mail_server.toUtf8();
    const QByteArray from = "<" + s.mail_from.toUtf8() + ">";
    // curl_slist_append copies the string, so the temporary address in the loop may go. The list
    // itself is not copied by CURLOPT_MAIL_RCPT and must stay until the transfer is done.
    curl_slist* to = nullptr;
    for (const QString& a : s.mail_to)
        to = curl_slist_append(to, ("<" + a.toUtf8() + ">").constData());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> to_list(to, &curl_slist_free_all);
    upload mail{ notice_mail(s, e, QDateTime::currentDateTime().toString(Qt::RFC2822Date)) };
    const QByteArray user = s.mail_user.toUtf8();
    const QByteArray secret = password.toUtf8();
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.get(), CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c.get(), CURLOPT_MAIL_RCPT, to);
    curl_easy_setopt(c.get(), CURLOPT_READFUNCTION, &read_upload);
    curl_easy_setopt(c.get(), CURLOPT_READDATA, &mail);
    curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t(mail.data.size()));
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT, long(s.mail_timeout_s));
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, long(s.mail_timeout_s));
    curl_easy_setopt(c.get(), CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, detail);
    // Without a user no login is attempted, and a password that was read is not handed over.
    if (!user.isEmpty()) {
        curl_easy_setopt(c.get(), CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c.get(), CURLOPT_PASSWORD, secret.constData());
    }
    const CURLcode done = curl_easy_perform(c.get());
    if (done != CURLE_OK)
        return curl_failed(done, detail, u"邮件没有送出"_s);
    return { true, u"邮件已送出"_s };
}

// Works in two phases. First the due rows are read and claimed under the lock and committed; then
// each event is sent and its result committed separately, so a failure at one event leaves the
// results before it recorded. An error in the first phase is returned as a failure, while errors
// after it go to say and the result is still a success.
result<notices_sent> send_due_notices(transaction& t,
                                      const notify_settings& s,
                                      const QString& claim,
                                      const std::function<void(const QString&)>& say)
{
    using out_t = result<notices_sent>;
    const dialect d = t.sql_dialect();
    // Ends the transaction, and with it the lock, on every early error; the rollback's own result
    // is dropped so that the first error is the one reported.
    auto failed = [&](const QString& text) {
        (void)t.rollback();
        return out_t::failure(text);
    };
    const auto known = select_row(t, event_sql::events_known(d));
    if (!known)
        return failed(known.error());
    // No row or a 0 means there is nothing to work on here, which is a success with all counts at
    // 0.
    if (!*known || value_at(**known, event_sql::known_col::known).toInt() == 0) {
        (void)t.rollback();
        return success(notices_sent{});
    }
    // Taken in a short transaction of its own: the sending itself holds no lock.
    if (const status locked = t.lock_for_change(u"help_meshwork_notice"_s); !locked)
        return failed(locked.error());
    // One reading of the time serves both the limit for stale claims and the new claim: at
    // 12:00:00, claims from before about 11:50:00 count as abandoned.
    const result<QDateTime> now = maintenance_now(t);
    if (!now)
        return failed(now.error());
    const auto rows =
      select(t, event_sql::due_notices(d, maintenance_time_text(now->addSecs(-claim_stale_s)), notices_a_run));
    if (!rows)
        return failed(rows.error());
    std::vector<site_event> due;
    std::vector<long long> ids;
    for (const row_values& v : *rows) {
        due.push_back(event_sql::event_of_row(v));
        ids.push_back(due.back().event_id);
    }
    // With nothing due the claim is skipped, but the commit below still runs to end the
    // transaction that holds the lock.
    if (!ids.empty())
        if (const status taken = execute(t, event_sql::claim_notices(d, claim, maintenance_time_text(*now), ids));
            !taken)
            return failed(taken.error());
    if (const status committed = t.commit(); !committed)
        return failed(committed.error());
    notices_sent out;
    for (site_event& e : due) {
        QStringList answers;
        bool all = true;
        // A channel that is not configured or has already taken the notice returns at once and
        // leaves `all` true, so a later run repeats only the channels that refused.
        const auto attempt = [&](notice_channel ch, bool wanted, const std::function<channel_answer()>& send) {
            if (!wanted || e.notice_done.contains(channel_word(ch)))
                return;
            const channel_answer a = send();
            answers << a.text;
            if (a.ok) {
                e.notice_done << channel_word(ch);
            } else {
                all = false;
                say(u"vorden: 网点 %1 的通知（%2）没有送出：%3"_s.arg(e.id_name, event_kind_word(e.kind), a.text));
            }
        };
        attempt(notice_channel::command, !s.command.isEmpty(), [&] { return run_notice_command(s, e); });
        attempt(notice_channel::webhook, !s.webhook.isEmpty(), [&] { return post_notice_webhook(s, e); });
        attempt(notice_channel::mail, !s.mail_server.isEmpty(), [&] { return send_notice_mail(s, e); });
        // Counts runs, not channels: two channels failing in one run use up one attempt.
        const int attempts = e.notice_attempts + 1;
        if (!s.any_channel())
            answers << u"没有设置通知的渠道（[Notify]）"_s;
        // The order of the cases matters. With no channel set `all` is still true, so that case
        // must come before sent. With s.attempts at 5, a failure after 3 earlier attempts gives 4
        // and stays pending; after 4 it gives 5 and is given up.
        const notice_state state = !s.any_channel()         ? notice_state::none
                                   : all                    ? notice_state::sent
                                   : attempts >= s.attempts ? notice_state::given_up
                                                            : notice_state::pending;
        // Each comparison adds 1 or 0; a notice in the state none enters no count.
        out.sent += state == notice_state::sent;
        out.retried += state == notice_state::pending;
        out.given_up += state == notice_state::given_up;
        const status recorded =
          execute(t,
                  event_sql::record_notice(
                    d, e.event_id, claim, state, attempts, answers.join(u"；"_s).left(1000), e.notice_done));
        // The commit is tried only when the record was written; otherwise its error is carried on.
        // Either failure is rolled back and reported, and the loop goes on with the next event.
        const status committed = recorded ? t.commit() : recorded;
        if (!committed) {
            (void)t.rollback();
            say(u"vorden: 通知的结果没能记下：%1"_s.arg(committed.error()));
        }
    }
    return success(out);
}

} // namespace zr
