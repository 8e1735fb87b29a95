SELECT sql_qx FROM sql_type WITH (UPDLOCK, HOLDLOCK) WHERE sql_id = ?
-- values:
text 目录 A
