SELECT MAX(log_no) FROM sql_type_log
-- values:
