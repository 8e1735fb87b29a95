/*
 * Reads the schema scripts from the source tree, whose path is compiled in, and picks single
 * statements out of them by the texts they contain.
 */
#include "tests/support/schema_scripts.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace zr::test_db {

QString schema_script(dialect d, const QString& file)
{
    QFile f(QStringLiteral(ZR_SOURCE_DIR) + u"/db/"_s + dialect_name(d) + u'/' + file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QStringList schema_statements(dialect d, const QStringList& containing)
{
    QStringList statements;
    for (const QString& s : schema_script(d).split(u';'))
        for (const QString& text : containing)
            if (s.contains(text)) {
                statements << s.trimmed();
                // A statement that contains several of the texts is still listed once.
                break;
            }
    return statements;
}

} // namespace zr::test_db
