DELETE FROM help_meshwork_site_state WHERE probe = ? AND id IN (?, ?)
-- values:
text 东区'
text 10.0.0.1
text 10.0.0.2
