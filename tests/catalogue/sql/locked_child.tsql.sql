SELECT sql_id FROM sql_type WITH (UPDLOCK, HOLDLOCK) WHERE parenid = ? AND sql_id <> ?
-- values:
text 目录 A
text 目录 A
