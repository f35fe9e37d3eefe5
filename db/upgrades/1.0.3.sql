-- The index on the invoice code of RVS_RF, which the duplication's free-key check looks up
-- across records. Made only when missing: a database created from the 1.0.3 schema already has
-- it, and a run stopped half-way is run again.
SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES
                    WHERE RDB$INDEX_NAME = 'RVS_RF_ID_RF')) THEN
        EXECUTE STATEMENT 'CREATE INDEX RVS_RF_ID_RF ON RVS_RF (ID_RF)';
END^

SET TERM ; ^
