UPDATE entries SET name = ?, parent_name = ? WHERE name = ? AND parent_name IS NULL
-- values:
text 报表'B'
text 目录
text 报表'A'
