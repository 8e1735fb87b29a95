select m.name, p.name from sqlite_master m join pragma_table_info(m.name) p where m.type in ('table', 'view')
-- values:
