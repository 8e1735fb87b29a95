select suser_sname(), case when has_perms_by_name(null, null, 'CREATE TABLE') = 1 and has_perms_by_name(?, 'DATABASE', 'CREATE TABLE') = 1 then 1 else 0 end
-- values:
text report
