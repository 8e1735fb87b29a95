select @@SERVERNAME, '', DB_NAME()
-- values:
