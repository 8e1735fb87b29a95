UPDATE sql_type SET sql_id = ? WHERE sql_id = ?
-- values:
text 目录 B
text 目录 A
