INSERT INTO help_type (help_id, help_put_time, help_put_cadre, help_answer_time, help_answer) VALUES (?, ?, ?, ?, ?)
-- values:
text 报表 'A':id 怎么打开？
time 2024-03-01 09:00:00
text A001
time 2024-03-02 15:04:05
text 在“文件”菜单里。
