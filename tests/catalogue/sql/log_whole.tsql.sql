SELECT log_time, user_code, command, entry, old_value, new_value, log_no FROM sql_type_log WHERE 1 = 1 ORDER BY log_time DESC, log_no DESC
-- values:
