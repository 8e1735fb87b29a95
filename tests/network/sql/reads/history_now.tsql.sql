select max ( getdate ( ) ) from sysusers
-- values:
