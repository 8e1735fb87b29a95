INSERT INTO entries (name, parent_name, rights) VALUES (?, ?, ?)
-- values:
text 报表'B'
text 目录
text TTFF
