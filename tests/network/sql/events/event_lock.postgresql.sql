SELECT pg_advisory_xact_lock(hashtext(?))
-- values:
text help_meshwork_event
