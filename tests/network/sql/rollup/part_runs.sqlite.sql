SELECT id, id_name, probe, run_time, rtt1, rtt2, rtt3, rtt4, status, behind_parent, in_maintenance FROM help_meshwork_history WHERE 1 = 1 AND run_time >= ? AND run_time < ? ORDER BY run_time
-- values:
text 2026-01-01 00:00:00
text 2026-01-05 00:00:00
