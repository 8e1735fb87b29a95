SELECT c.cutoff, CASE WHEN (SELECT MIN(deleted_at) FROM sql_type_trash) < c.cutoff THEN 1 ELSE 0 END FROM (SELECT CONVERT(varchar(19), DATEADD(day, -30, GETDATE()), 120) AS cutoff) c
-- values:
