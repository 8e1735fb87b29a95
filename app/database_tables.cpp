#include "app/database_tables.h"

#include "app/database_setup.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace zr {

QStringList tables_created_by(const QString& script_text)
{
    static const QRegularExpression create(uR"(^\s*CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(?:\w+\.)*(\w+)\s*\()"_s,
                                           QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::MultilineOption);
    QStringList names;
    for (auto it = create.globalMatch(script_text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

std::vector<system_table> system_tables()
{
    std::vector<system_table> tables;
    for (const QString& name : tables_created_by(carried_script(u"sqlite/schema.sql"_s)))
        tables.push_back({ name, false });
    for (const QString& name : tables_created_by(carried_script(u"sqlite/report.sql"_s)))
        tables.push_back({ name, true });
    return tables;
}

QString qualified_name(const transaction& t, const system_table& table)
{
    return table.in_report ? t.report_table(table.name) : table.name;
}

status check_report_name(const connection_params& p)
{
    if (p.sql_dialect == dialect::sqlite || p.report.isEmpty())
        return ok_status();
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (!plain.match(p.report).hasMatch())
        return fail(u"the Report setting \"%1\" is not a plain name (letters, digits and _)"_s.arg(p.report));
    return ok_status();
}

} // namespace zr
