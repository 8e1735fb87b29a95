insert into report.login_id (user_code, user_name) values (?, ?), (?, ?), (?, ?)
-- values:
