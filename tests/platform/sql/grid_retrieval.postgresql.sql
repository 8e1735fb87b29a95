select name, parent_name, rights, 'not :parent' as shown from entries where parent_name = ? or name = ? or rights like ?
-- values:
text 目录
text 目录
NULL
