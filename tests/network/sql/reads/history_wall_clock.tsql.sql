SELECT CONVERT(varchar(19), DATEADD(day, -0, GETDATE()), 120)
-- values:
