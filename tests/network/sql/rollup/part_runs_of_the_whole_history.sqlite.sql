SELECT id, id_name, probe, run_time, rtt1, rtt2, rtt3, rtt4, status, behind_parent, in_maintenance FROM help_meshwork_history WHERE 1 = 1 ORDER BY run_time
-- values:
