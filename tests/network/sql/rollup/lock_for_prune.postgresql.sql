SELECT CASE WHEN pg_try_advisory_xact_lock(hashtext(current_schema()), hashtext(?)) THEN 1 ELSE 0 END
-- values:
text help_meshwork_prune
