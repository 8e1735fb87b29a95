SELECT sql_id, parenid, sql_user, sql_qx, sql_nono FROM sql_type_trash WITH (UPDLOCK, HOLDLOCK) WHERE trash_id = ?
-- values:
text 6f1c2d3e-0000-4000-8000-000000000001
