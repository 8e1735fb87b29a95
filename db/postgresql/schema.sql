-- The system database on PostgreSQL, in the current schema, with the "Report" database as the schema report.
-- Safe to run again. Texts are varchar(n) with the widths the windows count in GBK bytes; PostgreSQL counts
-- characters, so whatever fits in GBK bytes fits here. Date-times keep whole seconds: a value read back and written
-- again (every later entry of a question repeats its first entry's time) stays equal to the original.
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
-- Renames and the children check look entries up by their parent.
CREATE INDEX IF NOT EXISTS sql_type_parenid ON sql_type (parenid);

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
-- A site's children, found by their parent's name: the walk down a subtree for the availability figures.
CREATE INDEX IF NOT EXISTS meshwork_parent ON help_meshwork (meshwork_type, parent_name);

-- The requirements board. Every later entry of a question repeats (help_id, help_put_time): no unique key there.
CREATE TABLE IF NOT EXISTS help_type (
    help_id varchar(200),
    help_put_time timestamp(0),
    help_put_cadre varchar(6),
    help_answer_time timestamp(0),
    help_answer varchar(255)
);

-- Busy query sessions, rebuilt by the session job.
CREATE TABLE IF NOT EXISTS login_run (
    id bigint NOT NULL,
    cadre_no varchar(6) NOT NULL,
    login_dbas varchar(30),
    login_stat varchar(30),
    PRIMARY KEY (id, cadre_no)
);

-- The "Report" database: a schema here. The session job sets come_stat to '等待' (waiting) or '查询' (querying).
CREATE SCHEMA IF NOT EXISTS report;
CREATE TABLE IF NOT EXISTS report.login_id (
    cadre_no varchar(6) NOT NULL PRIMARY KEY,
    cadre_name varchar(50),
    come_stat varchar(10)
);

-- The catalogue's recycle bin: each deleted entry's row with the deleting user and the server's time
-- ('YYYY-MM-DD HH:MM:SS' text on every dialect), and its design rows, joined by trash_id.
CREATE TABLE IF NOT EXISTS sql_type_trash (
    trash_id varchar(40) NOT NULL PRIMARY KEY,
    deleted_by varchar(20),
    deleted_at varchar(19) NOT NULL,
    sql_id varchar(100) NOT NULL,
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
-- Every delete first purges the entries older than the bin keeps them.

CREATE TABLE IF NOT EXISTS sql_stru_trash (
    trash_id varchar(40) NOT NULL,
    sql_id varchar(100) NOT NULL,
    seq integer,
    item_name varchar(100),
    item_text text
);
CREATE INDEX IF NOT EXISTS sql_stru_trash_id ON sql_stru_trash (trash_id);

CREATE TABLE IF NOT EXISTS sql_all_trash (
    trash_id varchar(40) NOT NULL,
    sql_id varchar(100) NOT NULL,
    seq integer,
    item_name varchar(100),
    item_text text
);
CREATE INDEX IF NOT EXISTS sql_all_trash_id ON sql_all_trash (trash_id);

CREATE TABLE IF NOT EXISTS sql_type_dmselect_trash (
    trash_id varchar(40) NOT NULL,
    sql_id varchar(100) NOT NULL,
    seq integer,
    item_name varchar(100),
    item_text text
);
CREATE INDEX IF NOT EXISTS sql_type_dmselect_trash_id ON sql_type_dmselect_trash (trash_id);

CREATE TABLE IF NOT EXISTS sql_type_where_trash (
    trash_id varchar(40) NOT NULL,
    sql_id varchar(100) NOT NULL,
    seq integer,
    item_name varchar(100),
    item_text text
);
CREATE INDEX IF NOT EXISTS sql_type_where_trash_id ON sql_type_where_trash (trash_id);

CREATE TABLE IF NOT EXISTS sql_type_join_trash (
    trash_id varchar(40) NOT NULL,
    sql_id varchar(100) NOT NULL,
    seq integer,
    item_name varchar(100),
    item_text text
);
CREATE INDEX IF NOT EXISTS sql_type_join_trash_id ON sql_type_join_trash (trash_id);

-- The catalogue's change log: one row per command, numbered in the order they were committed.
CREATE TABLE IF NOT EXISTS sql_type_log (
    log_no bigint NOT NULL PRIMARY KEY,
    log_time varchar(19) NOT NULL,
    user_code varchar(20),
    command varchar(20) NOT NULL,
    entry varchar(100),
    old_value varchar(255),
    new_value varchar(255)
);
CREATE INDEX IF NOT EXISTS sql_type_log_entry ON sql_type_log (entry);
-- The log and the bin are read a page at a time, newest first: by time, then number (or name and id).
CREATE INDEX IF NOT EXISTS sql_type_log_time ON sql_type_log (log_time, log_no);
CREATE INDEX IF NOT EXISTS sql_type_log_entry_time ON sql_type_log (entry, log_time, log_no);
CREATE INDEX IF NOT EXISTS sql_type_trash_newest ON sql_type_trash (deleted_at DESC, sql_id, trash_id);

-- Every graded run of the network monitor: one row per site and run, the round trips in milliseconds (null: lost).
CREATE TABLE IF NOT EXISTS help_meshwork_history (
    run_time timestamp(0) NOT NULL,
    id_name varchar(100),
    id varchar(20) NOT NULL,
    rtt1 integer,
    rtt2 integer,
    rtt3 integer,
    rtt4 integer,
    status varchar(10),
    quality varchar(10),
    score varchar(20),
    behind_parent integer NOT NULL DEFAULT 0,
    jitter double precision,
    in_maintenance integer NOT NULL DEFAULT 0,
    probe varchar(64)
);
CREATE INDEX IF NOT EXISTS help_meshwork_history_site ON help_meshwork_history (id, run_time);
-- Every run first prunes the runs older than the history keeps them.
CREATE INDEX IF NOT EXISTS help_meshwork_history_run_time ON help_meshwork_history (run_time);

-- What the availability figures need of the runs, kept as the runs are stored: per site, hour and probe (and once
-- for every probe together, every_probe = 1 with probe ''), the runs counted by kind and the streaks of "不通" runs
-- that are neither behind their parent nor in maintenance: at the hour's start (lead_*), at its end (trail_*) and the
-- longest in it, the earlier of two as long (best_*). in_order = 0 when a run came in at or before the hour's last
-- one (two probes storing at once): the streaks are then read from the runs themselves.
CREATE TABLE IF NOT EXISTS help_meshwork_hour (
    id varchar(20) NOT NULL,
    id_name varchar(100) NOT NULL,
    every_probe integer NOT NULL,
    probe varchar(64) NOT NULL,
    span_start timestamp(0) NOT NULL,
    span_end timestamp(0) NOT NULL,
    runs integer NOT NULL,
    measured integer NOT NULL,
    reachable integer NOT NULL,
    behind integer NOT NULL,
    maint integer NOT NULL,
    lost integer NOT NULL,
    first_time timestamp(0) NOT NULL,
    last_time timestamp(0) NOT NULL,
    lead_len integer NOT NULL,
    lead_end timestamp(0),
    trail_len integer NOT NULL,
    trail_start timestamp(0),
    best_len integer NOT NULL,
    best_start timestamp(0),
    best_end timestamp(0),
    in_order integer NOT NULL,
    PRIMARY KEY (id, id_name, every_probe, probe, span_start)
);
-- The prune of old runs drops their hours too.
CREATE INDEX IF NOT EXISTS help_meshwork_hour_start ON help_meshwork_hour (span_start);

-- The same per site, day and probe, for the days wholly inside a long period (a day's row holds the sums of its
-- hours' rows).
CREATE TABLE IF NOT EXISTS help_meshwork_day (
    id varchar(20) NOT NULL,
    id_name varchar(100) NOT NULL,
    every_probe integer NOT NULL,
    probe varchar(64) NOT NULL,
    span_start timestamp(0) NOT NULL,
    span_end timestamp(0) NOT NULL,
    runs integer NOT NULL,
    measured integer NOT NULL,
    reachable integer NOT NULL,
    behind integer NOT NULL,
    maint integer NOT NULL,
    lost integer NOT NULL,
    first_time timestamp(0) NOT NULL,
    last_time timestamp(0) NOT NULL,
    lead_len integer NOT NULL,
    lead_end timestamp(0),
    trail_len integer NOT NULL,
    trail_start timestamp(0),
    best_len integer NOT NULL,
    best_start timestamp(0),
    best_end timestamp(0),
    in_order integer NOT NULL,
    PRIMARY KEY (id, id_name, every_probe, probe, span_start)
);
CREATE INDEX IF NOT EXISTS help_meshwork_day_start ON help_meshwork_day (span_start);

-- The round trips of the measured runs per site, day and probe (probe '' for the runs stored without one), as a
-- histogram of whole milliseconds: the percentiles of a long period are read off it, every probe's rows added up.
CREATE TABLE IF NOT EXISTS help_meshwork_day_rtt (
    id varchar(20) NOT NULL,
    id_name varchar(100) NOT NULL,
    probe varchar(64) NOT NULL,
    day_start timestamp(0) NOT NULL,
    rtt integer NOT NULL,
    echoes integer NOT NULL,
    PRIMARY KEY (id, id_name, day_start, probe, rtt)
);
CREATE INDEX IF NOT EXISTS help_meshwork_day_rtt_start ON help_meshwork_day_rtt (day_start);

-- Whether help_meshwork_hour, help_meshwork_day and help_meshwork_day_rtt hold what the history holds: one row (id 1),
-- made = 1 once init-db has made them from the history, or when there was no history to make them from. While
-- init-db makes them a day at a time, made_before is the day up to which they hold the runs. Without the row (a
-- history kept before the rollup was) the runs are stored without it and the figures are read from the runs.
CREATE TABLE IF NOT EXISTS help_meshwork_rollup_state (
    id integer NOT NULL PRIMARY KEY,
    made integer NOT NULL,
    made_before timestamp(0)
);
-- A new database has no history: its rollup is made, empty. The lock keeps a run that is being stored out of the look
-- at the history.
SELECT pg_advisory_xact_lock(hashtext(current_schema()), hashtext('help_meshwork_rollup'));
INSERT INTO help_meshwork_rollup_state (id, made, made_before)
SELECT 1, 1, NULL WHERE NOT EXISTS (SELECT 1 FROM help_meshwork_rollup_state)
    AND NOT EXISTS (SELECT 1 FROM help_meshwork_history);

-- Maintenance periods of the network monitor sites (id: the site address), with the sites below it when
-- subtree = 1. The times are server times kept as run_time is. ended_at is set when a period is ended early, by hand
-- or by the first run that finds the site reachable again (auto_end = 1). maint_id is given by the application, one
-- more than the largest, so that a copy of the table into another database goes on numbering where it left off.
CREATE TABLE IF NOT EXISTS help_meshwork_maintenance (
    maint_id integer NOT NULL PRIMARY KEY,
    id varchar(20) NOT NULL,
    subtree integer NOT NULL DEFAULT 0,
    starts_at timestamp(0) NOT NULL,
    ends_at timestamp(0) NOT NULL,
    reason varchar(255),
    set_by varchar(20),
    auto_end integer NOT NULL DEFAULT 0,
    ended_at timestamp(0)
);
CREATE INDEX IF NOT EXISTS help_meshwork_maintenance_ends_at ON help_meshwork_maintenance (ends_at);


-- The monitor's events: every change of a site's state after the debounce ([Network] DownAfter, UpAfter), per probe
-- and for the network as a whole (probe '*'), and what else happened to an outage: kind down, up, flapping (its state
-- changes often), settled, ack, unack (acknowledged and no longer), repeat (still down). States are 通 and 不通
-- (NULL before the first run). outage_seconds: for an up, how long the site was down. notice: 0 none is due, 1 due
-- (and retried at the next runs), 2 sent, 3 given up, with the attempts, the channels' last answers, the channels
-- that took it (notice_done: command, webhook, mail) and the probe that has taken it to send since
-- notice_claimed_at. event_id is given by the application under the events' lock, one more than the largest.
CREATE TABLE IF NOT EXISTS help_meshwork_event (
    event_id bigint NOT NULL PRIMARY KEY,
    id varchar(20) NOT NULL,
    id_name varchar(100),
    probe varchar(64) NOT NULL,
    kind varchar(10) NOT NULL,
    old_state varchar(10),
    new_state varchar(10),
    event_time timestamp(0) NOT NULL,
    root_cause varchar(100),
    parent_name varchar(100),
    in_maintenance integer NOT NULL DEFAULT 0,
    outage_seconds bigint,
    behind_sites varchar(4000),
    by_user varchar(20),
    comment varchar(255),
    notice integer NOT NULL DEFAULT 0,
    notice_attempts integer NOT NULL DEFAULT 0,
    notice_result varchar(1000),
    notice_done varchar(40),
    notice_claim varchar(64),
    notice_claimed_at timestamp(0)
);
CREATE INDEX IF NOT EXISTS help_meshwork_event_time ON help_meshwork_event (event_time, event_id);
CREATE INDEX IF NOT EXISTS help_meshwork_event_site ON help_meshwork_event (id, event_time);
CREATE INDEX IF NOT EXISTS help_meshwork_event_notice ON help_meshwork_event (notice, event_id);

-- Acknowledged outages of the network's sites (id: the site address): by whom, why, until when (NULL: until the site
-- is reachable again), set at (server time).
CREATE TABLE IF NOT EXISTS help_meshwork_ack (
    id varchar(20) NOT NULL PRIMARY KEY,
    id_name varchar(100),
    ack_by varchar(20),
    comment varchar(255),
    ack_until timestamp(0),
    set_at timestamp(0) NOT NULL
);

-- What the events are reckoned from, per site and probe (probe '*': the network as a whole): the state after the
-- debounce and since when, the runs in a row found down and found up, the last 21 states found ('u', 'd', oldest
-- first) for the flapping, the last run's time, the root cause of an outage and whether it is in maintenance,
-- whether its outage was given a notice (so that its recovery is given one too) and when the last one went out.
CREATE TABLE IF NOT EXISTS help_meshwork_site_state (
    id varchar(20) NOT NULL,
    probe varchar(64) NOT NULL,
    id_name varchar(100),
    state varchar(10),
    since timestamp(0),
    down_runs integer NOT NULL DEFAULT 0,
    up_runs integer NOT NULL DEFAULT 0,
    recent varchar(21) NOT NULL DEFAULT '',
    flapping integer NOT NULL DEFAULT 0,
    last_run timestamp(0) NOT NULL,
    root_cause varchar(100),
    in_maintenance integer NOT NULL DEFAULT 0,
    notified integer NOT NULL DEFAULT 0,
    last_notice timestamp(0),
    PRIMARY KEY (id, probe)
);
