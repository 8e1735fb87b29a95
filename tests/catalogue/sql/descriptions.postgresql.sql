SELECT sql_id, sql_no FROM sql_type WHERE sql_no IS NOT NULL
-- values:
