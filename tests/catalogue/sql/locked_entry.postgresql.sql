SELECT parenid, sql_qx FROM sql_type WHERE sql_id = ? FOR UPDATE
-- values:
text 报表_1%'[a].查询设计
