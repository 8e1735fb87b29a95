CASE WHEN h.in_maintenance <> 0 THEN 'm' WHEN h.behind_parent <> 0 THEN 'b' WHEN h.status IN (?, ?) THEN 'u' WHEN h.status = ? THEN 'd' ELSE 'x' END
-- values:
text 通
text [通]
text 不通
