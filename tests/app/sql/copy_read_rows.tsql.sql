select sql_id, convert(varchar(19), sql_date, 120) from sql_type
-- values:
