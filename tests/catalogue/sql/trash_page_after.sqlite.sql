SELECT trash_id, sql_id, parenid, sql_qx, deleted_by, deleted_at, 0 + (SELECT COUNT(*) FROM sql_stru_trash d WHERE d.trash_id = s.trash_id) + (SELECT COUNT(*) FROM sql_all_trash d WHERE d.trash_id = s.trash_id) + (SELECT COUNT(*) FROM sql_type_dmselect_trash d WHERE d.trash_id = s.trash_id) + (SELECT COUNT(*) FROM sql_type_where_trash d WHERE d.trash_id = s.trash_id) + (SELECT COUNT(*) FROM sql_type_join_trash d WHERE d.trash_id = s.trash_id), sql_user FROM sql_type_trash s WHERE s.deleted_at <= ? AND (s.deleted_at < ? OR s.sql_id > ? OR (s.sql_id = ? AND s.trash_id > ?)) ORDER BY s.deleted_at DESC, s.sql_id, s.trash_id LIMIT 60
-- values:
text 2003-05-07 10:00:00
text 2003-05-07 10:00:00
text 报表_1%'[a].查询设计
text 报表_1%'[a].查询设计
text 6f1c2d3e-0000-4000-8000-000000000001
