delete from login_run
-- values:
