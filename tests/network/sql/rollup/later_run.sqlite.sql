SELECT run_time FROM help_meshwork_history WHERE 1 = 1 AND run_time >= ? ORDER BY run_time LIMIT 1 OFFSET 400000
-- values:
text 2026-01-01 00:00:00
