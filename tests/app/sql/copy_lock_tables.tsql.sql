select count(*) from sql_type with (tablockx, holdlock); -- its row read
select count(*) from report_version with (tablockx, holdlock); -- its row read
-- values:
