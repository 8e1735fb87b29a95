select count(*) from sql_type
-- values:
