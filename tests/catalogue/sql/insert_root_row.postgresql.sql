INSERT INTO sql_type (sql_id, sql_data, sql_datahere, parenid, sql_qx, sql_qx_nr, sql_nono) VALUES (?, ?, ?, ?, ?, ?, ?)
-- values:
text \root
text \root
text Tthisdata
text \root
text 文件夹
text TTTTTTTTTTTTTTT
text LWM00
