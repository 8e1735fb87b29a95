DELETE FROM help_meshwork_ack WHERE id = ?
-- values:
text 10.0.0.1
