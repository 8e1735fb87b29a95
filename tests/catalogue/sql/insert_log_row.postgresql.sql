INSERT INTO sql_type_log (log_no, log_time, user_code, command, entry, old_value, new_value) VALUES (?, ?, ?, ?, ?, ?, ?)
-- values:
qlonglong 7
text 2003-05-07 10:00:00
text u01
text rename
text 报表_1%'[a].查询设计
text 报表_1%'[a].查询设计
text 新.查询设计
