SELECT event_id, id, id_name, probe, kind, old_state, new_state, to_char(event_time, 'YYYY-MM-DD HH24:MI:SS'), root_cause, parent_name, in_maintenance, outage_seconds, behind_sites, by_user, comment, notice, notice_attempts, notice_result, notice_done FROM help_meshwork_event WHERE event_time >= CAST(? AS timestamp(0)) AND (id = ? OR id_name = ?) AND probe = ? ORDER BY event_time DESC, event_id DESC LIMIT 20
-- values:
text 2025-12-01 10:30:00
text 城区_1%'
text 城区_1%'
text *
