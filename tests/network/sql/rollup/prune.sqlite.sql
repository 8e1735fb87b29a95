DELETE FROM help_meshwork_hour WHERE span_start < ?;
UPDATE help_meshwork_hour SET in_order = 0 WHERE span_start = ? AND in_order = 1;
DELETE FROM help_meshwork_day WHERE span_start < ?;
UPDATE help_meshwork_day SET in_order = 0 WHERE span_start = ? AND in_order = 1;
DELETE FROM help_meshwork_day_rtt WHERE day_start < ?;
UPDATE help_meshwork_day_rtt SET echoes = echoes - x.c FROM (SELECT r.id AS id, r.id_name AS id_name, r.probe AS probe, v, COUNT(*) AS c FROM (SELECT r.id AS id, r.id_name AS id_name, r.probe AS probe, CASE e.n WHEN 1 THEN r.rtt1 WHEN 2 THEN r.rtt2 WHEN 3 THEN r.rtt3 ELSE r.rtt4 END AS v FROM (SELECT h.id AS id, h.id_name AS id_name, COALESCE(h.probe, '') AS probe, h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4 FROM (SELECT * FROM help_meshwork_history WHERE run_time >= ? AND run_time < ?) h WHERE h.in_maintenance = 0 AND h.behind_parent = 0 AND h.status IN (?, ?, ?) AND h.id_name IS NOT NULL) r CROSS JOIN (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) e) r WHERE v IS NOT NULL GROUP BY r.id, r.id_name, r.probe, v) x WHERE help_meshwork_day_rtt.id = x.id AND help_meshwork_day_rtt.id_name = x.id_name AND help_meshwork_day_rtt.probe = x.probe AND help_meshwork_day_rtt.rtt = x.v AND help_meshwork_day_rtt.day_start = ?;
DELETE FROM help_meshwork_history WHERE run_time < ?;
DELETE FROM help_meshwork_day_rtt WHERE day_start = ? AND echoes <= 0
-- values:
text 2025-12-02 10:00:00
text 2025-12-02 10:00:00
text 2025-12-02 00:00:00
text 2025-12-02 00:00:00
text 2025-12-02 00:00:00
text 2025-12-02 00:00:00
text 2025-12-02 10:30:15
text 通
text [通]
text 不通
text 2025-12-02 00:00:00
text 2025-12-02 10:30:15
text 2025-12-02 00:00:00
