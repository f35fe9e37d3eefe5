-- Program configuration: one row, no key.
CREATE TABLE CONFIG (
    CNPJ_CLIENTE        VARCHAR(14),
    NOME_CLIENTE        VARCHAR(150),
    VERSAO              VARCHAR(10),
    TIPOCOMP            VARCHAR(1),
    CTRLDATA            DATE,
    RAS_REFAUTO         SMALLINT,
    RVS_REFAUTO         SMALLINT,
    RAS_ULTREG          INTEGER,
    RVS_ULTREG          INTEGER,
    LOGOTIPO            VARCHAR(500),
    ARQ_XTR             VARCHAR(500),
    ID_NBS              VARCHAR(9),
    ID_NBS_OUTROS       VARCHAR(9),
    MODO_PRESTACAO      SMALLINT,
    COD_DESP            VARCHAR(200),
    COD_DOCTO           VARCHAR(200),
    CAMINHO_QUILOM      VARCHAR(500),
    NR_DI               SMALLINT,
    DI_VINC             SMALLINT,
    CHK_VINCULO_EMPRESA SMALLINT,
    CONT_RP             INTEGER,
    CONT_RF             INTEGER,
    VR_LCTO             NUMERIC(18,2),
    VR_HOMOLOGACAO      NUMERIC(18,2),
    VR_DESPESA          NUMERIC(18,2),
    VR_BD               NUMERIC(18,2),
    PERC_OPERADOR       NUMERIC(18,4),
    PERC_GESTOR1        NUMERIC(18,4),
    PERC_GESTOR2        NUMERIC(18,4)
);

INSERT INTO CONFIG (TIPOCOMP) VALUES ('0');
