select sql_id, sql_date from sql_type
-- values:
