INSERT INTO sql_type (sql_id, sql_data, sql_datahere, parenid, sql_qx, sql_user, sql_date, sql_qx_nr, sql_branch, sql_no) VALUES (?, 'Tthisdata', 'Tthisdata', ?, ?, ?, ?, ?, ?, ?)
-- values:
text 目录 A
text \root
text 文件夹
text u01
text 2003年05月07日
text TTTTTFFFFF
text 设计部
text 说明
