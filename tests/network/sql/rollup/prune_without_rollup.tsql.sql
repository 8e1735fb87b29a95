DELETE FROM help_meshwork_history WHERE run_time < CONVERT(datetime, ?, 120)
-- values:
text 2025-12-02 10:30:15
