SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'help_meshwork_site_state'
-- values:
