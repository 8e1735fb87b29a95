// vorden-batch: runs a ping run's batch file on systems without the Windows command interpreter. It executes only
// the two line forms such a batch holds and refuses any other batch without running a line of it.

#include "network/batch_runner.h"
#include "network/network_settings.h"
#include "network/ping_batch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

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
    say(s.error() + u"; the [Network] defaults are used"_s);
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Runs a ping run's batch: PING ADDRESS >FILE or >>FILE, and copy A B."_s);
    parser.addHelpOption();
    const QCommandLineOption settings_option(u"settings"_s, u"The host's settings file ([Network])."_s, u"FILE"_s);
    parser.addOption(settings_option);
    parser.addPositionalArgument(u"batch"_s, u"The batch file."_s);
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        say(u"usage: vorden-batch [--settings FILE] BATCH"_s);
        return 2;
    }
    const QString batch_path = parser.positionalArguments().constFirst();
    QFile batch(batch_path);
    if (!batch.open(QIODevice::ReadOnly)) {
        say(u"%1: %2"_s.arg(batch_path, batch.errorString()));
        return 2;
    }
    const QString here = QDir::currentPath();
    const auto is_file = [&](const QString& p) { return QFileInfo(QDir(here).absoluteFilePath(p)).isFile(); };
    const zr::result<zr::batch_plan> plan = zr::parse_ping_batch(batch.readAll(), is_file);
    if (!plan) {
        say(u"%1 refused, nothing was run: %2"_s.arg(batch_path, plan.error()));
        return 2;
    }
    const zr::network_settings settings = settings_of(parser.value(settings_option));
    const QStringList problems = zr::run_ping_batch(*plan, settings, zr::app_icmp_prober(), here);
    for (const QString& p : problems)
        say(p);
    return problems.isEmpty() ? 0 : 1;
}
