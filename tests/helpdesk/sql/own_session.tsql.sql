select @@spid
-- values:
