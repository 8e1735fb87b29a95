select sql_id, sql_qx, sql_user, sql_date from sql_type where parenid = :folder order by sql_id
-- values:
