EXEC sp_getapplock @Resource = ?, @LockMode = 'Shared', @LockOwner = 'Transaction'
-- values:
text help_meshwork_rollup
