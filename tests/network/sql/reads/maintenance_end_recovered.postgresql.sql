UPDATE help_meshwork_maintenance SET ended_at = ? WHERE id = ? AND auto_end = 1 AND ended_at IS NULL AND starts_at <= ? AND ends_at > ? AND EXISTS (SELECT 1 FROM help_meshwork_history h WHERE h.id = help_meshwork_maintenance.id AND h.run_time >= help_meshwork_maintenance.starts_at AND h.status = ?)
-- values:
text 2025-12-01 10:30:00
text 10.0.0.1
text 2025-12-01 10:30:00
text 2025-12-01 10:30:00
text 不通
