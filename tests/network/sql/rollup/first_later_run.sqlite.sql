SELECT run_time FROM help_meshwork_history WHERE 1 = 1 ORDER BY run_time LIMIT 1 OFFSET 200000
-- values:
