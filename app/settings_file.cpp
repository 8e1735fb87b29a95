/*
 * Holds a settings file as a list of lines, each with its original text beside the section, key
 * and value parsed from it. Lookups use the parsed parts and save writes the texts, which is how
 * comments and blank lines survive a rewrite. An object comes from load, or from empty when there
 * is no file yet; set changes memory only, until save is called.
 */
#include "app/settings_file.h"

#include "platform/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace zr {

namespace {
bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

settings_file settings_file::empty(const QString& path)
{
    settings_file s;
    s.path_ = path;
    return s;
}

result<settings_file> settings_file::load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return result<settings_file>::failure(u"cannot read settings file %1: %2"_s.arg(path, f.errorString()));
    settings_file s;
    s.path_ = path;
    QString section;
    const QStringList raw = QString::fromUtf8(f.readAll()).split(u'\n');
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QString text = raw.at(i);
        if (text.endsWith(u'\r'))
            text.chop(1);
        // A final line feed leaves an empty last piece after the split. Keeping it would add a
        // blank line at each load and save, because save ends every line with a line feed.
        if (i == raw.size() - 1 && text.isEmpty())
            break;
        // Comments, blank lines and lines without '=' are kept with an empty key, which is what
        // lookups test to pass over them.
        line l{ text, section, {}, {} };
        const QString t = text.trimmed();
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            section = t.mid(1, t.size() - 2).trimmed();
            // The header counts as part of the section it opens, so set finds a place to insert
            // even in a section with no keys.
            l.section = section;
        } else if (!t.isEmpty() && !t.startsWith(u';') && !t.startsWith(u'#') && t.contains(u'=')) {
            // Splits at the first '=' only: "a=b=c" gives key a and value "b=c". A ';' after the
            // value is not a comment but part of the value.
            const qsizetype eq = t.indexOf(u'=');
            l.key = t.left(eq).trimmed();
            l.value = t.mid(eq + 1).trimmed();
        }
        s.lines_.push_back(l);
    }
    return success(s);
}

bool settings_file::has(const QString& section, const QString& key) const
{
    for (const line& l : lines_)
        if (!l.key.isEmpty() && same(l.section, section) && same(l.key, key))
            return true;
    return false;
}

QString settings_file::value(const QString& section, const QString& key, const QString& fallback) const
{
    for (const line& l : lines_)
        if (!l.key.isEmpty() && same(l.section, section) && same(l.key, key))
            return l.value;
    return fallback;
}

QString settings_file::path_value(const QString& section, const QString& key, const QString& fallback) const
{
    const QString v = value(section, key, fallback);
    // An empty value is returned as it is; resolved, it would turn into the settings file's own
    // folder. The fallback is resolved like a stored value: with the file in /etc/app, "../data"
    // gives /etc/data.
    if (v.isEmpty() || QDir::isAbsolutePath(v))
        return v;
    return QDir::cleanPath(QFileInfo(path_).absoluteDir().filePath(v));
}

void settings_file::set(const QString& section, const QString& key, const QString& value)
{
    for (line& l : lines_)
        if (!l.key.isEmpty() && same(l.section, section) && same(l.key, key)) {
            l.value = value;
            // text has to change along with value, since save writes only text. The key keeps its
            // spelling from the file, but spaces around '=' are lost.
            l.text = l.key + u'=' + value;
            return;
        }
    // Append at the end of the section, or a new section at the end of the file.
    qsizetype insert_at = -1;
    // Runs to the end without stopping, so the new key goes after the last line of that section.
    // If its lines are 3 to 5, insert_at becomes 6.
    for (size_t i = 0; i < lines_.size(); ++i)
        if (same(lines_[i].section, section))
            insert_at = qsizetype(i) + 1;
    line l{ key + u'=' + value, section, key, value };
    if (insert_at < 0) {
        lines_.push_back(line{ u'[' + section + u']', section, {}, {} });
        lines_.push_back(l);
    } else {
        lines_.insert(lines_.begin() + insert_at, l);
    }
}

status settings_file::save() const
{
    QByteArray bytes;
    for (const line& l : lines_)
        bytes += l.text.toUtf8() + '\n';
    return write_file_atomic(path_, bytes);
}

} // namespace zr
