SELECT DISTINCT probe FROM help_meshwork_history WHERE id = ? AND id_name = ? AND probe IS NOT NULL ORDER BY probe
-- values:
text 10.0.0.1
text 东城
