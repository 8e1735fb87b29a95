DELETE FROM help_meshwork_rollup_state;
INSERT INTO help_meshwork_rollup_state (id, made, made_before) VALUES (1, ?, CONVERT(datetime, ?, 120));
DELETE FROM help_meshwork_rollup_state;
INSERT INTO help_meshwork_rollup_state (id, made, made_before) VALUES (1, ?, CONVERT(datetime, ?, 120))
-- values:
int 0
text 2026-01-05 00:00:00
int 1
NULL
