select * from sql_type where 1 = 0
-- values:
