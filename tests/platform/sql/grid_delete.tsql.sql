DELETE FROM entries WHERE name = ? AND parent_name IS NULL
-- values:
text 报表'A'
