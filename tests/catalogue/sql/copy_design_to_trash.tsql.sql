INSERT INTO sql_stru_trash (trash_id, sql_id, seq, item_name, item_text) SELECT ?, sql_id, seq, item_name, item_text FROM sql_stru WHERE (sql_id = ? OR sql_id LIKE ? ESCAPE '\');
INSERT INTO sql_all_trash (trash_id, sql_id, seq, item_name, item_text) SELECT ?, sql_id, seq, item_name, item_text FROM sql_all WHERE (sql_id = ? OR sql_id LIKE ? ESCAPE '\');
INSERT INTO sql_type_dmselect_trash (trash_id, sql_id, seq, item_name, item_text) SELECT ?, sql_id, seq, item_name, item_text FROM sql_type_dmselect WHERE (sql_id = ? OR sql_id LIKE ? ESCAPE '\');
INSERT INTO sql_type_where_trash (trash_id, sql_id, seq, item_name, item_text) SELECT ?, sql_id, seq, item_name, item_text FROM sql_type_where WHERE (sql_id = ? OR sql_id LIKE ? ESCAPE '\');
INSERT INTO sql_type_join_trash (trash_id, sql_id, seq, item_name, item_text) SELECT ?, sql_id, seq, item_name, item_text FROM sql_type_join WHERE (sql_id = ? OR sql_id LIKE ? ESCAPE '\')
-- values:
text 6f1c2d3e-0000-4000-8000-000000000001
text 报表_1%'[a].查询设计
text 报表\_1\%'\[a].查询设计.___
text 6f1c2d3e-0000-4000-8000-000000000001
text 报表_1%'[a].查询设计
text 报表\_1\%'\[a].查询设计.___
text 6f1c2d3e-0000-4000-8000-000000000001
text 报表_1%'[a].查询设计
text 报表\_1\%'\[a].查询设计.___
text 6f1c2d3e-0000-4000-8000-000000000001
text 报表_1%'[a].查询设计
text 报表\_1\%'\[a].查询设计.___
text 6f1c2d3e-0000-4000-8000-000000000001
text 报表_1%'[a].查询设计
text 报表\_1\%'\[a].查询设计.___
