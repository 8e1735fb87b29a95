SELECT id, probe, id_name, state, since, down_runs, up_runs, recent, flapping, last_run, root_cause, in_maintenance, notified, last_notice FROM help_meshwork_site_state
-- values:
