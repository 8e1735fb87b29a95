-- The "Report" database on SQLite: its own file, attached to every connection as Report. Run against that file.
-- Safe to run again.

-- The users; come_stat is set by the session job to '等待' (waiting) or '查询' (querying).
CREATE TABLE IF NOT EXISTS login_id (
    cadre_no varchar(6) NOT NULL PRIMARY KEY,
    cadre_name varchar(50),
    come_stat varchar(10)
);
