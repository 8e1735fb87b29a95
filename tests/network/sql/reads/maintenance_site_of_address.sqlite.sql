SELECT id FROM help_meshwork WHERE meshwork_type = ? AND id = ?
-- values:
text 临澜市地方税务局
text 10.0.0.1
