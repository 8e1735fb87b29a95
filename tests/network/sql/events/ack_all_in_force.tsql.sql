SELECT id FROM help_meshwork_ack WHERE ack_until IS NULL OR ack_until > CONVERT(datetime, ?, 120)
-- values:
text 2025-12-01 10:30:00
