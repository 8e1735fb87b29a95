SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'help_meshwork_rollup_state'
-- values:
