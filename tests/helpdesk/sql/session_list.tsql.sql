execute dbo.sp_who;1 @loginame = ?
-- values:
text zjs3955
