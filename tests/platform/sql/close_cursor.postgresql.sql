CLOSE zr_rows
-- values:
