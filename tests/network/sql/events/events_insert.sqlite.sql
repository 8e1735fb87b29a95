INSERT INTO help_meshwork_event (event_id, id, id_name, probe, kind, old_state, new_state, event_time, root_cause, parent_name, in_maintenance, outage_seconds, behind_sites, by_user, comment, notice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?), (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
-- values:
qlonglong 7
text 10.0.0.1
text 城区_1%'
text 
text down
text 通
text 不通
text 2025-12-01 10:30:00
text 城区_1%'
text 总部
int 0
NULL
text 东城\n西城'
NULL
NULL
int 1
qlonglong 8
text 10.0.0.2
text 东城
text a
text up
text 不通
text 通
text 2025-12-01 10:30:00
NULL
NULL
int 1
qlonglong 3600
NULL
NULL
NULL
int 0
qlonglong 9
text 10.0.0.1
text 城区_1%'
text 
text ack
text 通
text 不通
text 2025-12-01 10:30:00
NULL
NULL
int 0
NULL
NULL
text A001
text 线路已报修'
int 0
