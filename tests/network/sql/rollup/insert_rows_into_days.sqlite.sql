INSERT INTO help_meshwork_day (id, id_name, every_probe, probe, span_start, span_end, runs, measured, reachable, behind, maint, lost, first_time, last_time, lead_len, lead_end, trail_len, trail_start, best_len, best_start, best_end, in_order) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
-- values:
text 10.0.0.1
text 北区'机房:1
int 1
text 
text 2026-01-01 10:00:00
text 2026-01-01 11:00:00
int 2
int 2
int 1
int 0
int 0
int 4
text 2026-01-01 10:00:00
text 2026-01-01 10:30:00
int 1
text 2026-01-01 10:00:00
int 0
NULL
int 1
text 2026-01-01 10:00:00
text 2026-01-01 10:00:00
int 1
text 10.0.0.1
text 北区'机房:1
int 1
text 
text 2026-01-01 10:00:00
text 2026-01-01 11:00:00
int 2
int 2
int 1
int 0
int 0
int 4
text 2026-01-01 10:00:00
text 2026-01-01 10:30:00
int 1
text 2026-01-01 10:00:00
int 0
NULL
int 1
text 2026-01-01 10:00:00
text 2026-01-01 10:00:00
int 1
