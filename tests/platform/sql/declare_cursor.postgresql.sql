DECLARE zr_rows NO SCROLL CURSOR FOR select name from entries order by name
-- values:
