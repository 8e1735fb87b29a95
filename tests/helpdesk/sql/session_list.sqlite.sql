select 0 as fid, 0 as spid, '' as status, '' as loginame, '' as origname, '' as hostname, '' as blk_spid, '' as dbname, '' as cmd, 0 as block_xloid where 1 = 0
-- values:
