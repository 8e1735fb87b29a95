INSERT INTO help_meshwork_history (run_time, id_name, id, rtt1, rtt2, rtt3, rtt4, status, quality, score, behind_parent, probe, in_maintenance, jitter) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
-- values:
text 2025-12-01 10:30:00
text 东城
text 10.0.0.1
qlonglong 12
NULL
qlonglong 14
qlonglong 15
text 通
text 良
text 80
int 0
NULL
int 0
real 1.5
text 2025-12-01 10:30:00
text 西城'
text 10.0.0.2
NULL
NULL
NULL
NULL
text 不通
text 
text 0
int 1
text a
int 1
NULL
