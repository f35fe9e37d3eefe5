#pragma once

// The services register without its window: the service templates (SERVICO), the
// classifications linked to each (SERVICO_ENQUAD) and the descriptions shown beside the codes.

#include "base/pesquisa/Pesquisa_Regras.h"
#include "registers/base/Cadastro_Regras.h"

#include <QList>
#include <QString>
#include <QVariant>

class QAction;

DefinicaoCadastro definicaoServico();

PedidoPesquisa pesquisaServico();
PedidoPesquisa pesquisaNBSServico(QAction *itemIncluir);
PedidoPesquisa pesquisaMoedaServico(QAction *itemIncluir);
// Only classifications usable on the acquisition side.
PedidoPesquisa pesquisaEnquadServico(QAction *itemIncluir);

// The description boxes beside the NBS, country and currency codes.
enum class DescricaoServico { NBS, Pais, Moeda };
// The code's DESCRICAO, or null when there is no such row. A country or currency code is looked
// up as stored (padded with zeros), then as typed. Throws ErroBanco.
QVariant descricaoCodigo(DescricaoServico tabela, const QString &codigo);
// What the box shows: the description or "<NBS não encontrada>", "<País não encontrado>",
// "<Moeda não encontrada>".
QString textoDescricao(DescricaoServico tabela, const QVariant &descricao);

// The value of a service as "#,##0.00" shows it in Brazil ("1.234,50"), and back: the column
// text of a typed value (null for empty text, the text itself when it is no number).
QString formataValorServico(const QVariant &valor);
QVariant valorServicoDigitado(const QString &texto);
// Why the value typed cannot be saved ("Valor: ..."): letters, a negative value; empty when it
// can (blank too).
QString problemaValorServico(const QString &texto);

// The check of a classification typed or chosen for a service.
struct ChecagemEnquad
{
    bool aceito = false; // usable on the acquisition side
    QString texto;       // what edEnquadramento shows
};
ChecagemEnquad checaEnquadramento(const QString &codigo);

struct EnquadServico
{
    QString codigo;
    QString descricao;
};
// The classifications linked to the service that still exist, in code order, each code padded
// to its width (a link or a register row kept unpadded is listed too). Throws ErroBanco.
QList<EnquadServico> enquadramentosDoServico(const QString &servico);

// Links a classification to a saved service, its code padded ("23" is "023"), and writes its
// audit row. Throws ErroBanco.
void gravaEnquadramentoServico(const QString &servico, const QString &codigo);
// Removes one link (found padded or as an older save kept it) with its logs. Throws ErroBanco.
void excluiEnquadramentoServico(const QString &servico, const QString &enquad);
