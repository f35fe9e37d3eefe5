#pragma once

// The four code-table registers: what each stores under which texts, and the requests of
// their lookups.

#include "base/pesquisa/Pesquisa_Regras.h"
#include "registers/base/Cadastro_Regras.h"

class QAction;

DefinicaoCadastro definicaoPais();
DefinicaoCadastro definicaoMoeda();
DefinicaoCadastro definicaoNBS();
DefinicaoCadastro definicaoEnquadramento();

// Lookups of the registers' own codes (no Insert: the register is already open).
PedidoPesquisa pesquisaPais(QAction *itemIncluir = nullptr);
PedidoPesquisa pesquisaMoeda();
PedidoPesquisa pesquisaNBS();
PedidoPesquisa pesquisaEnquadramento();

// Display of the country of a currency: its name, or "<País não encontrado>".
QString textoPais(const QVariant &descricao);
// The name of a country by its code (as stored, padded, then as typed; an empty code is looked up
// too), or a null value when there is no such country. Throws ErroBanco.
QVariant descricaoPais(const QString &codigo);

// The description `sql` (one parameter, :c) reads for the code of a code column, tried as stored
// and then as typed; invalid when no row has the code, an empty text when its description is.
// `sql` and `coluna` come from fixed texts of the callers, never from input.
QVariant descricaoNaTabela(const QString &sql, const QString &coluna, const QString &codigo);

// The four flags of a classification in the order of its radio groups.
inline const char *const colunasEnquadramento[] = {
    "INDICADOR_RC", "MOD_VENDA", "MOD_AQUISICAO", "MOD_RPC"};
