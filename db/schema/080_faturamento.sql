-- The service provider's own billing: invoices (NF), expense types and additional entries.
-- Records and entries point to an invoice through ID_NF without a foreign key: deleting an
-- invoice or an expense type leaves the rows that name it untouched, and 0 means "none".

CREATE TABLE NF (
    ID_NF      INTEGER NOT NULL,
    -- Not unique by rule; the settlement lists show 20 characters of it.
    NR_NF      VARCHAR(20),
    DATA_NF    DATE,
    ID_CLIENTE INTEGER,
    VALOR      NUMERIC(18,2),
    VALOR_PAGO NUMERIC(18,2),
    INCLUSAO   DATE,
    ALTERACAO  DATE,
    CONSTRAINT PK_NF PRIMARY KEY (ID_NF)
);

CREATE TABLE DESPESA (
    ID_DESPESA  INTEGER NOT NULL,
    DESCRICAO   VARCHAR(100),
    VR_COMISSAO NUMERIC(18,2),
    CONSTRAINT PK_DESPESA PRIMARY KEY (ID_DESPESA)
);

CREATE TABLE LANCAMENTO (
    ID_LCTO          INTEGER NOT NULL,
    ID_ADQ_VEND      INTEGER,
    ID_DESPESA       INTEGER,
    DESCRICAO        VARCHAR(200),
    DATA             DATE,
    VALOR            NUMERIC(18,2),
    CLASSIFICADOR    VARCHAR(60),
    ID_NF            INTEGER,
    FATURADO         SMALLINT,
    DATA_FATURAMENTO DATE,
    CONSTRAINT PK_LANCAMENTO PRIMARY KEY (ID_LCTO)
);

SET TERM ^ ;

CREATE TRIGGER NF_CARIMBO FOR NF
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
    IF (INSERTING AND NEW.INCLUSAO IS NULL) THEN
        NEW.INCLUSAO = CURRENT_DATE;
    IF (UPDATING AND NEW.ALTERACAO IS NOT DISTINCT FROM OLD.ALTERACAO) THEN
        NEW.ALTERACAO = CURRENT_DATE;
END^

SET TERM ; ^
