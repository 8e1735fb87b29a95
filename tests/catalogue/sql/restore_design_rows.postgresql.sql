INSERT INTO sql_stru (sql_id, seq, item_name, item_text) SELECT sql_id, seq, item_name, item_text FROM sql_stru_trash WHERE trash_id = ?;
DELETE FROM sql_stru_trash WHERE trash_id = ?;
INSERT INTO sql_all (sql_id, seq, item_name, item_text) SELECT sql_id, seq, item_name, item_text FROM sql_all_trash WHERE trash_id = ?;
DELETE FROM sql_all_trash WHERE trash_id = ?;
INSERT INTO sql_type_dmselect (sql_id, seq, item_name, item_text) SELECT sql_id, seq, item_name, item_text FROM sql_type_dmselect_trash WHERE trash_id = ?;
DELETE FROM sql_type_dmselect_trash WHERE trash_id = ?;
INSERT INTO sql_type_where (sql_id, seq, item_name, item_text) SELECT sql_id, seq, item_name, item_text FROM sql_type_where_trash WHERE trash_id = ?;
DELETE FROM sql_type_where_trash WHERE trash_id = ?;
INSERT INTO sql_type_join (sql_id, seq, item_name, item_text) SELECT sql_id, seq, item_name, item_text FROM sql_type_join_trash WHERE trash_id = ?;
DELETE FROM sql_type_join_trash WHERE trash_id = ?
-- values:
text 6f1c2d3e-0000-4000-8000-000000000001
text 6f1c2d3e-0000-4000-8000-000000000001
text 6f1c2d3e-0000-4000-8000-000000000001
text 6f1c2d3e-0000-4000-8000-000000000001
text 6f1c2d3e-0000-4000-8000-000000000001
text 6f1c2d3e-0000-4000-8000-000000000001
text 6f1c2d3e-0000-4000-8000-000000000001
text 6f1c2d3e-0000-4000-8000-000000000001
text 6f1c2d3e-0000-4000-8000-000000000001
text 6f1c2d3e-0000-4000-8000-000000000001
