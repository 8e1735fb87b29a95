DELETE FROM help_meshwork_hour WHERE 1 = 1 AND span_start < ?;
DELETE FROM help_meshwork_day WHERE 1 = 1 AND span_start < ?;
DELETE FROM help_meshwork_day_rtt WHERE 1 = 1 AND day_start < ?;
DELETE FROM help_meshwork_hour WHERE 1 = 1 AND span_start >= ?;
DELETE FROM help_meshwork_day WHERE 1 = 1 AND span_start >= ?;
DELETE FROM help_meshwork_day_rtt WHERE 1 = 1 AND day_start >= ?
-- values:
text 2026-01-05 00:00:00
text 2026-01-05 00:00:00
text 2026-01-05 00:00:00
text 2026-01-01 00:00:00
text 2026-01-01 00:00:00
text 2026-01-01 00:00:00
