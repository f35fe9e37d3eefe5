-- The general process import gets a permission of its own, apart from the menu above it.
-- Inserted only when missing: a database created from the 1.0.4 schema already has it, and a
-- run stopped half-way is run again.
INSERT INTO PERMISSAO (ID_PERMISSAO, DESCRICAO)
SELECT 102, 'Importação de Processos - Geral' FROM RDB$DATABASE
WHERE NOT EXISTS (SELECT 1 FROM PERMISSAO WHERE ID_PERMISSAO = 102);
