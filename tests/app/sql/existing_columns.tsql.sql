select o.name, c.name from sys.objects o join sys.columns c on c.object_id = o.object_id join sys.schemas s on s.schema_id = o.schema_id where s.name = 'dbo'
-- values:
