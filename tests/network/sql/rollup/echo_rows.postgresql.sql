INSERT INTO help_meshwork_day_rtt (id, id_name, probe, day_start, rtt, echoes) VALUES (?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?) ON CONFLICT (id, id_name, day_start, probe, rtt) DO UPDATE SET echoes = help_meshwork_day_rtt.echoes + excluded.echoes
-- values:
text 10.0.0.1
text 北区'机房:1
text a
text 2026-01-01 00:00:00
qlonglong 12
int 3
text 10.0.0.1
text 北区'机房:1
text 
text 2026-01-01 00:00:00
qlonglong 40
int 1
