SELECT 'ok' FROM sql_stru WHERE sql_id = ?
-- values:
text 报表_1%'[a].查询设计
