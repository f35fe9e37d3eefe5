#pragma once

#include "base/pesquisa/Pesquisa_Regras.h"
#include "platform/Ambiente.h" // PesquisaChave

#include <QList>
#include <QPair>
#include <QString>

// The lookup dialog as the filter and the configuration form call it (PesquisaChave); tests set
// their own in Ambiente::pesquisaChave.
QString pesquisaChave(const QString &tabela,
                      const QString &chave,
                      const QList<QPair<QString, QString>> &opcoes);

struct LadoLote;

// The search options of a lookup over the records of a side: the client's reference and the
// record's code (in the order the user's setting puts them), the document, both parties and
// the registry number.
QList<OpcaoPesquisa> opcoesPesquisaRegistro(const LadoLote &lado);

// The six search options of every lookup over the parties (ADQ_VEND), in their order: name,
// code, short name, CNPJ / CPF, address, country.
QList<OpcaoPesquisa> opcoesPesquisaParte();
// The lookup over every party with those options: the key chosen, trimmed, or empty.
QString pesquisaParte();

// The same for a whole request (its filter, the register's Insert item): the key chosen,
// trimmed, or empty when the lookup was cancelled. Tests answer through Ambiente::pesquisaChave
// with the request's table, key and options.
QString pesquisaChave(const PedidoPesquisa &pedido);
