#pragma once

// The expense types register: a description and the classifier's commission per entry.

#include "base/pesquisa/Pesquisa_Regras.h"
#include "registers/base/Cadastro_Regras.h"

class QAction;

// Refused while entries use the expense type: "Despesa utilizada em lançamentos".
inline const QString TextoDespesaEmUso = QStringLiteral("Despesa utilizada em lançamentos");

DefinicaoCadastro definicaoDespesa();
// Lookup over DESPESA by description or code; Insert opens the register through `itemIncluir`.
PedidoPesquisa pesquisaDespesa(QAction *itemIncluir = nullptr);
