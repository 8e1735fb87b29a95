select current_user, coalesce(has_schema_privilege(current_schema(), 'CREATE'), false) and coalesce((select has_schema_privilege(oid, 'CREATE') from pg_namespace where nspname = lower(?)), has_database_privilege(current_database(), 'CREATE'))
-- values:
text report
