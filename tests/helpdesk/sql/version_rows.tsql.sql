select version_number, version_text from report_version where version_number like '%版%'
-- values:
