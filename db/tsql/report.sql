-- The "Report" database on a Transact-SQL server: run in the database Report itself (the windows address its
-- table as "[Report]..login_id"), one statement at a time. Safe to run again. Use the same Chinese collation as the
-- system database.

-- The users; come_stat is set by the session job to '等待' (waiting) or '查询' (querying).
IF OBJECT_ID(N'dbo.login_id', N'U') IS NULL
CREATE TABLE dbo.login_id (
    cadre_no varchar(6) NOT NULL PRIMARY KEY,
    cadre_name varchar(50),
    come_stat varchar(10)
);
