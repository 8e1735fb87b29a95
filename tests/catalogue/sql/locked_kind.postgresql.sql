SELECT sql_qx FROM sql_type WHERE sql_id = ? FOR UPDATE
-- values:
text 目录 A
