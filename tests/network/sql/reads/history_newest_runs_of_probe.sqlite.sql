SELECT run_time, rtt1, rtt2, rtt3, rtt4, status, quality, score, behind_parent, probe, in_maintenance, jitter FROM help_meshwork_history WHERE id = ? AND id_name = ? AND probe = ? ORDER BY run_time DESC LIMIT 50
-- values:
text 10.0.0.1
text 东城
text a
