select 0 as fid,
       pid as spid,
       state as status,
       usename as loginame,
       usename as origname,
       application_name as hostname,
       cast(coalesce((pg_blocking_pids(pid))[1], 0) as varchar(12)) as blk_spid,
       datname as dbname,
       case when state like 'idle%' then 'AWAITING COMMAND'
            when state is null then null
            else upper(substring(query from '[A-Za-z]+')) end as cmd,
       0 as block_xloid
  from pg_stat_activity
 where usename = ?
   and (backend_type = 'client backend' or state is null)
 order by pid
-- values:
text zjs3955
