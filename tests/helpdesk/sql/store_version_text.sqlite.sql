UPDATE report_version SET version_text = ? WHERE version_number = ?
-- values:
text 新的说明
text V2.0版
