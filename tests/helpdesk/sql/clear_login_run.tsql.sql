delete login_run
-- values:
