
-- values:
