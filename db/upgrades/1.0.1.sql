-- Archive twins of the older whole-record DI/RE lists, so that archiving a RAS keeps them.
-- Made only when missing: a database created from the 1.0.1 schema already has them, and a
-- run stopped half-way is run again.
SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS
                    WHERE RDB$RELATION_NAME = 'RAS_DI_INATIVOS')) THEN
        EXECUTE STATEMENT
            'CREATE TABLE RAS_DI_INATIVOS (
                 ID_RAS       VARCHAR(20) NOT NULL,
                 NR_DI        VARCHAR(10) NOT NULL,
                 EXCLUSAO     SMALLINT,
                 DH_XML       TIMESTAMP,
                 DH_XML_RETIF TIMESTAMP,
                 PRIMARY KEY (ID_RAS, NR_DI),
                 FOREIGN KEY (ID_RAS) REFERENCES RAS_INATIVOS (ID_RAS) ON DELETE CASCADE)';
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS
                    WHERE RDB$RELATION_NAME = 'RAS_RE_INATIVOS')) THEN
        EXECUTE STATEMENT
            'CREATE TABLE RAS_RE_INATIVOS (
                 ID_RAS       VARCHAR(20) NOT NULL,
                 NR_RE        VARCHAR(12) NOT NULL,
                 EXCLUSAO     SMALLINT,
                 DH_XML       TIMESTAMP,
                 DH_XML_RETIF TIMESTAMP,
                 PRIMARY KEY (ID_RAS, NR_RE),
                 FOREIGN KEY (ID_RAS) REFERENCES RAS_INATIVOS (ID_RAS) ON DELETE CASCADE)';
END^

SET TERM ; ^
