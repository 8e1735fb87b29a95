SELECT max(maint_id) FROM help_meshwork_maintenance
-- values:
