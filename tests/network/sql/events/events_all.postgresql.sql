SELECT event_id, id, id_name, probe, kind, old_state, new_state, to_char(event_time, 'YYYY-MM-DD HH24:MI:SS'), root_cause, parent_name, in_maintenance, outage_seconds, behind_sites, by_user, comment, notice, notice_attempts, notice_result, notice_done FROM help_meshwork_event ORDER BY event_time DESC, event_id DESC LIMIT 1000
-- values:
