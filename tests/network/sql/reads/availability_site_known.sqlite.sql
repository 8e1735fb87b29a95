SELECT COUNT(*) FROM help_meshwork WHERE meshwork_type = ? AND id_name = ? AND COALESCE(no, '') LIKE ?
-- values:
text 临澜市地方税务局
text 城区_1%'
text 东%
