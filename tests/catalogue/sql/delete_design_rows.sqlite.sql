DELETE FROM sql_stru WHERE sql_id = ?;
DELETE FROM sql_all WHERE sql_id = ?;
DELETE FROM sql_type_dmselect WHERE sql_id = ?;
DELETE FROM sql_type_where WHERE sql_id = ?;
DELETE FROM sql_type_join WHERE sql_id = ?;
DELETE FROM sql_stru WHERE sql_id LIKE ? ESCAPE '\';
DELETE FROM sql_all WHERE sql_id LIKE ? ESCAPE '\';
DELETE FROM sql_type_dmselect WHERE sql_id LIKE ? ESCAPE '\';
DELETE FROM sql_type_where WHERE sql_id LIKE ? ESCAPE '\';
DELETE FROM sql_type_join WHERE sql_id LIKE ? ESCAPE '\'
-- values:
text 报表_1%'[a].查询设计
text 报表_1%'[a].查询设计
text 报表_1%'[a].查询设计
text 报表_1%'[a].查询设计
text 报表_1%'[a].查询设计
text 报表\_1\%'[a].查询设计.___
text 报表\_1\%'[a].查询设计.___
text 报表\_1\%'[a].查询设计.___
text 报表\_1\%'[a].查询设计.___
text 报表\_1\%'[a].查询设计.___
