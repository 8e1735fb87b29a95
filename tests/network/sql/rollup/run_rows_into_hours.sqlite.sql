INSERT INTO help_meshwork_hour (id, id_name, every_probe, probe, span_start, span_end, runs, measured, reachable, behind, maint, lost, first_time, last_time, lead_len, lead_end, trail_len, trail_start, best_len, best_start, best_end, in_order) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1), (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1), (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1), (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1) ON CONFLICT (id, id_name, every_probe, probe, span_start) DO UPDATE SET runs = help_meshwork_hour.runs + excluded.runs, measured = help_meshwork_hour.measured + excluded.measured, reachable = help_meshwork_hour.reachable + excluded.reachable, behind = help_meshwork_hour.behind + excluded.behind, maint = help_meshwork_hour.maint + excluded.maint, lost = help_meshwork_hour.lost + excluded.lost, first_time = CASE WHEN excluded.first_time < help_meshwork_hour.first_time THEN excluded.first_time ELSE help_meshwork_hour.first_time END, last_time = CASE WHEN excluded.last_time > help_meshwork_hour.last_time THEN excluded.last_time ELSE help_meshwork_hour.last_time END, in_order = CASE WHEN excluded.in_order = 1 AND excluded.first_time > help_meshwork_hour.last_time THEN help_meshwork_hour.in_order ELSE 0 END, lead_len = CASE WHEN help_meshwork_hour.lead_len = help_meshwork_hour.runs AND excluded.lead_len = 1 THEN help_meshwork_hour.lead_len + 1 ELSE help_meshwork_hour.lead_len END, lead_end = CASE WHEN help_meshwork_hour.lead_len = help_meshwork_hour.runs AND excluded.lead_len = 1 THEN excluded.last_time ELSE help_meshwork_hour.lead_end END, trail_len = CASE WHEN excluded.lead_len = 1 THEN help_meshwork_hour.trail_len + 1 ELSE 0 END, trail_start = CASE WHEN excluded.lead_len = 1 THEN CASE WHEN help_meshwork_hour.trail_len = 0 THEN excluded.first_time ELSE help_meshwork_hour.trail_start END ELSE NULL END, best_len = CASE WHEN excluded.lead_len = 1 AND help_meshwork_hour.trail_len + 1 > help_meshwork_hour.best_len THEN help_meshwork_hour.trail_len + 1 ELSE help_meshwork_hour.best_len END, best_start = CASE WHEN excluded.lead_len = 1 AND help_meshwork_hour.trail_len + 1 > help_meshwork_hour.best_len THEN CASE WHEN help_meshwork_hour.trail_len = 0 THEN excluded.first_time ELSE help_meshwork_hour.trail_start END ELSE help_meshwork_hour.best_start END, best_end = CASE WHEN excluded.lead_len = 1 AND help_meshwork_hour.trail_len + 1 > help_meshwork_hour.best_len THEN excluded.last_time ELSE help_meshwork_hour.best_end END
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
