SELECT id FROM help_meshwork_ack WHERE ack_until IS NULL OR ack_until > ?
-- values:
text 2025-12-01 10:30:00
