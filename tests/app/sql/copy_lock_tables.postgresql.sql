lock table sql_type, report_version in access exclusive mode;
-- values:
