SELECT ack_by, comment, ack_until FROM help_meshwork_ack WHERE id = ? AND (ack_until IS NULL OR ack_until > ?)
-- values:
text 10.0.0.1
text 2025-12-01 10:30:00
