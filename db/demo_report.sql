-- Demo users of the "Report" database on SQLite: run against the Report file after sqlite/report.sql.
INSERT INTO login_id (cadre_no, cadre_name, come_stat) VALUES
    ('A001', '张明', '等待'),
    ('A002', '李华', '等待'),
    ('B010', '王芳', '查询'),
    ('C101', '赵强', '等待');
