SET DATEFORMAT ymd
-- values:
