SELECT sql_no FROM sql_type WHERE sql_id = ?
-- values:
text 报表_1%'[a].查询设计
