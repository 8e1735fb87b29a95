#pragma once

#include "platform/core/result.h"

#include <QString>

#include <optional>
#include <vector>

namespace zr {

// The host's settings file: UTF-8 INI with [Section] and Key=Value lines; ';' or '#' start comments. Section and
// key names match case-insensitively, so "TThisdata" and "Tthisdata" are one section. Within one section the first
// of repeated keys counts; a section given again further down counts over the one above for the keys it holds (as a
// file with lines appended to it). Rewriting keeps every other line as it was. Every command, window and tool reads
// its settings through this one reader.
class settings_file
{
public:
    // Reads the file; one that is there but is not a regular file (a named pipe, a folder, a device) is refused
    // without being opened, as check_settings_file() says. A missing file fails with "设置文件 F 不存在", one
    // that cannot be read with "设置文件 F 读不出：" and why.
    static result<settings_file> load(const QString& path);
    static settings_file empty(const QString& path);
    // The settings of an INI text, as load() reads a file's; path is where relative paths are taken from.
    static settings_file from_text(const QString& ini_text, const QString& path = {});

    const QString& path() const { return path_; }
    bool has(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    // The value, or nothing when the key is not there.
    std::optional<QString> find(const QString& section, const QString& key) const;
    void set(const QString& section, const QString& key, const QString& value);
    status save() const;
    // A path from the file, relative ones resolved against the file's folder.
    QString path_value(const QString& section, const QString& key, const QString& fallback = {}) const;

private:
    struct line
    {
        QString text;
        QString section; // the section the line belongs to
        QString key;     // empty for non key lines
        QString value;
        int block = 0; // which [Section] line the line comes after, counted from the top
    };
    // The line whose value counts for the key, or -1.
    qsizetype counting_line(const QString& section, const QString& key) const;
    QString path_;
    std::vector<line> lines_;
};

// Whether path may be read as a settings file: a regular file (links followed) or nothing at all pass; anything
// else, a link that loops or leads nowhere among them, is refused with a text that names the file and what it is.
// Decided without opening the file, so that a named pipe never blocks and a device is never touched.
status check_settings_file(const QString& path);

} // namespace zr
