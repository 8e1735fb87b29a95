SELECT id, probe FROM help_meshwork_site_state WHERE probe <> ? AND state = ? ORDER BY id, probe
-- values:
text *
text 不通
