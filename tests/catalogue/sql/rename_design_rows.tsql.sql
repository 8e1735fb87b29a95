UPDATE sql_stru SET sql_id = ? WHERE sql_id = ?
-- values:
text 新.查询设计
text 报表_1%'[a].查询设计
