SELECT id, id_name FROM help_meshwork WHERE meshwork_type = ? AND no LIKE ? ORDER BY sx
-- values:
text 临澜市地方税务局
text 东%
