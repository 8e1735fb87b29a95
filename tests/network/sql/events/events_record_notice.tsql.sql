UPDATE help_meshwork_event SET notice = ?, notice_attempts = ?, notice_result = ?, notice_done = ?, notice_claim = NULL, notice_claimed_at = NULL WHERE event_id = ? AND notice_claim = ?
-- values:
int 1
int 2
text webhook: HTTP 500
text command,mail
qlonglong 7
text 东区'
