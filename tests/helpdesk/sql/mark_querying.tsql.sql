update [Report]..login_id SET come_stat ='查询' where cadre_no = ?
-- values:
text A001
