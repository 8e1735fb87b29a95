SELECT TOP (50) CONVERT(varchar(19), run_time, 120), rtt1, rtt2, rtt3, rtt4, status, quality, score, behind_parent, probe, in_maintenance, jitter FROM help_meshwork_history WHERE id = ? AND id_name = ? ORDER BY run_time DESC
-- values:
text 10.0.0.1
text 东城
