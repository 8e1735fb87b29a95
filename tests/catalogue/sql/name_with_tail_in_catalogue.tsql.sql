SELECT 'ok' FROM sql_type WHERE sql_id LIKE ? ESCAPE '\'
-- values:
text 报表\_1\%'\[a].查询设计.___
