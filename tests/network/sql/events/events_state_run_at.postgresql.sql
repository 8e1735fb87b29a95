UPDATE help_meshwork_site_state SET last_run = CAST(? AS timestamp(0)) WHERE probe = ? AND id IN (?, ?)
-- values:
text 2025-12-01 10:30:00
text 东区'
text 10.0.0.1
text 10.0.0.2
