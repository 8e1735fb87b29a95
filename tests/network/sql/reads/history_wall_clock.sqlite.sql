SELECT datetime(getdate(), '-0 days')
-- values:
