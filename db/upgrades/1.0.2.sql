-- Archive twins of the older whole-record DI/RE lists of the sale side, so that archiving an
-- RVS keeps them. Made only when missing: a database created from the 1.0.2 schema already has
-- them, and a run stopped half-way is run again.
SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS
                    WHERE RDB$RELATION_NAME = 'RVS_DI_INATIVOS')) THEN
        EXECUTE STATEMENT
            'CREATE TABLE RVS_DI_INATIVOS (
                 ID_RVS   VARCHAR(20) NOT NULL,
                 NR_DI    VARCHAR(10) NOT NULL,
                 EXCLUSAO SMALLINT,
                 CONSTRAINT PK_RVS_DI_INAT PRIMARY KEY (ID_RVS, NR_DI),
                 CONSTRAINT FK_RVS_DI_INAT_RVS FOREIGN KEY (ID_RVS)
                     REFERENCES RVS_INATIVOS (ID_RVS) ON DELETE CASCADE)';
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS
                    WHERE RDB$RELATION_NAME = 'RVS_RE_INATIVOS')) THEN
        EXECUTE STATEMENT
            'CREATE TABLE RVS_RE_INATIVOS (
                 ID_RVS   VARCHAR(20) NOT NULL,
                 NR_RE    VARCHAR(12) NOT NULL,
                 EXCLUSAO SMALLINT,
                 CONSTRAINT PK_RVS_RE_INAT PRIMARY KEY (ID_RVS, NR_RE),
                 CONSTRAINT FK_RVS_RE_INAT_RVS FOREIGN KEY (ID_RVS)
                     REFERENCES RVS_INATIVOS (ID_RVS) ON DELETE CASCADE)';
END^

SET TERM ; ^
