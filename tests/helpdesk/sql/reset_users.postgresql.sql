update "report".login_id SET come_stat ='等待'
-- values:
