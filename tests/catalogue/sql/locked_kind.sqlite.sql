SELECT sql_qx FROM sql_type WHERE sql_id = ?
-- values:
text 目录 A
