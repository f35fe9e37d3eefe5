#pragma once

// What the record windows do alike with the codes they take: the lookups of the party, service,
// NBS, country and currency tables, the text of a code's description box, and the questions
// asked before a service template fills an operation.

#include "base/pesquisa/Pesquisa_Regras.h"
#include "platform/Mensagens.h"
#include "registers/servicos/Servico_Regras.h"

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

enum class TabelaCodigo { Parte, Servico, NBS, Pais, Moeda };

// Runs the lookup. Insert in it opens the register through the main-menu item named
// itemIncluir, which carries the user's right to it (none: no Insert). The chosen key, or
// empty text when the lookup was cancelled.
QString pesquisaComInclusao(PedidoPesquisa pedido, const QString &itemIncluir = {});

// The lookup of a code table with its options and its register's Insert. Empty text when it
// was cancelled: the field then keeps what it had.
QString pesquisaCodigo(TabelaCodigo tabela);
// The code chosen in the table's lookup goes into the field (a service code in capitals), then
// saida runs and the focus moves to proximo (when given). A cancelled lookup changes nothing.
// True when a code was chosen.
bool preencheDaPesquisa(TabelaCodigo tabela,
                        QLineEdit *campo,
                        const std::function<void()> &saida,
                        QWidget *proximo = nullptr);

// The text of an NBS, country or currency code's description box. A failed read is shown
// (under the unit's name) and leaves the box with the "not found" text.
QString descricaoNaTela(DescricaoServico tabela, const QString &codigo, const QString &unidade);

// Why an operation cannot be saved with this NBS code (its digits): none typed, or one the NBS
// table does not hold; the registry refuses both. Empty when the code is known. A failed read
// is shown (under the unit's name) and refuses as well.
QString recusaNBS(const QString &digitos, const QString &unidade);

// Asks whether the service's data go into destino ("esta Operação", "este RAS"); true on Yes.
bool importaDadosServico(const QString &servico,
                         const QString &destino,
                         Mensagens::Resposta padrao = Mensagens::Resposta::Nao);
// True when the service's currency is none or the record's, or when the user still imports
// it after being told they differ.
bool aceitaMoedaServico(const QString &servico,
                        const QString &moedaServico,
                        const QString &sigla,
                        const QString &registro,
                        const QString &moedaRegistro);
