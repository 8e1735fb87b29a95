SELECT c.cutoff, CASE WHEN (SELECT MIN(deleted_at) FROM sql_type_trash) < c.cutoff THEN 1 ELSE 0 END FROM (SELECT to_char(localtimestamp(0) - interval '30 days', 'YYYY-MM-DD HH24:MI:SS') AS cutoff) c
-- values:
