#pragma once

#include "network/logic/site_events.h"
#include "platform/core/result.h"
#include "platform/core/transaction.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace zr {

class settings_file;

// The channels of the notices, section [Notify] (docs/settings.md). Each is optional.
struct notify_settings
{
    QString command; // a program, run once per notice
    int command_timeout_s = 30;
    QString webhook; // http:// or https://
    int webhook_timeout_s = 10;
    QString mail_server; // smtp://host:port or smtps://host:port
    QString mail_from;
    QStringList mail_to;
    QString mail_user;
    QString mail_password_file;
    int mail_timeout_s = 30;
    int attempts = 5; // tries of a notice, one a run

    bool any_channel() const { return !command.isEmpty() || !webhook.isEmpty() || !mail_server.isEmpty(); }
};
notify_settings notify_settings_from(const settings_file& ini);

// The channels of a notice, as recorded in notice_done once each has taken it.
enum class notice_channel { command, webhook, mail };
QString channel_word(notice_channel c);

// What every channel says of an event: the kind as VORDEN_EVENT has it, the JSON, the environment of the command
// (control characters of the site's names made blanks), and the mail's subject and body in Chinese.
QByteArray notice_json(const site_event& e);
std::vector<std::pair<QString, QString>> notice_environment(const site_event& e);
QString notice_subject(const site_event& e);
QString notice_body(const site_event& e);
// The whole mail as it goes to the server: headers (the subject and the names in RFC 2047 encoded words), then the
// body in base64.
QByteArray notice_mail(const notify_settings& s, const site_event& e, const QString& date_header);

// Whether a setting of a channel can be used: a URL of its scheme with a host, mail addresses with one @ and no
// blank or control character, a password file readable by its owner alone. The reason in Chinese when not.
status check_webhook_url(const QString& url);
status check_mail_settings(const notify_settings& s);
result<QString> read_password_file(const QString& path);

// One channel's attempt at one notice.
struct channel_answer
{
    bool ok = false;
    QString text; // what the channel answered, for notice_result
};
channel_answer run_notice_command(const notify_settings& s, const site_event& e);
channel_answer post_notice_webhook(const notify_settings& s, const site_event& e);
channel_answer send_notice_mail(const notify_settings& s, const site_event& e);

// What the sending of the due notices came to.
struct notices_sent
{
    int sent = 0;     // notices every channel took
    int retried = 0;  // notices some channel refused, tried again at the next run
    int given_up = 0; // notices whose attempts are used up
};

// Sends the notices due in the database: takes them under the notices' lock, so that no two probes send one notice
// (`claim` names this probe; a notice taken by a probe that did not finish within ten minutes is taken again), then
// tries each channel that has not taken it yet, and records the attempts, the answers and where each notice stands.
// Each channel's failure is one line for `say` (standard error); nothing here changes the outcome of the run.
// Commits on t.
result<notices_sent> send_due_notices(transaction& t,
                                      const notify_settings& s,
                                      const QString& claim,
                                      const std::function<void(const QString&)>& say);

} // namespace zr
