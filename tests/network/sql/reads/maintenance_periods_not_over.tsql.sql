SELECT m.maint_id, m.id, s.id_name, m.subtree, CONVERT(varchar(19), m.starts_at, 120), CONVERT(varchar(19), m.ends_at, 120), m.reason, m.set_by, m.auto_end, CONVERT(varchar(19), m.ended_at, 120) FROM help_meshwork_maintenance m LEFT JOIN help_meshwork s ON s.id = m.id AND s.meshwork_type = ? WHERE m.ended_at IS NULL AND m.ends_at > ? ORDER BY m.starts_at, m.maint_id
-- values:
text 临澜市地方税务局
text 2025-12-01 10:30:00
