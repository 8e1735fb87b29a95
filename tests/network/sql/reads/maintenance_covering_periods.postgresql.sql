SELECT id, subtree FROM help_meshwork_maintenance WHERE ended_at IS NULL AND starts_at <= ? AND ends_at > ?
-- values:
text 2025-12-01 10:30:00
text 2025-12-01 10:30:00
