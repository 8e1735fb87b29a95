// vorden-batch: runs a ping run's batch file on systems without the Windows command interpreter. It executes only
// the two line forms such a batch holds, on the run's own files beside the batch, and refuses any other batch
// without running a line of it.

#include "network/logic/batch_runner.h"
#include "network/logic/network_settings.h"
#include "network/logic/ping_batch.h"
#include "platform/core/text_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

void say(const QString& text)
{
    std::fprintf(stderr, "vorden-batch: %s\n", text.toLocal8Bit().constData());
}

zr::network_settings settings_of(const QString& path)
{
    zr::result<zr::network_settings> s = zr::read_network_settings(path);
    if (s)
        return *s;
    say(s.error() + u"；按 [Network] 的默认值运行"_s);
    return {};
}

// The batch's plan when it may be run; nothing (and why, said) when not.
std::optional<zr::batch_plan> plan_of(const QString& batch_path)
{
    const zr::result<zr::regular_file_read> batch = zr::read_regular_file(batch_path);
    if (!batch || batch->missing) {
        say(batch ? u"%1：文件不存在"_s.arg(batch_path) : batch.error());
        return std::nullopt;
    }
    const QString here = QDir::currentPath();
    const auto is_file = [&](const QString& p) { return QFileInfo(QDir(here).absoluteFilePath(p)).isFile(); };
    zr::result<zr::batch_plan> plan = zr::parse_ping_batch(batch->bytes, is_file);
    zr::status confined = zr::ok_status();
    if (plan)
        confined = zr::check_batch_files(*plan, QFileInfo(batch_path).absolutePath(), here);
    if (!plan || !confined) {
        say(u"%1 被拒绝，什么也没有运行：%2"_s.arg(batch_path, plan ? confined.error() : plan.error()));
        return std::nullopt;
    }
    return std::move(*plan);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"运行网络测试的批处理：PING ADDRESS >FILE 或 >>FILE，以及 copy A B。"_s);
    parser.addHelpOption();
    const QCommandLineOption settings_option(u"settings"_s, u"宿主程序的设置文件（[Network]）。"_s, u"FILE"_s);
    parser.addOption(settings_option);
    parser.addPositionalArgument(u"batch"_s, u"批处理文件。"_s);
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        say(u"用法：vorden-batch [--settings FILE] BATCH"_s);
        return 2;
    }
    const QString batch_path = parser.positionalArguments().constFirst();
    const std::optional<zr::batch_plan> plan = plan_of(batch_path);
    if (!plan)
        return 2;
    const zr::network_settings settings = settings_of(parser.value(settings_option));
    if (const zr::status gradable = zr::check_gradable(settings); !gradable) {
        say(u"%1 没有运行：%2"_s.arg(batch_path, gradable.error()));
        return 2;
    }
    const QStringList problems = zr::run_ping_batch(*plan, settings, zr::app_icmp_prober(), QDir::currentPath());
    for (const QString& p : problems)
        say(p);
    return problems.isEmpty() ? 0 : 1;
}
