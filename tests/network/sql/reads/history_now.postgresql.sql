select to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')
-- values:
