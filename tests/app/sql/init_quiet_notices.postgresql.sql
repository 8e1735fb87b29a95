set local client_min_messages = warning
-- values:
