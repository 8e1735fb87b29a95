SELECT c.cutoff, CASE WHEN (SELECT MIN(deleted_at) FROM sql_type_trash) < c.cutoff THEN 1 ELSE 0 END FROM (SELECT datetime(getdate(), '-30 days') AS cutoff) c
-- values:
