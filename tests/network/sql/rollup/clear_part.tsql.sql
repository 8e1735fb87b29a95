DELETE FROM help_meshwork_hour WHERE 1 = 1 AND span_start >= CONVERT(datetime, ?, 120) AND span_start < CONVERT(datetime, ?, 120);
DELETE FROM help_meshwork_day WHERE 1 = 1 AND span_start >= CONVERT(datetime, ?, 120) AND span_start < CONVERT(datetime, ?, 120);
DELETE FROM help_meshwork_day_rtt WHERE 1 = 1 AND day_start >= CONVERT(datetime, ?, 120) AND day_start < CONVERT(datetime, ?, 120)
-- values:
text 2026-01-01 00:00:00
text 2026-01-05 00:00:00
text 2026-01-01 00:00:00
text 2026-01-05 00:00:00
text 2026-01-01 00:00:00
text 2026-01-05 00:00:00
