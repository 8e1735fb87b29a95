select help_id, help_put_time, help_put_cadre, help_answer_time, help_answer from help_type where help_id = ?
-- values:
text 报表 'A':id 怎么打开？
