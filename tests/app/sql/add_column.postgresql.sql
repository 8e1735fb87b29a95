ALTER TABLE help_meshwork_history ADD COLUMN probe varchar(64) NULL
-- values:
