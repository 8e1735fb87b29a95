SELECT min(rowid), max(rowid) FROM sql_type
-- values:
