SELECT trash_id FROM sql_type_trash WHERE sql_id = ? ORDER BY deleted_at DESC, trash_id DESC LIMIT 1
-- values:
text 报表_1%'[a].查询设计
