select db_id(?)
-- values:
text Report
