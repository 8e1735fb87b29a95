UPDATE sql_type SET sql_nono = ? WHERE sql_id = ?
-- values:
text LWM~~~
text 目录 A
