INSERT INTO sql_type_trash (trash_id, deleted_by, deleted_at, sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_branch, sql_date, sql_no, sql_nono, sql_data, sql_datahere, sql_datawinstru) SELECT ?, ?, ?, sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_branch, sql_date, sql_no, sql_nono, sql_data, sql_datahere, sql_datawinstru FROM sql_type WHERE sql_id = ?
-- values:
text 6f1c2d3e-0000-4000-8000-000000000001
text u01
text 2003-05-07 10:00:00
text 报表_1%'[a].查询设计
