SELECT m.maint_id, m.id, s.id_name, m.subtree, to_char(m.starts_at, 'YYYY-MM-DD HH24:MI:SS'), to_char(m.ends_at, 'YYYY-MM-DD HH24:MI:SS'), m.reason, m.set_by, m.auto_end, to_char(m.ended_at, 'YYYY-MM-DD HH24:MI:SS') FROM help_meshwork_maintenance m LEFT JOIN help_meshwork s ON s.id = m.id AND s.meshwork_type = ? WHERE m.ended_at IS NULL AND m.ends_at > ? ORDER BY m.starts_at, m.maint_id
-- values:
text 临澜市地方税务局
text 2025-12-01 10:30:00
