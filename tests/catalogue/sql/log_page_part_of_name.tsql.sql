SELECT TOP (100) log_time, user_code, command, entry, old_value, new_value, log_no FROM sql_type_log WHERE 1 = 1 AND LOWER(entry) LIKE ? ESCAPE '\' ORDER BY log_time DESC, log_no DESC
-- values:
text %50\%\_\[ab]%
