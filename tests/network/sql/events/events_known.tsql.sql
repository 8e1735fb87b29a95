SELECT CASE WHEN OBJECT_ID('help_meshwork_site_state', 'U') IS NULL THEN 0 ELSE 1 END
-- values:
