select distinct help_id from help_type
-- values:
