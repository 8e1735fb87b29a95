UPDATE sql_type SET parenid = ? WHERE parenid = ?
-- values:
text 目录 B
text 目录 A
