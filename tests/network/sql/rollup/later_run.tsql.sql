SELECT CONVERT(varchar(19), run_time, 120) FROM help_meshwork_history WHERE 1 = 1 AND run_time >= CONVERT(datetime, ?, 120) ORDER BY run_time OFFSET 400000 ROWS FETCH NEXT 1 ROWS ONLY
-- values:
text 2026-01-01 00:00:00
