-- Demo users of the "Report" database on PostgreSQL (the schema report), after postgresql/schema.sql.
INSERT INTO report.login_id (cadre_no, cadre_name, come_stat) VALUES
    ('A001', '张明', '等待'),
    ('A002', '李华', '等待'),
    ('B010', '王芳', '查询'),
    ('C101', '赵强', '等待');
