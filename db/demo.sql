-- Demo data for the system database, loaded once into empty tables after the schema (vorden init-db --demo).
-- Plain standard SQL that SQLite and PostgreSQL both take: backslashes in literals are ordinary characters
-- (PostgreSQL's default standard_conforming_strings = on). Each statement ends with ";" at a line end; no literal
-- holds a semicolon. The users of the "Report" database are in demo_report.sql (postgresql/demo_report.sql).

-- The organisation's name (label of the catalogues' root item and network type of the sites) and the version
-- records, newest first.
INSERT INTO report_version (version_number, version_text) VALUES
    ('100', '临澜市地方税务局'),
    ('单位', '临澜市地方税务局'),
    ('V3.2版', '增加网络管理：按站点逐级测试联通情况，给出通讯状态、通讯质量和通讯指标。
增加需求问答，所有用户共用一个问答板。'),
    ('V3.1版', '决策目录支持任务菜单，任务菜单可以上移、下移。
查询设计可以剪切、粘贴到其它决策夹。'),
    ('V3.0版', '第一个正式版本：智能查询、数据仓库、多维分析、数据挖掘、辅助决策。');

-- The catalogue. The root row as the catalogue window would create it, four task-menu folders (codes in tree
-- order), plain folders, query entries with the two known kind suffixes and a third one (.统计报表), an entry
-- "SYSTEM" whose subtree gets no command menu, a folder code in lower case (not a task-menu code), and names
-- with a quote, a percent sign and an underscore.
INSERT INTO sql_type (sql_id, parenid, sql_qx, sql_qx_nr, sql_user, sql_branch, sql_date, sql_no, sql_nono,
                      sql_data, sql_datahere, sql_datawinstru) VALUES
    ('\root', '\root', '文件夹', 'TTTTTTTTTTTTTTT', NULL, NULL, NULL, NULL, 'LWM00', '\root', 'Tthisdata', NULL),
    ('税收征管', '\root', '文件夹', 'TTTTTFFFFF', 'A001', '信息中心:张明', '2011年03月02日', '', 'LWM001',
     'Tthisdata', 'Tthisdata', 'TTTTTFFFFF'),
    ('征管日常查询', '税收征管', '文件夹', 'TTTTTFFFFF', 'A001', '信息中心:张明', '2011年03月02日', '', 'LWM002',
     'Tthisdata', 'Tthisdata', 'TTTTTFFFFF'),
    ('计划统计', '\root', '文件夹', 'TTTTTFFFFF', 'A001', '信息中心:张明', '2011年03月05日', '', 'LWM003',
     'Tthisdata', 'Tthisdata', 'TTTTTFFFFF'),
    ('稽查管理', '\root', '文件夹', 'TTTTTFFFFF', 'A001', '信息中心:张明', '2011年03月09日', '', 'LWM004',
     'Tthisdata', 'Tthisdata', 'TTTTTFFFFF'),
    ('户籍登记查询.查询设计', '征管日常查询', '查询', 'TTTTTTTTTT', 'A002', '征管科:李华', '2011年03月10日',
     '按登记日期、登记类型查询纳税人户籍。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('欠税户清册.查询设计', '征管日常查询', '查询', 'TTTTTFFFFF', 'A002', '征管科:李华', '2011年03月12日',
     '列出欠税金额大于零的纳税人及其欠税所属期。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('税款入库分析.决策设计', '税收征管', '决策', 'TTTTTTTTTT', 'A002', '征管科:李华', '2011年04月01日',
     '按税种、按月分析税款入库进度。
入库数取自国库对账数据。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('发票领用情况.统计报表', '税收征管', '报表', 'TTTTTFFFFF', 'A002', '征管科:李华', '2011年04月03日',
     '各分局发票领用、缴销和结存情况。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('征管月报', '税收征管', '文件夹', 'TTTTTFFFFF', 'A002', '征管科:李华', '2011年04月05日', '', NULL,
     'Tthisdata', 'Tthisdata', NULL),
    ('月度入库统计.统计报表', '征管月报', '报表', 'TTTTTFFFFF', 'A002', '征管科:李华', '2011年04月06日',
     '每月入库税款按分局、税种汇总。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('收入计划完成情况.决策设计', '计划统计', '决策', 'TTTTTTTTTT', 'B010', '计划统计科：王芳', '2011年04月11日',
     '各分局收入计划完成进度与去年同期对比。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('分税种收入对比.查询设计', '计划统计', '查询', 'TTTTTFFFFF', 'B010', '计划统计科：王芳', '2011年04月12日',
     '本年与上年分税种收入对比。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('年度分析', '计划统计', '文件夹', 'TTTTTFFFFF', 'B010', '计划统计科：王芳', '2011年04月15日', '', NULL,
     'Tthisdata', 'Tthisdata', NULL),
    ('收入趋势预测.决策设计', '年度分析', '决策', 'TTTTTTTTTT', 'B010', '计划统计科：王芳', '2011年04月18日',
     '用趋势回归预测下一年度的税收收入。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('重点税源监控.查询设计', '年度分析', '查询', 'TTTTTFFFFF', 'B010', '计划统计科：王芳', '2011年04月20日',
     '年纳税额一百万元以上纳税人的逐月入库情况。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('稽查案件统计.统计报表', '稽查管理', '报表', 'TTTTTFFFFF', 'C101', '稽查局:赵强', '2011年05月04日',
     '稽查案件的立案、审理、执行情况。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('选案分析.决策设计', '稽查管理', '决策', 'TTTTTFFFFF', 'C101', '稽查局:赵强', '2011年05月06日',
     '按行业税负率偏离程度筛选稽查对象。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('张明的查询', '\root', '文件夹', 'TTTTTFFFFF', 'A001', '信息中心:张明', '2011年05月10日', '', NULL,
     'Tthisdata', 'Tthisdata', NULL),
    ('临时查询', '张明的查询', '文件夹', 'TTTTTFFFFF', 'A001', '信息中心:张明', '2011年05月10日', '', NULL,
     'Tthisdata', 'Tthisdata', NULL),
    ('纳税人名单.查询设计', '临时查询', '查询', 'TTTTTFFFFF', 'A001', '信息中心:张明', '2011年05月11日',
     '临时用的纳税人名单。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('测试查询.查询设计', '张明的查询', '查询', 'TTTTTFFFFF', 'A001', '信息中心:张明', '2011年05月12日', '', NULL,
     'Tthisdata', 'Tthisdata', NULL),
    ('征管科专用', '\root', '文件夹', 'TTFFTFFFFF', 'A002', '征管科:李华', '2011年05月16日', '', 'lwm100',
     'Tthisdata', 'Tthisdata', NULL),
    ('申报率分析.决策设计', '征管科专用', '决策', 'TTFFTFFFFF', 'A002', '征管科:李华', '2011年05月17日',
     '按月统计按期申报率。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('滞纳金明细.统计报表', '征管科专用', '报表', 'TTFFTFFFFF', 'A002', '征管科:李华', '2011年05月18日',
     '', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('特殊名称', '\root', '文件夹', 'TTTTTFFFFF', 'A001', '信息中心:张明', '2011年05月20日', '', NULL,
     'Tthisdata', 'Tthisdata', NULL),
    ('O''Brien的查询.查询设计', '特殊名称', '查询', 'TTTTTFFFFF', 'A001', '信息中心:张明', '2011年05月20日',
     '名称中带有单引号。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('完成率100%_对比.决策设计', '特殊名称', '决策', 'TTTTTFFFFF', 'A001', '信息中心:张明', '2011年05月20日',
     '名称中带有百分号和下划线。', NULL, 'Tthisdata', 'Tthisdata', NULL),
    ('SYSTEM', '\root', '文件夹', 'TTTTTTTTTT', 'A001', '信息中心:张明', '2011年03月01日', '系统保留。', NULL,
     'Tthisdata', 'Tthisdata', NULL),
    ('系统参数.查询设计', 'SYSTEM', '查询', 'TTTTTTTTTT', 'A001', '信息中心:张明', '2011年03月01日', '', NULL,
     'Tthisdata', 'Tthisdata', NULL),
    ('用户权限表.查询设计', 'SYSTEM', '查询', 'TTTTTTTTTT', 'A001', '信息中心:张明', '2011年03月01日', '', NULL,
     'Tthisdata', 'Tthisdata', NULL),
    ('系统日志', 'SYSTEM', '文件夹', 'TTTTTTTTTT', 'A001', '信息中心:张明', '2011年03月01日', '', NULL,
     'Tthisdata', 'Tthisdata', NULL),
    ('登录日志.统计报表', '系统日志', '报表', 'TTTTTTTTTT', 'A001', '信息中心:张明', '2011年03月01日', '', NULL,
     'Tthisdata', 'Tthisdata', NULL);

-- Design rows of some query entries: ".查询设计" and ".决策设计" entries keep theirs in sql_stru and sql_all,
-- the others in sql_type_dmselect, sql_type_where and sql_type_join. Rows named after the entry followed by "."
-- and three characters belong to the entry too.
INSERT INTO sql_stru (sql_id, seq, item_name, item_text) VALUES
    ('户籍登记查询.查询设计', 1, 'nsrsbh', '纳税人识别号 varchar(20)'),
    ('户籍登记查询.查询设计', 2, 'nsrmc', '纳税人名称 varchar(100)'),
    ('户籍登记查询.查询设计', 3, 'djrq', '登记日期 datetime'),
    ('户籍登记查询.查询设计.001', 1, 'djlx', '登记类型 char(2)'),
    ('税款入库分析.决策设计', 1, 'sz', '税种 char(2)'),
    ('税款入库分析.决策设计', 2, 'rkje', '入库金额 numeric(16,2)'),
    ('O''Brien的查询.查询设计', 1, 'nsrmc', '纳税人名称 varchar(100)');

INSERT INTO sql_all (sql_id, seq, item_name, item_text) VALUES
    ('户籍登记查询.查询设计', 1, 'select', 'select nsrsbh, nsrmc, djrq from dj_nsrxx'),
    ('户籍登记查询.查询设计.001', 1, 'where', 'djlx = :djlx'),
    ('税款入库分析.决策设计', 1, 'select', 'select sz, sum(rkje) from zs_rkxx group by sz'),
    ('O''Brien的查询.查询设计', 1, 'select', 'select nsrmc from dj_nsrxx');

INSERT INTO sql_type_dmselect (sql_id, seq, item_name, item_text) VALUES
    ('发票领用情况.统计报表', 1, 'fpzl', '发票种类'),
    ('发票领用情况.统计报表', 2, 'lysl', '领用数量'),
    ('月度入库统计.统计报表', 1, 'ssyf', '所属月份'),
    ('月度入库统计.统计报表.002', 1, 'fjdm', '分局代码');

INSERT INTO sql_type_where (sql_id, seq, item_name, item_text) VALUES
    ('发票领用情况.统计报表', 1, 'lyrq', 'lyrq between :ksrq and :jsrq'),
    ('月度入库统计.统计报表', 1, 'ssyf', 'ssyf = :ssyf');

INSERT INTO sql_type_join (sql_id, seq, item_name, item_text) VALUES
    ('发票领用情况.统计报表', 1, 'fp_ly', 'fp_ly.fjdm = dm_fj.fjdm'),
    ('月度入库统计.统计报表', 1, 'zs_rkxx', 'zs_rkxx.fjdm = dm_fj.fjdm');

-- The organisation's network. Every address is on this machine (loopback), so a ping run never leaves it.
-- sx orders the sites; its number of backslashes is the level below the top. join_typ starts with the digit
-- that picks the tree picture. A second network type shows that only the organisation's own sites are read.
INSERT INTO help_meshwork (meshwork_type, id, id_name, parent_name, join_typ, no, sx) VALUES
    ('临澜市地方税务局', '127.0.0.1', '临澜市地方税务局', '\root', '0主干光纤', '全局', '0'),
    ('临澜市地方税务局', '127.0.0.2', '城区分局', '临澜市地方税务局', '1光纤专线', '城区', '0\1'),
    ('临澜市地方税务局', '127.0.0.3', '东城税务所', '城区分局', '2DDN专线', '城区', '0\1\1'),
    ('临澜市地方税务局', '127.0.0.4', '西城税务所', '城区分局', '3帧中继', '城区', '0\1\2'),
    ('临澜市地方税务局', '127.0.0.5', '郊县分局', '临澜市地方税务局', '4ADSL', '郊县', '0\2'),
    ('临澜市地方税务局', '::1', '北山税务所', '郊县分局', '5拨号', '郊县', '0\2\1'),
    ('临澜市地方税务局', 'localhost', '南湖税务所', '郊县分局', '6无线', '郊县', '0\2\2'),
    ('临澜市地方税务局', '127.0.0.6', '稽查局', '临澜市地方税务局', '7VPN', '稽查', '0\3'),
    ('临澜市地方税务局', '127.0.0.7', '数据中心机房', '临澜市地方税务局', '0局域网', '全局', '0\4'),
    ('测试网络', '127.0.0.1', '测试主机', '\root', '0局域网', '全局', '0');

-- The requirements board: the first entry of a question carries the question's own time as its entry time, every
-- later entry repeats the question's text and time.
INSERT INTO help_type (help_id, help_put_time, help_put_cadre, help_answer_time, help_answer) VALUES
    ('如何新建决策夹？', '2011-06-20 09:15:00', 'A002', '2011-06-20 09:15:00',
     '想在“税收征管”下面放自己的查询，应该怎么建文件夹？'),
    ('如何新建决策夹？', '2011-06-20 09:15:00', 'A001', '2011-06-20 10:02:30',
     '在目录树上右击文件夹，选择“创建决策夹”，输入名称并选择权限即可。'),
    ('如何新建决策夹？', '2011-06-20 09:15:00', 'A002', '2011-06-20 10:40:05', '已经建好，谢谢。'),
    ('网络管理中的通讯指标是怎么算的？', '2011-06-21 14:00:00', 'B010', '2011-06-21 14:00:00',
     '通讯指标一栏有时是空的，是什么原因？'),
    ('网络管理中的通讯指标是怎么算的？', '2011-06-21 14:00:00', 'C101', '2011-06-21 15:20:10',
     '指标由四次应答的情况评定，站点不通时不给指标。'),
    ('希望增加按行业汇总的报表', '2011-06-22 08:30:00', 'C101', '2011-06-22 08:30:00',
     '稽查选案需要按行业汇总税负率，请考虑在下一版本中提供。');
