SELECT sql_id FROM sql_type WHERE parenid = ? AND sql_id <> ? FOR UPDATE
-- values:
text 目录 A
text 目录 A
