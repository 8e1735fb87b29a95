FETCH FORWARD 5000 FROM zr_rows
-- values:
