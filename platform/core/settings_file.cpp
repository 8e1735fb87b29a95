/*
 * Keeps an INI text as a list of lines, each holding its raw text beside the parsed section, key,
 * value and block number. load() checks and reads the file and from_text() builds the list;
 * lookups and set() find their line through counting_line(), so they agree on which of several
 * equal keys counts. save() writes the raw texts back, so comments and unknown lines survive an
 * edit.
 */
#include "platform/core/settings_file.h"

#include "platform/core/connection_settings.h"
#include "platform/core/text_file.h"

#include <QDir>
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
    if (status usable = check_settings_file(path); !usable)
        return result<settings_file>::failure(usable.error());
    // Opened without blocking: a pipe put in the file's place since the check is refused, not waited on.
    const auto read = read_regular_file(path, links::followed);
    if (!read) {
        // The reader names the file without its folder; the whole path is named here already.
        QString why = read.error();
        if (const QString prefix = QFileInfo(path).fileName() + u": "_s; why.startsWith(prefix))
            why = why.mid(prefix.size());
        return result<settings_file>::failure(u"设置文件 %1 读不出：%2"_s.arg(path, why));
    }
    // A file that is not there comes back as a successful read marked missing, so the error branch
    // above does not catch it.
    if (read->missing)
        return result<settings_file>::failure(u"设置文件 %1 不存在"_s.arg(path));
    return success(from_text(QString::fromUtf8(read->bytes), path));
}

settings_file settings_file::from_text(const QString& ini_text, const QString& path)
{
    settings_file s;
    s.path_ = path;
    QString section;
    int block = 0;
    const QStringList raw = ini_text.split(u'\n');
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QString text = raw.at(i);
        if (text.endsWith(u'\r'))
            text.chop(1);
        // A text ending in a line feed splits into one empty piece too many ("a\n" gives "a" and
        // ""); kept, it would add a blank line on each load and save.
        if (i == raw.size() - 1 && text.isEmpty())
            break;
        // Lines before the first header get an empty section and block 0; a header raises the
        // block number even when its section name was seen before.
        line l{ text, section, {}, {}, block };
        const QString t = text.trimmed();
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            section = t.mid(1, t.size() - 2).trimmed();
            l.section = section;
            l.block = ++block;
        } else if (!t.isEmpty() && !t.startsWith(u';') && !t.startsWith(u'#') && t.contains(u'=')) {
            // The first '=' splits, so "a=b=c" gives key "a" and value "b=c".
            const qsizetype eq = t.indexOf(u'=');
            l.key = t.left(eq).trimmed();
            l.value = t.mid(eq + 1).trimmed();
        }
        s.lines_.push_back(l);
    }
    return s;
}

qsizetype settings_file::counting_line(const QString& section, const QString& key) const
{
    qsizetype found = -1;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const line& l = lines_[i];
        if (l.key.isEmpty() || !same(l.section, section) || !same(l.key, key))
            continue;
        // Within one block the first equal key wins, but a later block of the same section
        // overrides it: with k=1 and k=2 under [A], then k=3 under a second [A], the line of k=3
        // is returned.
        if (found < 0 || lines_[size_t(found)].block != l.block)
            found = qsizetype(i);
    }
    return found;
}

bool settings_file::has(const QString& section, const QString& key) const
{
    return counting_line(section, key) >= 0;
}

QString settings_file::value(const QString& section, const QString& key, const QString& fallback) const
{
    return find(section, key).value_or(fallback);
}

std::optional<QString> settings_file::find(const QString& section, const QString& key) const
{
    const qsizetype at = counting_line(section, key);
    if (at < 0)
        return std::nullopt;
    return lines_[size_t(at)].value;
}

QString settings_file::path_value(const QString& section, const QString& key, const QString& fallback) const
{
    const QString v = value(section, key, fallback);
    // An empty value stays empty instead of turning into the settings file's folder, against which
    // relative paths, the fallback's included, are resolved.
    if (v.isEmpty() || QDir::isAbsolutePath(v))
        return v;
    return QDir::cleanPath(QFileInfo(path_).absoluteDir().filePath(v));
}

void settings_file::set(const QString& section, const QString& key, const QString& value)
{
    if (const qsizetype at = counting_line(section, key); at >= 0) {
        line& l = lines_[size_t(at)];
        l.value = value;
        // save() writes text and lookups read value, so both change together; the key keeps the
        // file's spelling.
        l.text = l.key + u'=' + value;
        return;
    }
    // Append at the end of the section, or a new section at the end of the file.
    qsizetype insert_at = -1;
    // Header lines carry their own section, so a section without keys is found too; the last match
    // wins, which puts the new key in the block that overrides the earlier ones.
    for (size_t i = 0; i < lines_.size(); ++i)
        if (same(lines_[i].section, section))
            insert_at = qsizetype(i) + 1;
    line l{ key + u'=' + value, section, key, value, insert_at > 0 ? lines_[size_t(insert_at - 1)].block : 0 };
    if (insert_at < 0) {
        l.block = (lines_.empty() ? 0 : lines_.back().block) + 1;
        lines_.push_back(line{ u'[' + section + u']', section, {}, {}, l.block });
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

status check_settings_file(const QString& path)
{
    // Tested first so that a broken link is refused with its own text.
    if (const std::optional<QString> link = broken_link(path))
        return fail(u"设置文件 %1 是%2，不能读，也不会在它的位置另写一个。"_s.arg(path, *link));
    if (const std::optional<QString> kind = other_than_regular_file(path))
        return fail(refusal_text({ refused_setting::reason::not_a_regular_file, path, {}, {}, *kind }));
    return ok_status();
}

} // namespace zr
