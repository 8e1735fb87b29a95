UPDATE help_meshwork_event SET notice_claim = ?, notice_claimed_at = ? WHERE notice = ? AND event_id IN (?, ?)
-- values:
text 东区'
text 2025-12-01 10:30:00
int 1
qlonglong 7
qlonglong 9
