SELECT state FROM help_meshwork_site_state WHERE id = ? AND probe = ?
-- values:
text 10.0.0.1
text *
