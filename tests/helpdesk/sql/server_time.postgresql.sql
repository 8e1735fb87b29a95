select localtimestamp(0)
-- values:
