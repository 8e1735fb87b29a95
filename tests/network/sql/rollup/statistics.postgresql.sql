ANALYZE help_meshwork_hour, help_meshwork_day, help_meshwork_day_rtt
-- values:
