SELECT s.id, s.id_name, s.root_cause, CONVERT(varchar(19), s.since, 120), s.in_maintenance, a.ack_by, a.comment, CONVERT(varchar(19), a.ack_until, 120) FROM help_meshwork_site_state s LEFT JOIN help_meshwork_ack a ON a.id = s.id AND (a.ack_until IS NULL OR a.ack_until > CONVERT(datetime, ?, 120)) WHERE s.probe = ? AND s.state = ? ORDER BY s.since, s.id
-- values:
text 2025-12-01 10:30:00
text *
text 不通
