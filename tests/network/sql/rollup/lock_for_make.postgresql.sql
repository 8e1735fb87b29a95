SELECT pg_advisory_xact_lock(hashtext(current_schema()), hashtext(?))
-- values:
text help_meshwork_rollup
