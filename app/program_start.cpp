/*
 * Holds the steps taken before the real work starts: reading the arguments, checking the settings
 * files and preparing Qt. arguments_of and prepare_headless belong before the application object,
 * set_up_application after it, and use_theme_of before the frame is made.
 */
#include "app/program_start.h"

#include "platform/core/settings_file.h"
#include "platform/core/settings_keys.h"
#include "platform/ui/look.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace zr {

namespace {

// The bytes, with every byte that is not printable ASCII written \xNN.
QString escaped(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes) {
        // A plain char may be signed, and byte 0xE9 would then be -23. As an unsigned value it is
        // written \xe9, and a line feed \x0a.
        const auto b = static_cast<unsigned char>(c);
        out += b >= 0x20 && b < 0x7f ? QString(QChar(char16_t(b))) : u"\\x%1"_s.arg(b, 2, 16, QChar(u'0'));
    }
    return out;
}

} // namespace

result<QStringList> arguments_of(int argc, char** argv)
{
    QStringList out;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Assigning to a QString is what runs the decoder, so hasError has an answer only
        // afterwards. The stateless flag makes a sequence cut off at the end of the word an error
        // too, instead of being held back for more input.
        QString word = utf8.decode(bytes);
        if (utf8.hasError())
            return result<QStringList>::failure(
              u"第 %1 个参数不是 UTF-8 文字：'%2'（请用 UTF-8 的终端或文件给出）"_s.arg(i).arg(escaped(bytes)));
        out << word;
    }
    return success(std::move(out));
}

void ensure_runtime_dir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString dir = QDir::temp().filePath(u"vorden-runtime-%1"_s.arg(qEnvironmentVariable("USER")));
    // mkpath also succeeds when the folder is already there, so later runs use it again. The
    // variable is set only once the folder exists.
    if (QDir().mkpath(dir)) {
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
}

status settings_files_usable(const command_line& c)
{
    QStringList paths;
    // A script without settings of its own gets a generated file from the scenario driver, so the
    // default path is not checked for it.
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
    // The result is dropped here. The call stands before the light palette goes in, and
    // use_theme_of asks for the desktop's scheme again afterwards.
    look::desktop_scheme();
    look::use_light_palette();
}

void use_theme_of(const QString& settings_path)
{
    QString theme;
    // If the file cannot be loaded, the theme stays empty and scheme_for decides with the
    // desktop's scheme as its second argument.
    if (const auto s = settings_file::load(settings_path))
        theme = text_setting(s.value(), setting_name::user_theme);
    look::use_scheme(look::scheme_for(theme, look::desktop_scheme()));
}

} // namespace zr
