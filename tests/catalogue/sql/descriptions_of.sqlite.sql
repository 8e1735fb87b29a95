SELECT sql_id, sql_no FROM sql_type WHERE sql_id IN (?, ?) AND sql_no IS NOT NULL
-- values:
text 报表_1%'[a].查询设计
text 目录 A
