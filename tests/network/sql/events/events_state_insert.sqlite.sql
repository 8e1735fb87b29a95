INSERT INTO help_meshwork_site_state (id, probe, id_name, state, since, down_runs, up_runs, recent, flapping, last_run, root_cause, in_maintenance, notified, last_notice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
-- values:
text 10.0.0.1
text 东区'
text 城区_1%'
text 不通
text 2025-12-01 10:20:00
int 3
int 0
text ududd
int 1
text 2025-12-01 10:30:00
text 城区_1%'
int 0
int 1
text 2025-12-01 10:30:00
text 10.0.0.2
text *
text 东城
text 通
NULL
int 0
int 1
text u
int 0
text 2025-12-01 10:30:00
NULL
int 1
int 0
NULL
