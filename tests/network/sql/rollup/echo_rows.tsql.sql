MERGE help_meshwork_day_rtt WITH (HOLDLOCK) AS o USING (VALUES (?, ?, ?, CONVERT(datetime, ?, 120), ?, ?), (?, ?, ?, CONVERT(datetime, ?, 120), ?, ?)) AS n (id, id_name, probe, day_start, rtt, echoes) ON o.id = n.id AND o.id_name = n.id_name AND o.day_start = n.day_start AND o.probe = n.probe AND o.rtt = n.rtt WHEN MATCHED THEN UPDATE SET echoes = o.echoes + n.echoes WHEN NOT MATCHED THEN INSERT (id, id_name, probe, day_start, rtt, echoes) VALUES (n.id, n.id_name, n.probe, n.day_start, n.rtt, n.echoes);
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
