DELETE FROM sql_stru_trash WHERE trash_id IN (SELECT trash_id FROM sql_type_trash WHERE deleted_at < ?);
DELETE FROM sql_all_trash WHERE trash_id IN (SELECT trash_id FROM sql_type_trash WHERE deleted_at < ?);
DELETE FROM sql_type_dmselect_trash WHERE trash_id IN (SELECT trash_id FROM sql_type_trash WHERE deleted_at < ?);
DELETE FROM sql_type_where_trash WHERE trash_id IN (SELECT trash_id FROM sql_type_trash WHERE deleted_at < ?);
DELETE FROM sql_type_join_trash WHERE trash_id IN (SELECT trash_id FROM sql_type_trash WHERE deleted_at < ?);
DELETE FROM sql_type_trash WHERE deleted_at < ?
-- values:
text 2003-04-07 10:00:00
text 2003-04-07 10:00:00
text 2003-04-07 10:00:00
text 2003-04-07 10:00:00
text 2003-04-07 10:00:00
text 2003-04-07 10:00:00
