UPDATE sql_type SET parenid = ? WHERE sql_id = ?
-- values:
text 目录 A
text 报表_1%'[a].查询设计
