SELECT TOP (101) log_time, user_code, command, entry, old_value, new_value, log_no FROM sql_type_log WHERE 1 = 1 AND entry = ? AND log_time >= ? AND log_time >= ? AND (log_time > ? OR log_no > ?) ORDER BY log_time DESC, log_no DESC
-- values:
text 报表_1%'[a].查询设计
text 2003-05-07 10:00:00
text 2003-05-07 10:00:00
text 2003-05-07 10:00:00
qlonglong 42
