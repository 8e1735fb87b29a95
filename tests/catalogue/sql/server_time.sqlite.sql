select getdate()
-- values:
