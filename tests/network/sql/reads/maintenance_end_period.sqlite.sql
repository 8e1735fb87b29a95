UPDATE help_meshwork_maintenance SET ended_at = ? WHERE maint_id = ? AND ended_at IS NULL AND ends_at > ?
-- values:
text 2025-12-01 10:30:00
qlonglong 7
text 2025-12-01 10:30:00
