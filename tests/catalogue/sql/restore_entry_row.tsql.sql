INSERT INTO sql_type (sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_branch, sql_date, sql_no, sql_nono, sql_data, sql_datahere, sql_datawinstru) SELECT sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_branch, sql_date, sql_no, sql_nono, sql_data, sql_datahere, sql_datawinstru FROM sql_type_trash WHERE trash_id = ?
-- values:
text 6f1c2d3e-0000-4000-8000-000000000001
