SELECT ack_by, comment, to_char(ack_until, 'YYYY-MM-DD HH24:MI:SS') FROM help_meshwork_ack WHERE id = ? AND (ack_until IS NULL OR ack_until > CAST(? AS timestamp(0)))
-- values:
text 10.0.0.1
text 2025-12-01 10:30:00
