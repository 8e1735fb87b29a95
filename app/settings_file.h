#pragma once

#include "platform/core/result.h"

#include <QString>

#include <vector>

namespace zr {

// The host's settings file: UTF-8 INI with [Section] and Key=Value lines; ';' or '#' start comments. Section and
// key names match case-insensitively, so "TThisdata" and "Tthisdata" are one section. Within one section the first
// of repeated keys counts; a section given again further down counts over the one above for the keys it holds (as a
// file with lines appended to it). Rewriting keeps every
// other line as it was.
class settings_file
{
public:
    static result<settings_file> load(const QString& path);
    static settings_file empty(const QString& path);

    const QString& path() const { return path_; }
    bool has(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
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

} // namespace zr
