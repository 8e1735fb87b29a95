SELECT to_char(localtimestamp(0) - interval '0 days', 'YYYY-MM-DD HH24:MI:SS')
-- values:
