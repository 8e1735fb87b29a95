ALTER TABLE help_meshwork_history ADD probe varchar(64) NULL
-- values:
