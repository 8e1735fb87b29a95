select (select system_identifier::text from pg_control_system()), current_database(), coalesce((select n.nspname from pg_class c join pg_namespace n on n.oid = c.relnamespace where c.oid = to_regclass('sql_type')), current_schema())
-- values:
