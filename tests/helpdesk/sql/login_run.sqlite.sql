select id, cadre_no, login_dbas, login_stat from login_run
-- values:
