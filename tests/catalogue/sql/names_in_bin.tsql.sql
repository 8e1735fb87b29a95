SELECT sql_id FROM sql_type_trash WHERE trash_id IN (?, ?)
-- values:
text 6f1c2d3e-0000-4000-8000-000000000001
text 6f1c2d3e-0000-4000-8000-000000000002
