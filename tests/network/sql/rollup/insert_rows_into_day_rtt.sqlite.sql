INSERT INTO help_meshwork_day_rtt (id, id_name, probe, day_start, rtt, echoes) VALUES (?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?)
-- values:
text 10.0.0.1
text 北区'机房:1
text a
text 2026-01-01 00:00:00
int 12
int 3
text 10.0.0.1
text 北区'机房:1
text a
text 2026-01-01 00:00:00
int 12
int 3
