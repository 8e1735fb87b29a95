WITH RECURSIVE tree AS (SELECT id, id_name FROM help_meshwork WHERE meshwork_type = ? AND id_name = ? AND COALESCE(no, '') LIKE ? UNION SELECT m.id, m.id_name FROM help_meshwork m JOIN tree t ON m.parent_name = t.id_name WHERE m.meshwork_type = ? AND COALESCE(m.no, '') LIKE ?), sites AS (SELECT DISTINCT id, id_name FROM tree), edge AS (SELECT h.id AS id, h.id_name AS id_name, ? AS hb, h.run_time AS run_time, h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4, CASE WHEN h.in_maintenance <> 0 THEN 'm' WHEN h.behind_parent <> 0 THEN 'b' WHEN h.status IN (?, ?) THEN 'u' WHEN h.status = ? THEN 'd' ELSE 'x' END AS k FROM help_meshwork_history h JOIN sites s ON h.id = s.id AND h.id_name = s.id_name WHERE h.run_time >= ? AND h.run_time < ? AND h.probe = ? UNION ALL SELECT h.id AS id, h.id_name AS id_name, ? AS hb, h.run_time AS run_time, h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4, CASE WHEN h.in_maintenance <> 0 THEN 'm' WHEN h.behind_parent <> 0 THEN 'b' WHEN h.status IN (?, ?) THEN 'u' WHEN h.status = ? THEN 'd' ELSE 'x' END AS k FROM help_meshwork_history h JOIN sites s ON h.id = s.id AND h.id_name = s.id_name WHERE h.run_time >= ? AND h.run_time < ? AND h.probe = ? UNION ALL SELECT h.id AS id, h.id_name AS id_name, b.span_start AS hb, h.run_time AS run_time, h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4, CASE WHEN h.in_maintenance <> 0 THEN 'm' WHEN h.behind_parent <> 0 THEN 'b' WHEN h.status IN (?, ?) THEN 'u' WHEN h.status = ? THEN 'd' ELSE 'x' END AS k FROM sites s CROSS JOIN help_meshwork_hour b JOIN help_meshwork_history h ON h.id = b.id AND h.id_name = b.id_name AND h.run_time >= b.span_start AND h.run_time < b.span_end WHERE b.id = s.id AND b.id_name = s.id_name AND b.every_probe = ? AND b.probe = ? AND b.span_start >= ? AND b.span_start < ? AND b.in_order = 0 AND h.probe = ? UNION ALL SELECT h.id AS id, h.id_name AS id_name, b.span_start AS hb, h.run_time AS run_time, h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4, CASE WHEN h.in_maintenance <> 0 THEN 'm' WHEN h.behind_parent <> 0 THEN 'b' WHEN h.status IN (?, ?) THEN 'u' WHEN h.status = ? THEN 'd' ELSE 'x' END AS k FROM sites s CROSS JOIN help_meshwork_hour b JOIN help_meshwork_history h ON h.id = b.id AND h.id_name = b.id_name AND h.run_time >= b.span_start AND h.run_time < b.span_end WHERE b.id = s.id AND b.id_name = s.id_name AND b.every_probe = ? AND b.probe = ? AND b.span_start >= ? AND b.span_start < ? AND b.in_order = 0 AND h.probe = ? UNION ALL SELECT h.id AS id, h.id_name AS id_name, b.span_start AS hb, h.run_time AS run_time, h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4, CASE WHEN h.in_maintenance <> 0 THEN 'm' WHEN h.behind_parent <> 0 THEN 'b' WHEN h.status IN (?, ?) THEN 'u' WHEN h.status = ? THEN 'd' ELSE 'x' END AS k FROM sites s CROSS JOIN help_meshwork_day b JOIN help_meshwork_history h ON h.id = b.id AND h.id_name = b.id_name AND h.run_time >= b.span_start AND h.run_time < b.span_end WHERE b.id = s.id AND b.id_name = s.id_name AND b.every_probe = ? AND b.probe = ? AND b.span_start >= ? AND b.span_start < ? AND b.in_order = 0 AND h.probe = ?), rs AS (SELECT id, id_name, hb, run_time, rtt1, rtt2, rtt3, rtt4, k, SUM(CASE WHEN k = 'd' THEN 0 ELSE 1 END) OVER (PARTITION BY id, id_name, hb ORDER BY run_time ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS island, SUM(CASE WHEN k = 'd' THEN 0 ELSE 1 END) OVER (PARTITION BY id, id_name, hb ORDER BY run_time ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS breaks FROM edge), rt AS (SELECT id, id_name, hb, COUNT(*) AS runs, SUM(CASE WHEN k IN ('u', 'd') THEN 1 ELSE 0 END) AS measured, SUM(CASE WHEN k = 'u' THEN 1 ELSE 0 END) AS reachable, SUM(CASE WHEN k = 'b' THEN 1 ELSE 0 END) AS behind, SUM(CASE WHEN k = 'm' THEN 1 ELSE 0 END) AS maint, SUM(CASE WHEN k IN ('u', 'd') THEN CASE WHEN rtt1 IS NULL THEN 1 ELSE 0 END + CASE WHEN rtt2 IS NULL THEN 1 ELSE 0 END + CASE WHEN rtt3 IS NULL THEN 1 ELSE 0 END + CASE WHEN rtt4 IS NULL THEN 1 ELSE 0 END ELSE 0 END) AS lost, MIN(run_time) AS first_time, MAX(run_time) AS last_time, SUM(CASE WHEN k = 'd' AND island = 0 THEN 1 ELSE 0 END) AS lead_len, MAX(CASE WHEN k = 'd' AND island = 0 THEN run_time END) AS lead_end, SUM(CASE WHEN k = 'd' AND island = breaks THEN 1 ELSE 0 END) AS trail_len, MIN(CASE WHEN k = 'd' AND island = breaks THEN run_time END) AS trail_start FROM rs GROUP BY id, id_name, hb), ri AS (SELECT id, id_name, hb, COUNT(*) AS len, MIN(run_time) AS s, MAX(run_time) AS e FROM rs WHERE k = 'd' GROUP BY id, id_name, hb, island), rm AS (SELECT id, id_name, hb, len, s, e, MAX(len) OVER (PARTITION BY id, id_name, hb) AS top FROM ri), rw AS (SELECT id, id_name, hb, MAX(len) AS best_len, MIN(s) AS best_start, MIN(e) AS best_end FROM rm WHERE len = top GROUP BY id, id_name, hb), rb AS (SELECT t.id, t.id_name, t.hb, t.runs, t.measured, t.reachable, t.behind, t.maint, t.lost, t.first_time, t.last_time, t.lead_len, t.lead_end, t.trail_len, t.trail_start, COALESCE(w.best_len, 0) AS best_len, w.best_start, w.best_end FROM rt t LEFT JOIN rw w ON w.id = t.id AND w.id_name = t.id_name AND w.hb = t.hb), buckets AS (SELECT id, id_name, runs, measured, reachable, behind, maint, lost, first_time, last_time, lead_len, lead_end, trail_len, trail_start, best_len, best_start, best_end FROM rb UNION ALL SELECT b.id, b.id_name, b.runs, b.measured, b.reachable, b.behind, b.maint, b.lost, b.first_time, b.last_time, b.lead_len, b.lead_end, b.trail_len, b.trail_start, b.best_len, b.best_start, b.best_end FROM sites s CROSS JOIN help_meshwork_hour b WHERE b.id = s.id AND b.id_name = s.id_name AND b.every_probe = ? AND b.probe = ? AND b.span_start >= ? AND b.span_start < ? AND b.in_order = 1 UNION ALL SELECT b.id, b.id_name, b.runs, b.measured, b.reachable, b.behind, b.maint, b.lost, b.first_time, b.last_time, b.lead_len, b.lead_end, b.trail_len, b.trail_start, b.best_len, b.best_start, b.best_end FROM sites s CROSS JOIN help_meshwork_hour b WHERE b.id = s.id AND b.id_name = s.id_name AND b.every_probe = ? AND b.probe = ? AND b.span_start >= ? AND b.span_start < ? AND b.in_order = 1 UNION ALL SELECT b.id, b.id_name, b.runs, b.measured, b.reachable, b.behind, b.maint, b.lost, b.first_time, b.last_time, b.lead_len, b.lead_end, b.trail_len, b.trail_start, b.best_len, b.best_start, b.best_end FROM sites s CROSS JOIN help_meshwork_day b WHERE b.id = s.id AND b.id_name = s.id_name AND b.every_probe = ? AND b.probe = ? AND b.span_start >= ? AND b.span_start < ? AND b.in_order = 1), bseq AS (SELECT id AS gid, id_name AS gname, id, id_name, runs, measured, reachable, behind, maint, lost, first_time, last_time, lead_len, lead_end, trail_len, trail_start, best_len, best_start, best_end, CASE WHEN lead_len = runs THEN 1 ELSE 0 END AS pass, SUM(CASE WHEN lead_len = runs THEN 0 ELSE 1 END) OVER (PARTITION BY id, id_name ORDER BY first_time ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS g FROM buckets), chains AS (SELECT gid, gname, id, id_name, g, SUM(CASE WHEN pass = 1 THEN runs ELSE trail_len END) AS len, MIN(CASE WHEN pass = 1 THEN first_time ELSE trail_start END) AS s, MAX(CASE WHEN pass = 1 THEN last_time WHEN trail_len > 0 THEN last_time END) AS e FROM bseq GROUP BY gid, gname, id, id_name, g), joined AS (SELECT c.gid AS gid, c.gname AS gname, c.id_name AS id_name, c.len + COALESCE(n.lead_len, 0) AS len, COALESCE(c.s, n.first_time) AS s, CASE WHEN COALESCE(n.lead_len, 0) > 0 THEN n.lead_end ELSE c.e END AS e FROM chains c LEFT JOIN bseq n ON n.id = c.id AND n.id_name = c.id_name AND n.pass = 0 AND n.g = c.g + 1), downs AS (SELECT gid, gname, id_name, len, s, e FROM joined WHERE len > 0 UNION ALL SELECT gid, gname, id_name, best_len, best_start, best_end FROM bseq WHERE best_len > 0), longest AS (SELECT 0 AS w, gid, gname, id_name, len, s, e, ROW_NUMBER() OVER (PARTITION BY gid, gname ORDER BY len DESC, s, id_name) AS r FROM downs UNION ALL SELECT 1, '', '', id_name, len, s, e, ROW_NUMBER() OVER (ORDER BY len DESC, s, id_name) FROM downs), counts AS (SELECT 0 AS w, gid, gname, SUM(runs) AS runs, SUM(measured) AS measured, SUM(reachable) AS reachable, SUM(behind) AS behind, SUM(maint) AS maint, SUM(lost) AS lost FROM bseq GROUP BY gid, gname UNION ALL SELECT 1, '', '', SUM(runs) AS runs, SUM(measured) AS measured, SUM(reachable) AS reachable, SUM(behind) AS behind, SUM(maint) AS maint, SUM(lost) AS lost FROM bseq), dayruns AS (SELECT h.id AS gid, h.id_name AS gname, h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4 FROM help_meshwork_history h JOIN sites s ON h.id = s.id AND h.id_name = s.id_name WHERE h.run_time >= ? AND h.run_time < ? AND h.in_maintenance = 0 AND h.behind_parent = 0 AND h.status IN (?, ?, ?) AND h.probe = ? UNION ALL SELECT h.id AS gid, h.id_name AS gname, h.rtt1 AS rtt1, h.rtt2 AS rtt2, h.rtt3 AS rtt3, h.rtt4 AS rtt4 FROM help_meshwork_history h JOIN sites s ON h.id = s.id AND h.id_name = s.id_name WHERE h.run_time >= ? AND h.run_time < ? AND h.in_maintenance = 0 AND h.behind_parent = 0 AND h.status IN (?, ?, ?) AND h.probe = ?), echoes AS (SELECT r.gid AS gid, r.gname AS gname, CASE e.n WHEN 1 THEN r.rtt1 WHEN 2 THEN r.rtt2 WHEN 3 THEN r.rtt3 ELSE r.rtt4 END AS v FROM dayruns r CROSS JOIN (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) e), hist AS (SELECT gid, gname, v, 1 AS c FROM echoes WHERE v IS NOT NULL UNION ALL SELECT d.id AS gid, d.id_name AS gname, d.rtt AS v, SUM(d.echoes) AS c FROM sites s CROSS JOIN help_meshwork_day_rtt d WHERE d.id = s.id AND d.id_name = s.id_name AND d.day_start >= ? AND d.day_start < ? AND d.probe = ? GROUP BY d.id, d.id_name, d.rtt), grouped AS (SELECT gid, gname, v, SUM(c) AS c FROM hist GROUP BY gid, gname, v), summed AS (SELECT 0 AS w, gid, gname, v, c FROM grouped UNION ALL SELECT 1, '', '', v, SUM(c) FROM grouped GROUP BY v), cum AS (SELECT w, gid, gname, v, SUM(c) OVER (PARTITION BY w, gid, gname ORDER BY v ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS upto, SUM(c) OVER (PARTITION BY w, gid, gname ORDER BY v ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) AS n FROM summed), spread AS (SELECT w, gid, gname, MIN(CASE WHEN upto > CAST(0.5 * (n - 1) AS INTEGER) THEN v END) AS lo50, MIN(CASE WHEN upto > CAST(0.5 * (n - 1) AS INTEGER) + 1 THEN v END) AS hi50, MIN(CASE WHEN upto > CAST(0.95 * (n - 1) AS INTEGER) THEN v END) AS lo95, MIN(CASE WHEN upto > CAST(0.95 * (n - 1) AS INTEGER) + 1 THEN v END) AS hi95, MAX(n) AS n FROM cum GROUP BY w, gid, gname) SELECT c.gid, c.gname, c.runs, c.measured, c.reachable, c.behind, c.maint, c.lost, sp.lo50 + (0.5 * (sp.n - 1) - CAST(0.5 * (sp.n - 1) AS INTEGER)) * (COALESCE(sp.hi50, sp.lo50) - sp.lo50), sp.lo95 + (0.95 * (sp.n - 1) - CAST(0.95 * (sp.n - 1) AS INTEGER)) * (COALESCE(sp.hi95, sp.lo95) - sp.lo95), l.id_name, l.len, l.s, l.e, c.w FROM counts c LEFT JOIN spread sp ON sp.w = c.w AND sp.gid = c.gid AND sp.gname = c.gname LEFT JOIN longest l ON l.w = c.w AND l.gid = c.gid AND l.gname = c.gname AND l.r = 1 ORDER BY c.w DESC, c.gname, c.gid
-- values:
text 临澜市地方税务局
text 城区_1%'
text 东%
text 临澜市地方税务局
text 东%
text 2025-12-01 10:30:00
text 通
text [通]
text 不通
text 2025-12-01 10:30:00
text 2025-12-05 08:15:00
text a
text 2025-12-05 08:15:00
text 通
text [通]
text 不通
text 2025-12-05 08:15:00
text 2025-12-05 08:15:00
text a
text 通
text [通]
text 不通
int 0
text a
text 2025-12-05 08:15:00
text 2025-12-05 08:15:00
text a
text 通
text [通]
text 不通
int 0
text a
text 2025-12-05 08:15:00
text 2025-12-05 08:15:00
text a
text 通
text [通]
text 不通
int 0
text a
text 2025-12-05 08:15:00
text 2025-12-05 08:15:00
text a
int 0
text a
text 2025-12-05 08:15:00
text 2025-12-05 08:15:00
int 0
text a
text 2025-12-05 08:15:00
text 2025-12-05 08:15:00
int 0
text a
text 2025-12-05 08:15:00
text 2025-12-05 08:15:00
text 2025-12-01 10:30:00
text 2025-12-05 08:15:00
text 通
text [通]
text 不通
text a
text 2025-12-05 08:15:00
text 2025-12-05 08:15:00
text 通
text [通]
text 不通
text a
text 2025-12-05 08:15:00
text 2025-12-05 08:15:00
text a
