INSERT INTO login_run (id, cadre_no, login_dbas, login_stat) VALUES (?, ?, ?, ?)
-- values:
qlonglong 4711
text A001
text vorden
NULL
