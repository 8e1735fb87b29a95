SELECT count(*) FROM sql_type WHERE 1 = 0
-- values:
