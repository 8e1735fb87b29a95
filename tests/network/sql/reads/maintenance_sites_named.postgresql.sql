SELECT id, id_name FROM help_meshwork WHERE meshwork_type = ? AND (id = ? OR id_name = ?) ORDER BY id
-- values:
text 临澜市地方税务局
text 东城
text 东城
