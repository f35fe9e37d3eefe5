-- Reference registers, counterparties, users and profiles.
-- Flags are SMALLINT: -1 yes, 0 or null no.

CREATE TABLE PAIS (
    ID_PAIS   VARCHAR(3) NOT NULL PRIMARY KEY,
    DESCRICAO VARCHAR(100)
);

CREATE TABLE MOEDA (
    ID_MOEDA  VARCHAR(3) NOT NULL PRIMARY KEY,
    DESCRICAO VARCHAR(100),
    SIMBOLO   VARCHAR(10),
    ID_PAIS   VARCHAR(3)
);

-- Nine digits, no separators. Official NBS descriptions run to several hundred characters.
CREATE TABLE NBS (
    ID_NBS    VARCHAR(9) NOT NULL PRIMARY KEY,
    DESCRICAO VARCHAR(1000)
);

CREATE TABLE ENQUADRAMENTO (
    ID_ENQUADRAMENTO VARCHAR(3) NOT NULL PRIMARY KEY,
    DESCRICAO        VARCHAR(60),
    MOD_AQUISICAO    SMALLINT,
    MOD_VENDA        SMALLINT,
    MOD_RPC          SMALLINT,
    INDICADOR_RC     SMALLINT
);

CREATE TABLE SERVICO (
    ID_SERVICO     VARCHAR(20) NOT NULL PRIMARY KEY,
    DESCRICAO      VARCHAR(200),
    ID_NBS         VARCHAR(9),
    ID_PAIS        VARCHAR(3),
    ID_MOEDA       VARCHAR(3),
    VALOR          NUMERIC(18,2),
    MODO_PRESTACAO SMALLINT
);

-- The links belong to their service: a service deleted and later created again under the
-- same code must not inherit the old classifications.
CREATE TABLE SERVICO_ENQUAD (
    ID_SERVICO       VARCHAR(20) NOT NULL,
    ID_ENQUADRAMENTO VARCHAR(3) NOT NULL,
    PRIMARY KEY (ID_SERVICO, ID_ENQUADRAMENTO),
    FOREIGN KEY (ID_SERVICO) REFERENCES SERVICO (ID_SERVICO) ON DELETE CASCADE
);

CREATE TABLE TEXTO (
    ID_TEXTO  INTEGER NOT NULL PRIMARY KEY,
    DESCR_RES VARCHAR(100),
    DESCRICAO BLOB SUB_TYPE TEXT
);

-- Rows that use a person store the name itself, so no table refers to this key.
CREATE TABLE OPERADOR_GESTOR (
    NOME          VARCHAR(60) NOT NULL PRIMARY KEY,
    OPERADOR      SMALLINT,
    GESTOR        SMALLINT,
    CLASSIFICADOR SMALLINT
);

-- Every party of every record. CNPJ_CPF holds digits only for Brazilian parties; the
-- spreadsheet import may put a foreign tax number there, hence the width.
CREATE TABLE ADQ_VEND (
    ID_ADQ_VEND          INTEGER NOT NULL PRIMARY KEY,
    PESSOA               SMALLINT,
    CNPJ_CPF             VARCHAR(30),
    NOME                 VARCHAR(150),
    NOME_RESUMIDO        VARCHAR(50),
    ENDERECO             VARCHAR(150),
    NUMERO               VARCHAR(20),
    COMPLEMENTO          VARCHAR(60),
    BAIRRO               VARCHAR(60),
    CIDADE               VARCHAR(60),
    UF                   VARCHAR(2),
    CEP                  VARCHAR(10),
    ID_PAIS              VARCHAR(3),
    NIF                  VARCHAR(40),
    MOTIVO_NIF           SMALLINT,
    NACIONALIDADE        SMALLINT,
    TIPO_EMPRESA         SMALLINT,
    TELEFONE             VARCHAR(20),
    EMAIL                VARCHAR(100),
    CONTATO              VARCHAR(60),
    VALOR_PROCESSO       NUMERIC(18,2),
    VALOR_PERIODO        NUMERIC(18,2),
    VALOR_PROCESSO_PAGTO NUMERIC(18,2),
    VALOR_PERIODO_PAGTO  NUMERIC(18,2),
    OPERADOR             VARCHAR(60),
    GESTOR1              VARCHAR(60),
    GESTOR2              VARCHAR(60),
    ID_QUILOM            VARCHAR(20),
    IMP_EXP              SMALLINT,
    INCLUSAO             DATE,
    ALTERACAO            DATE
);

CREATE INDEX ADQ_VEND_CNPJ_CPF ON ADQ_VEND (CNPJ_CPF);
CREATE INDEX ADQ_VEND_NOME ON ADQ_VEND (NOME);

-- A member belongs to one principal; the pair is stored once.
CREATE TABLE GRUPO_CLIENTES (
    ID_CLIENTE INTEGER NOT NULL,
    ID_FILHO   INTEGER NOT NULL,
    PRIMARY KEY (ID_CLIENTE, ID_FILHO)
);

CREATE INDEX GRUPO_CLIENTES_FILHO ON GRUPO_CLIENTES (ID_FILHO);

-- SENHA holds a salted PBKDF2 hash in text form, never the password itself. A login name is
-- unique: the login looks users up by it.
CREATE TABLE USUARIO (
    ID_USUARIO INTEGER NOT NULL PRIMARY KEY,
    NOME       VARCHAR(40) UNIQUE,
    SENHA      VARCHAR(200),
    ID_PERFIL  INTEGER
);

-- PERMISSOES: granted ids, each followed by ";" (all of 1..101 fit in 300 characters).
CREATE TABLE PERFIL (
    ID_PERFIL  INTEGER NOT NULL PRIMARY KEY,
    DESCRICAO  VARCHAR(60) UNIQUE,
    PERMISSOES VARCHAR(400)
);

CREATE TABLE PERMISSAO (
    ID_PERMISSAO SMALLINT NOT NULL PRIMARY KEY,
    DESCRICAO    VARCHAR(60)
);

SET TERM ^ ;

-- Creation and change dates are the database's; an import may still bring its own.
CREATE TRIGGER ADQ_VEND_INCLUSAO FOR ADQ_VEND ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
    IF (NEW.INCLUSAO IS NULL) THEN
        NEW.INCLUSAO = CURRENT_DATE;
END^

CREATE TRIGGER ADQ_VEND_ALTERACAO FOR ADQ_VEND ACTIVE BEFORE UPDATE POSITION 0 AS
BEGIN
    IF (NEW.ALTERACAO IS NOT DISTINCT FROM OLD.ALTERACAO) THEN
        NEW.ALTERACAO = CURRENT_DATE;
END^

SET TERM ; ^
