SELECT CASE WHEN to_regclass('help_meshwork_site_state') IS NULL THEN 0 ELSE 1 END
-- values:
