-- The general and the Marvoll process imports and the recording of invoice payments get a
-- permission each, apart from the menu above them.
-- Inserted only when missing: a database created from the 1.0.4 schema already has it, and a
-- run stopped half-way is run again.
INSERT INTO PERMISSAO (ID_PERMISSAO, DESCRICAO)
SELECT 102, 'Importação de Processos - Geral' FROM RDB$DATABASE
WHERE NOT EXISTS (SELECT 1 FROM PERMISSAO WHERE ID_PERMISSAO = 102);
INSERT INTO PERMISSAO (ID_PERMISSAO, DESCRICAO)
SELECT 103, 'Importação de Processos - Marvoll' FROM RDB$DATABASE
WHERE NOT EXISTS (SELECT 1 FROM PERMISSAO WHERE ID_PERMISSAO = 103);
INSERT INTO PERMISSAO (ID_PERMISSAO, DESCRICAO)
SELECT 104, 'Movimentação - Baixa de Comissões' FROM RDB$DATABASE
WHERE NOT EXISTS (SELECT 1 FROM PERMISSAO WHERE ID_PERMISSAO = 104);
