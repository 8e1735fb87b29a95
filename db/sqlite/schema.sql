-- The system database on SQLite. Safe to run again on an existing file.
-- Texts are varchar(n) with the widths the windows count in GBK bytes (SQLite itself keeps any length).
-- Date-times are stored as text 'YYYY-MM-DD HH:MM:SS', the form getdate() returns here.
-- Each statement ends with ";" at a line end; no literal holds a semicolon.

-- The catalogue of saved decision queries: one row per folder, task-menu folder or query entry.
CREATE TABLE IF NOT EXISTS sql_type (
    sql_id varchar(100) NOT NULL PRIMARY KEY,
    parenid varchar(100),
    sql_qx varchar(10),
    sql_qx_nr varchar(20),
    sql_user varchar(20),
    sql_branch varchar(100),
    sql_date varchar(20),
    sql_no text,
    sql_nono varchar(100),
    sql_data varchar(100),
    sql_datahere varchar(100),
    sql_datawinstru text
);

-- Design data of query entries, keyed by the entry's name (or the name followed by "." and three characters).
-- Several rows per entry, so sql_id is indexed but not unique.
CREATE TABLE IF NOT EXISTS sql_stru (
    sql_id varchar(100) NOT NULL,
    seq integer,
    item_name varchar(100),
    item_text text
);
CREATE INDEX IF NOT EXISTS sql_stru_sql_id ON sql_stru (sql_id);

CREATE TABLE IF NOT EXISTS sql_all (
    sql_id varchar(100) NOT NULL,
    seq integer,
    item_name varchar(100),
    item_text text
);
CREATE INDEX IF NOT EXISTS sql_all_sql_id ON sql_all (sql_id);

CREATE TABLE IF NOT EXISTS sql_type_dmselect (
    sql_id varchar(100) NOT NULL,
    seq integer,
    item_name varchar(100),
    item_text text
);
CREATE INDEX IF NOT EXISTS sql_type_dmselect_sql_id ON sql_type_dmselect (sql_id);

CREATE TABLE IF NOT EXISTS sql_type_where (
    sql_id varchar(100) NOT NULL,
    seq integer,
    item_name varchar(100),
    item_text text
);
CREATE INDEX IF NOT EXISTS sql_type_where_sql_id ON sql_type_where (sql_id);

CREATE TABLE IF NOT EXISTS sql_type_join (
    sql_id varchar(100) NOT NULL,
    seq integer,
    item_name varchar(100),
    item_text text
);
CREATE INDEX IF NOT EXISTS sql_type_join_sql_id ON sql_type_join (sql_id);

-- Version records (numbers containing "版") and single-value settings such as the organisation name ('100').
CREATE TABLE IF NOT EXISTS report_version (
    version_number varchar(50) NOT NULL PRIMARY KEY,
    version_text text
);

-- Network sites. varchar, not char: values come back exactly as stored, without padding.
CREATE TABLE IF NOT EXISTS help_meshwork (
    meshwork_type varchar(100) NOT NULL,
    id varchar(20) NOT NULL,
    id_name varchar(100),
    parent_name varchar(100),
    join_typ varchar(100),
    no varchar(100),
    sx varchar(10),
    PRIMARY KEY (meshwork_type, id)
);

-- The requirements board. Every later entry of a question repeats (help_id, help_put_time): no unique key there.
CREATE TABLE IF NOT EXISTS help_type (
    help_id varchar(200),
    help_put_time text,
    help_put_cadre varchar(6),
    help_answer_time text,
    help_answer varchar(255)
);

-- Busy query sessions, rebuilt by the session job.
CREATE TABLE IF NOT EXISTS login_run (
    id integer NOT NULL,
    cadre_no varchar(6) NOT NULL,
    login_dbas varchar(30),
    login_stat varchar(30),
    PRIMARY KEY (id, cadre_no)
);

-- Every graded run of the network monitor: one row per site and run, the round trips in milliseconds (null: lost).
CREATE TABLE IF NOT EXISTS help_meshwork_history (
    run_time text NOT NULL,
    id_name varchar(100),
    id varchar(20) NOT NULL,
    rtt1 integer,
    rtt2 integer,
    rtt3 integer,
    rtt4 integer,
    status varchar(10),
    quality varchar(10),
    score varchar(20),
    behind_parent integer NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS help_meshwork_history_site ON help_meshwork_history (id, run_time);
