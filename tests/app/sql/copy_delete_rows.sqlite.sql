delete from sql_type
-- values:
