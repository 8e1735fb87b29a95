UPDATE help_meshwork_maintenance SET ended_at = ? WHERE id = ? AND ended_at IS NULL AND ends_at > ?
-- values:
text 2025-12-01 10:30:00
text 10.0.0.1
text 2025-12-01 10:30:00
