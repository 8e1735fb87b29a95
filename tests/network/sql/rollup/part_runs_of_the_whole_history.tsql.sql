SELECT id, id_name, probe, CONVERT(varchar(19), run_time, 120), rtt1, rtt2, rtt3, rtt4, status, behind_parent, in_maintenance FROM help_meshwork_history WHERE 1 = 1 ORDER BY run_time
-- values:
