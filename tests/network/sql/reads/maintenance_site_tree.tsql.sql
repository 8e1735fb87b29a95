SELECT id, id_name, parent_name FROM help_meshwork WHERE meshwork_type = ?
-- values:
text 临澜市地方税务局
