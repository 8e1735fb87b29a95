SET LOCAL jit = off
-- values:
