UPDATE sql_type SET sql_qx_nr = ? WHERE sql_id = ?
-- values:
text TFTFTFFFFF
text 目录 A
