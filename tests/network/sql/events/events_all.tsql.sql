SELECT TOP (1000) event_id, id, id_name, probe, kind, old_state, new_state, CONVERT(varchar(19), event_time, 120), root_cause, parent_name, in_maintenance, outage_seconds, behind_sites, by_user, comment, notice, notice_attempts, notice_result, notice_done FROM help_meshwork_event ORDER BY event_time DESC, event_id DESC
-- values:
