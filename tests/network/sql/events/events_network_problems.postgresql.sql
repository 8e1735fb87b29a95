SELECT s.id, s.id_name, s.root_cause, to_char(s.since, 'YYYY-MM-DD HH24:MI:SS'), s.in_maintenance, a.ack_by, a.comment, to_char(a.ack_until, 'YYYY-MM-DD HH24:MI:SS') FROM help_meshwork_site_state s LEFT JOIN help_meshwork_ack a ON a.id = s.id AND (a.ack_until IS NULL OR a.ack_until > CAST(? AS timestamp(0))) WHERE s.probe = ? AND s.state = ? ORDER BY s.since, s.id
-- values:
text 2025-12-01 10:30:00
text *
text 不通
