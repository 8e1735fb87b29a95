SELECT trash_id FROM sql_type_trash
-- values:
