SELECT id, probe, id_name, state, CONVERT(varchar(19), since, 120), down_runs, up_runs, recent, flapping, CONVERT(varchar(19), last_run, 120), root_cause, in_maintenance, notified, CONVERT(varchar(19), last_notice, 120) FROM help_meshwork_site_state
-- values:
