select version_text from report_version where version_number ='单位'
-- values:
