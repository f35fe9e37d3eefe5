#pragma once

// Decisions of the record editors (RAS and RVS) that need no window, written once over the
// side descriptor.

#include "base/dados/LadoLote.h"
#include "records/nucleo/Enquadramento_Regras.h" // marcaRetificacao of a record

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The reference as the field takes it: trimmed, upper-cased unless the case is kept
// (Ajustes::mantemCaixaReferencia).
QString referenciaDigitada(const QString &texto, bool mantemCaixa);

// What loading a typed reference leads to.
enum class CargaRegistro {
    Reinicia,           // empty reference
    NaoEncontrado,      // rectification mode, no such record: "Processo não encontrado!"
    Inclui,             // not found, automatic reference: insert without asking
    PerguntaInclusao,   // not found: "Código não encontrado!\rDeseja incluir?"
    JaRegistrada,       // inclusion mode, registered record
    AindaNaoRegistrado, // rectification mode, record not registered
    Carrega
};
CargaRegistro decideCarga(const QString &referencia,
                          bool retificacao,
                          bool encontrado,
                          const QString &numeroRegistro,
                          bool referenciaAutomatica);
// The warning of a refused load ("RVS X já registrada!"); empty for the outcomes that show none.
QString avisoCarga(const LadoLote &lado, CargaRegistro c, const QString &referencia);

// A typed party code is empty or a whole number (ADQ_VEND codes are integers): the warning for
// one that is neither ("Código do Adquirente inválido!"), empty when it is accepted.
QString avisoCodigoParte(const ParteLote &parte, const QString &codigo);

// VINCULO_EMPRESA of a party (its ADQ_VEND.TIPO_EMPRESA, 0 to 4) and its name; nullopt when the
// code is empty or unknown.
struct Parte
{
    QString nome;
    int tipoEmpresa = 0;
};
std::optional<Parte> leParte(QSqlDatabase db, const QString &codigo);
// DESCRICAO and trimmed SIMBOLO of a currency; nullopt when the code is empty or unknown.
struct Moeda
{
    QString descricao;
    QString simbolo;
};
std::optional<Moeda> leMoeda(QSqlDatabase db, const QString &codigo);

// A service template (SERVICO) as an operation and its record take it: NBS code, country,
// currency, value (cents) and mode of supply, the codes trimmed; nullopt for an empty or unknown
// code. Throws ErroBanco.
struct ServicoModelo
{
    QString codigo; // trimmed
    QString descricao;
    QString nbs;
    QString pais;
    QString moeda;
    std::optional<qint64> valor;
    int modo = 0;
};
std::optional<ServicoModelo> leServicoModelo(QSqlDatabase db, const QString &codigo);

// Date checks when an operation's dates are left; empty when the date is accepted. The start
// may not lie after today only while the side limits it (Ajustes::limitaDataPagamento).
QString avisoDataInicio(const QDate &inicio, const QDate &hoje, bool limita);
QString avisoDataConclusao(const QDate &inicio, const QDate &conclusao);

// The one payment (invoice) row of an operation, when it has exactly one.
struct PagamentoUnico
{
    QString idRp; // the RP (RF) key
    int idPagto = 0;
};
std::optional<PagamentoUnico>
pagamentoUnico(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro, int idOperacao);
// Puts the operation's value into that row (the counted value when above 0, else the value kept
// abroad when above 0; neither: nothing) in one transaction; a registered RP (RF) is marked for
// rectification (RETIFICACAO -1, its rectification date, batch and file cleared): its amount
// changed after the registry took it. True when the row changed.
bool atualizaPagamentoUnico(QSqlDatabase db,
                            const LadoLote &lado,
                            const QString &idRegistro,
                            int idOperacao,
                            const PagamentoUnico &p,
                            qint64 valorCentavos);

// A registered payment (invoicing) changed after the registry took it: RETIFICACAO -1, its
// rectification date, batch, XML time and file emptied. Throws ErroBanco.
void marcaRetificacaoPagamento(QSqlDatabase db,
                               const LadoLote &lado,
                               const QString &idRegistro,
                               const QString &idPagamento);
