SELECT CONVERT(varchar(19), run_time, 120) FROM help_meshwork_history WHERE 1 = 1 ORDER BY run_time OFFSET 200000 ROWS FETCH NEXT 1 ROWS ONLY
-- values:
