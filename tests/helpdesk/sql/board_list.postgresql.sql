select help_put_time, help_id, help_put_cadre, help_answer_time, help_answer from help_type
-- values:
