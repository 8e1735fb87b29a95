DELETE FROM help_meshwork_history WHERE run_time < CAST(? AS timestamp(0))
-- values:
text 2025-12-02 10:30:15
