SELECT TOP (50) event_id, id, id_name, probe, kind, old_state, new_state, CONVERT(varchar(19), event_time, 120), root_cause, parent_name, in_maintenance, outage_seconds, behind_sites, by_user, comment, notice, notice_attempts, notice_result, notice_done FROM help_meshwork_event WHERE notice = ? AND (notice_claim IS NULL OR notice_claimed_at < CONVERT(datetime, ?, 120)) ORDER BY event_id
-- values:
int 1
text 2025-12-01 10:30:00
