MERGE help_meshwork_day WITH (HOLDLOCK) AS o USING (VALUES (?, ?, ?, ?, CONVERT(datetime, ?, 120), CONVERT(datetime, ?, 120), 1, ?, ?, ?, ?, ?, CONVERT(datetime, ?, 120), CONVERT(datetime, ?, 120), ?, CONVERT(datetime, ?, 120), ?, CONVERT(datetime, ?, 120), ?, CONVERT(datetime, ?, 120), CONVERT(datetime, ?, 120), 1), (?, ?, ?, ?, CONVERT(datetime, ?, 120), CONVERT(datetime, ?, 120), 1, ?, ?, ?, ?, ?, CONVERT(datetime, ?, 120), CONVERT(datetime, ?, 120), ?, CONVERT(datetime, ?, 120), ?, CONVERT(datetime, ?, 120), ?, CONVERT(datetime, ?, 120), CONVERT(datetime, ?, 120), 1), (?, ?, ?, ?, CONVERT(datetime, ?, 120), CONVERT(datetime, ?, 120), 1, ?, ?, ?, ?, ?, CONVERT(datetime, ?, 120), CONVERT(datetime, ?, 120), ?, CONVERT(datetime, ?, 120), ?, CONVERT(datetime, ?, 120), ?, CONVERT(datetime, ?, 120), CONVERT(datetime, ?, 120), 1), (?, ?, ?, ?, CONVERT(datetime, ?, 120), CONVERT(datetime, ?, 120), 1, ?, ?, ?, ?, ?, CONVERT(datetime, ?, 120), CONVERT(datetime, ?, 120), ?, CONVERT(datetime, ?, 120), ?, CONVERT(datetime, ?, 120), ?, CONVERT(datetime, ?, 120), CONVERT(datetime, ?, 120), 1)) AS n (id, id_name, every_probe, probe, span_start, span_end, runs, measured, reachable, behind, maint, lost, first_time, last_time, lead_len, lead_end, trail_len, trail_start, best_len, best_start, best_end, in_order) ON o.id = n.id AND o.id_name = n.id_name AND o.every_probe = n.every_probe AND o.probe = n.probe AND o.span_start = n.span_start WHEN MATCHED THEN UPDATE SET runs = o.runs + n.runs, measured = o.measured + n.measured, reachable = o.reachable + n.reachable, behind = o.behind + n.behind, maint = o.maint + n.maint, lost = o.lost + n.lost, first_time = CASE WHEN n.first_time < o.first_time THEN n.first_time ELSE o.first_time END, last_time = CASE WHEN n.last_time > o.last_time THEN n.last_time ELSE o.last_time END, in_order = CASE WHEN n.in_order = 1 AND n.first_time > o.last_time THEN o.in_order ELSE 0 END, lead_len = CASE WHEN o.lead_len = o.runs AND n.lead_len = 1 THEN o.lead_len + 1 ELSE o.lead_len END, lead_end = CASE WHEN o.lead_len = o.runs AND n.lead_len = 1 THEN n.last_time ELSE o.lead_end END, trail_len = CASE WHEN n.lead_len = 1 THEN o.trail_len + 1 ELSE 0 END, trail_start = CASE WHEN n.lead_len = 1 THEN CASE WHEN o.trail_len = 0 THEN n.first_time ELSE o.trail_start END ELSE NULL END, best_len = CASE WHEN n.lead_len = 1 AND o.trail_len + 1 > o.best_len THEN o.trail_len + 1 ELSE o.best_len END, best_start = CASE WHEN n.lead_len = 1 AND o.trail_len + 1 > o.best_len THEN CASE WHEN o.trail_len = 0 THEN n.first_time ELSE o.trail_start END ELSE o.best_start END, best_end = CASE WHEN n.lead_len = 1 AND o.trail_len + 1 > o.best_len THEN n.last_time ELSE o.best_end END WHEN NOT MATCHED THEN INSERT (id, id_name, every_probe, probe, span_start, span_end, runs, measured, reachable, behind, maint, lost, first_time, last_time, lead_len, lead_end, trail_len, trail_start, best_len, best_start, best_end, in_order) VALUES (n.id, n.id_name, n.every_probe, n.probe, n.span_start, n.span_end, n.runs, n.measured, n.reachable, n.behind, n.maint, n.lost, n.first_time, n.last_time, n.lead_len, n.lead_end, n.trail_len, n.trail_start, n.best_len, n.best_start, n.best_end, n.in_order);
-- values:
text 10.0.0.1
text 北区'机房:1
int 0
text a
text 2026-01-01 10:00:00
text 2026-01-01 11:00:00
int 1
int 0
int 0
int 0
int 4
text 2026-01-01 10:30:00
text 2026-01-01 10:30:00
int 1
text 2026-01-01 10:30:00
int 1
text 2026-01-01 10:30:00
int 1
text 2026-01-01 10:30:00
text 2026-01-01 10:30:00
text 10.0.0.1
text 北区'机房:1
int 1
text 
text 2026-01-01 10:00:00
text 2026-01-01 11:00:00
int 1
int 0
int 0
int 0
int 4
text 2026-01-01 10:30:00
text 2026-01-01 10:30:00
int 1
text 2026-01-01 10:30:00
int 1
text 2026-01-01 10:30:00
int 1
text 2026-01-01 10:30:00
text 2026-01-01 10:30:00
text 10.0.0.2
text 南区
int 1
text 
text 2026-01-01 10:00:00
text 2026-01-01 11:00:00
int 1
int 1
int 0
int 0
int 1
text 2026-01-01 10:30:00
text 2026-01-01 10:30:00
int 0
NULL
int 0
NULL
int 0
NULL
NULL
text 10.0.0.3
text 东区
int 1
text 
text 2026-01-01 10:00:00
text 2026-01-01 11:00:00
int 0
int 0
int 0
int 1
int 0
text 2026-01-01 10:30:00
text 2026-01-01 10:30:00
int 0
NULL
int 0
NULL
int 0
NULL
NULL
