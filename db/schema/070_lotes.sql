-- Batch tables: one row per ZIP batch of the acquisition side (RAS, RAS amendments, RP) or
-- of the sale side (RVS, RVS amendments, RF). Exactly one batch-name column is filled and it
-- tells the batch's kind. Records point here through their ID_LOTE columns without a foreign
-- key: batches are deleted by hand and by the orphan clean-up, records never by a batch.
--
-- The batch report selects L.* grouped by every column of these tables, so they hold no
-- blob and no column beyond those the report groups by.
-- DATA_PROCESSAMENTO keeps the day only: the follow-up forms and the batch report read and
-- filter it as a date; writers that pass the current time have it cut to the day.

CREATE TABLE RAS_LOTE (
    ID_LOTE            INTEGER NOT NULL,
    LOTE               VARCHAR(200),
    LOTE_RETIF         VARCHAR(200),
    LOTE_ADITIVO       VARCHAR(200),
    LOTE_ADITIVO_RETIF VARCHAR(200),
    LOTE_RP            VARCHAR(200),
    LOTE_RP_CANC       VARCHAR(200),
    PROTOCOLO          VARCHAR(12),
    STATUS             VARCHAR(2),
    DATA_PROCESSAMENTO DATE,
    ERRO_LOTE          VARCHAR(2000),
    LOTE_OK            SMALLINT,
    LOTE_RP_RETIF      VARCHAR(200),
    CONSTRAINT PK_RAS_LOTE PRIMARY KEY (ID_LOTE)
);

CREATE TABLE RVS_LOTE (
    ID_LOTE            INTEGER NOT NULL,
    LOTE               VARCHAR(200),
    LOTE_RETIF         VARCHAR(200),
    LOTE_ADITIVO       VARCHAR(200),
    LOTE_ADITIVO_RETIF VARCHAR(200),
    LOTE_RF            VARCHAR(200),
    LOTE_RF_CANC       VARCHAR(200),
    PROTOCOLO          VARCHAR(12),
    STATUS             VARCHAR(2),
    DATA_PROCESSAMENTO DATE,
    ERRO_LOTE          VARCHAR(2000),
    LOTE_OK            SMALLINT,
    LOTE_RF_RETIF      VARCHAR(200),
    CONSTRAINT PK_RVS_LOTE PRIMARY KEY (ID_LOTE)
);

-- History written beside the sale-side batch files and by the portal's confirmations. Rows
-- are appended (one per file written or rectification confirmed) and carry no key: a run must
-- not fail because two rows share a moment. Each hangs on the row it tells about, so deleting
-- a record, an operation or an RF takes its history along.
CREATE TABLE RVS_RETIFICACAO (
    ID_RVS   VARCHAR(20) NOT NULL,
    DH_RETIF TIMESTAMP,
    CONSTRAINT FK_RVS_RETIFICACAO_RVS FOREIGN KEY (ID_RVS)
        REFERENCES RVS (ID_RVS) ON DELETE CASCADE
);

CREATE TABLE RVS_ADITIVO_RETIFICACAO (
    ID_RVS      VARCHAR(20) NOT NULL,
    ID_OPERACAO INTEGER NOT NULL,
    DH_RETIF    TIMESTAMP,
    CONSTRAINT FK_RVS_ADITIVO_RETIF_OPERACAO FOREIGN KEY (ID_RVS, ID_OPERACAO)
        REFERENCES RVS_OPERACAO (ID_RVS, ID_OPERACAO) ON DELETE CASCADE
);

CREATE TABLE RVS_RF_REGISTRO (
    ID_RVS VARCHAR(20) NOT NULL,
    ID_RF  VARCHAR(10) NOT NULL,
    DH_XML TIMESTAMP,
    CONSTRAINT FK_RVS_RF_REGISTRO_RF FOREIGN KEY (ID_RVS, ID_RF)
        REFERENCES RVS_RF (ID_RVS, ID_RF) ON DELETE CASCADE
);

-- The portal edits the RF's existing row, or adds one when there is none.
CREATE TABLE RVS_RF_RETIFICACAO (
    ID_RVS   VARCHAR(20) NOT NULL,
    ID_RF    VARCHAR(10) NOT NULL,
    DH_RETIF TIMESTAMP,
    CONSTRAINT FK_RVS_RF_RETIFICACAO_RF FOREIGN KEY (ID_RVS, ID_RF)
        REFERENCES RVS_RF (ID_RVS, ID_RF) ON DELETE CASCADE
);

-- Archive twin of RAS_LOTE, beside the archived records.
CREATE TABLE RAS_LOTE_INATIVOS (
    ID_LOTE            INTEGER NOT NULL,
    LOTE               VARCHAR(200),
    LOTE_RETIF         VARCHAR(200),
    LOTE_ADITIVO       VARCHAR(200),
    LOTE_ADITIVO_RETIF VARCHAR(200),
    LOTE_RP            VARCHAR(200),
    LOTE_RP_CANC       VARCHAR(200),
    PROTOCOLO          VARCHAR(12),
    STATUS             VARCHAR(2),
    DATA_PROCESSAMENTO DATE,
    ERRO_LOTE          VARCHAR(2000),
    LOTE_OK            SMALLINT,
    LOTE_RP_RETIF      VARCHAR(200),
    CONSTRAINT PK_RAS_LOTE_INATIVOS PRIMARY KEY (ID_LOTE)
);
