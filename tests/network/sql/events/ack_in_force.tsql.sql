SELECT ack_by, comment, CONVERT(varchar(19), ack_until, 120) FROM help_meshwork_ack WHERE id = ? AND (ack_until IS NULL OR ack_until > CONVERT(datetime, ?, 120))
-- values:
text 10.0.0.1
text 2025-12-01 10:30:00
