INSERT INTO help_meshwork_maintenance (maint_id, id, subtree, starts_at, ends_at, reason, set_by, auto_end) VALUES (?, ?, ?, ?, ?, ?, ?, ?)
-- values:
qlonglong 7
text 10.0.0.1
int 1
text 2025-12-01 10:30:00
text 2025-12-01 11:30:00
text 换线路
NULL
int 1
