SELECT COUNT(*) FROM help_meshwork_history
-- values:
