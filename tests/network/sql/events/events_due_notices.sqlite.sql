SELECT event_id, id, id_name, probe, kind, old_state, new_state, event_time, root_cause, parent_name, in_maintenance, outage_seconds, behind_sites, by_user, comment, notice, notice_attempts, notice_result, notice_done FROM help_meshwork_event WHERE notice = ? AND (notice_claim IS NULL OR notice_claimed_at < ?) ORDER BY event_id LIMIT 50
-- values:
int 1
text 2025-12-01 10:30:00
