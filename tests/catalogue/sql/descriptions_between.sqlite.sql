SELECT sql_id, sql_no FROM sql_type WHERE rowid BETWEEN ? AND ? AND sql_no IS NOT NULL
-- values:
int 1
int 5000
