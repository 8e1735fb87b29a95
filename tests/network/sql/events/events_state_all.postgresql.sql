SELECT id, probe, id_name, state, to_char(since, 'YYYY-MM-DD HH24:MI:SS'), down_runs, up_runs, recent, flapping, to_char(last_run, 'YYYY-MM-DD HH24:MI:SS'), root_cause, in_maintenance, notified, to_char(last_notice, 'YYYY-MM-DD HH24:MI:SS') FROM help_meshwork_site_state
-- values:
