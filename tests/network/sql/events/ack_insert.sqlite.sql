INSERT INTO help_meshwork_ack (id, id_name, ack_by, comment, ack_until, set_at) VALUES (?, ?, ?, ?, ?, ?)
-- values:
text 10.0.0.1
text 城区_1%'
text A001
text 报修'
text 2025-12-01 10:30:00
text 2025-12-01 10:30:00
