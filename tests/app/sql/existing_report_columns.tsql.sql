select o.name, c.name from [Report].sys.objects o join [Report].sys.columns c on c.object_id = o.object_id join [Report].sys.schemas s on s.schema_id = o.schema_id where s.name = 'dbo'
-- values:
