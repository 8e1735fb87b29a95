/*
 * Gathers the arguments, checks the settings files and prepares the process for running with or
 * without a display. The headless preparation must run before the QApplication is constructed, the
 * application set-up after it.
 */
#include "app/program_start.h"

#include "platform/core/settings_file.h"
#include "platform/ui/look.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace zr {

QStringList arguments_of(int argc, char** argv)
{
    QStringList out;
    for (int i = 1; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

void ensure_runtime_dir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString dir = QDir::temp().filePath(u"vorden-runtime-%1"_s.arg(qEnvironmentVariable("USER")));
    // mkpath() also succeeds when the directory exists already, so a later run uses the same one.
    // If it fails, the variable stays unset.
    if (QDir().mkpath(dir)) {
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
}

status settings_files_usable(const command_line& c)
{
    QStringList paths;
    // A script run without a settings argument adds no path here. The first file refused ends the
    // check, and its error is the one returned.
    if (c.what != command_line::mode::script || c.settings_given)
        paths << c.settings_path;
    if (!c.copy_from.isEmpty())
        paths << c.copy_from;
    for (const QString& path : paths)
        if (status usable = check_settings_file(path); !usable)
            return usable;
    return ok_status();
}

void prepare_headless()
{
    ensure_runtime_dir();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void set_up_application()
{
    QCoreApplication::setApplicationName(u"vorden"_s);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ZR_VERSION));
    look::install_font_substitutes();
    look::use_light_palette();
}

} // namespace zr
