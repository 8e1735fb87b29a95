SELECT made, made_before FROM help_meshwork_rollup_state WHERE id = 1
-- values:
