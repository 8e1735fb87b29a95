SELECT to_char(run_time, 'YYYY-MM-DD HH24:MI:SS') FROM help_meshwork_history WHERE 1 = 1 AND run_time >= CAST(? AS timestamp(0)) ORDER BY run_time LIMIT 1 OFFSET 400000
-- values:
text 2026-01-01 00:00:00
