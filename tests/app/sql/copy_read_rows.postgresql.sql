select sql_id, to_char(sql_date, 'YYYY-MM-DD HH24:MI:SS') from sql_type
-- values:
