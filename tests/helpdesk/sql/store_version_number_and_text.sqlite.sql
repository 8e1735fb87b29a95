UPDATE report_version SET version_number = ?, version_text = ? WHERE version_number = ?
-- values:
text V2.1版
text 新的说明
text V2.0版
