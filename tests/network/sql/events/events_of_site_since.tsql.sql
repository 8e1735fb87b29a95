SELECT TOP (20) event_id, id, id_name, probe, kind, old_state, new_state, CONVERT(varchar(19), event_time, 120), root_cause, parent_name, in_maintenance, outage_seconds, behind_sites, by_user, comment, notice, notice_attempts, notice_result, notice_done FROM help_meshwork_event WHERE event_time >= CONVERT(datetime, ?, 120) AND (id = ? OR id_name = ?) AND probe = ? ORDER BY event_time DESC, event_id DESC
-- values:
text 2025-12-01 10:30:00
text 城区_1%'
text 城区_1%'
text *
