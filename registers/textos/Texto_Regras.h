#pragma once

// Stored texts: the register's definition, the lookups of the register and the picker, and the
// appending of a picked text to a memo.

#include "base/pesquisa/Pesquisa_Regras.h"
#include "registers/base/Cadastro_Regras.h"

class QAction;

DefinicaoCadastro definicaoTexto();
PedidoPesquisa pesquisaTexto(QAction *itemIncluir = nullptr);

// A memo's text with `texto` appended as a new last line (the first line of an empty memo).
QString comNovaLinha(const QString &atual, const QString &texto);
