SELECT MAX(event_id) FROM help_meshwork_event
-- values:
