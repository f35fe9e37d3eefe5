#pragma once

#include "base/dados/LadoLote.h"
#include "portal/RegistroPortal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The registration (flow kinds 12, 13), rectification (20, 21) and cancellation (22, 23) of
// one RP or RF through the portal's invoicing pages: what differs between the two sides, the
// RP (RF) as the flows type it, the choice of lines and items on the portal's pages, the
// confirmation and what it writes. Widget-free, so that the rules are tested without a
// browser.

bool fluxoFaturamento(int nTipoAcao);        // 12, 13, 20..23
bool registroFaturamento(int nTipoAcao);     // 12, 13
bool retificacaoFaturamento(int nTipoAcao);  // 20, 21
bool cancelamentoFaturamento(int nTipoAcao); // 22, 23

struct LadoFaturamento : TextosEnvioWeb
{
    const LadoLote *lado = nullptr; // record, RP (RF), value row and operation tables
    QString inicioRegistro;         // "/SiscoservAqui/faturamentoIncluir.do"
    QString inicioRetificacao;      // "/SiscoservAqui/faturamentoRetificar.do"
    QString inicioCancelamento;     // "/SiscoservAqui/faturamentoCancelar.do"
    QString tabelaRetificacao;      // RAS_RP_RETIFICACAO
    // Positions, after an operation's number, of the cells of its line in the portal's list.
    int desvioNbs = 1;
    int desvioInicio = 6;
    int desvioConclusao = 7;
    int desvioItem = 9;     // the link that adds an item to the operation
    QString textoCancelado; // "O RP foi cancelado com sucesso:"
    QString acaoCancelamento;
    QString acaoCancelamentoFalha;
    QString mensagemCancelamento;
    QString mensagemCancelamentoFalha;
};

// The RP side for 12, 20 and 22, the RF side for 13, 21 and 23.
const LadoFaturamento &ladoFaturamento(int nTipoAcao);
// Paths after the application host of steps 2 on, as the portal writes them.
QStringList paginasFaturamento(int nTipoAcao);
// The page the flow starts from, after the module's index page.
QString inicioFaturamento(int nTipoAcao);

// ---- the RP (RF) as the flows type it ----

struct ItemFaturamento
{
    int operacao = 0;
    qint64 valor = 0;         // cents
    qint64 valorExterior = 0; // cents
    // The operation's line on the portal.
    QString nbs; // ID_NBS as stored, digits
    QDate inicio;
    QDate conclusao;
};

struct Faturamento
{
    QString idRegistro; // ID_RAS (ID_RVS)
    QString id;         // ID_RP (ID_RF)
    QString documento;  // trimmed DOCUMENTO
    QDate data;         // DATA_PAGTO (DATA_FATURA)
    QString numero;     // NR_RP (NR_RF) as stored, trimmed
    // One per value row, by operation and then row number. An operation that no longer
    // exists leaves its NBS and dates empty.
    QList<ItemFaturamento> itens;
};

// Reads the RP (RF) of the record by its key, with its value rows and their operations; none
// when the row does not exist. Throws ErroBanco.
std::optional<Faturamento> carregaFaturamento(QSqlDatabase db,
                                              const LadoFaturamento &lado,
                                              const QString &idRegistro,
                                              const QString &id);

// "ab/cdefghijkl" of a twelve-digit RP (RF) number as stored, as the portal lists it; empty
// when the number is not twelve digits.
QString linhaFaturamento(const QString &numero);

// ---- the choices on the portal's pages (texts: the elements' inner texts in document order)

// Registration: the position of the link that adds an item to the item's operation, or -1
// when the page does not list the operation.
int posicaoItemOperacao(const LadoFaturamento &lado,
                        const QStringList &textos,
                        const ItemFaturamento &item);
// Rectification and cancellation: the position of the RP (RF) line, or -1.
int posicaoLinhaFaturamento(const QStringList &textos, const QString &linha);
// Rectification: the position of the rectify link of the n-th item (from 0) with the NBS
// code, or -1.
int posicaoItemRetificacao(const QStringList &textos, const QString &nbs, int ocorrencia);
// How many value rows before the one at indice have the same NBS code: the value rows with one
// code open the portal's items with that code in turn.
int ocorrenciaNbs(const QList<ItemFaturamento> &itens, int indice);
// Whether the temporary-goods page asks for the goods link ("2. VINCULA...") before sending.
bool pedeVinculacaoBens(const QStringList &textos);

// ---- the confirmation ----

// The registration's confirmation page: its "**" line holds the new number.
struct ConfirmacaoRegistro
{
    bool linha = false; // the page has a "**" line
    QString mostrado;   // the 13 characters of the number as the page shows them
    QString numero;     // those without punctuation
    bool zerado() const { return numero == QLatin1String("000000000000"); }
};
ConfirmacaoRegistro confirmacaoRegistro(const QStringList &textos);

// The write-backs, each in one transaction with its audit row: the row leaves the movement's
// batch and the batches it was in follow their numbers (registraForaDoLote and its twins);
// tried again when another workstation's save held such a batch. False (nothing written) when
// the RP (RF) row no longer exists. Throws ErroBanco.
bool gravaRegistroFaturamento(QSqlDatabase db,
                              const LadoFaturamento &lado,
                              const QString &idRegistro,
                              const QString &id,
                              const QString &numero,
                              const QDateTime &momento);
// The row marked rectified and its one history row added or moved to this moment.
bool gravaRetificacaoFaturamento(QSqlDatabase db,
                                 const LadoFaturamento &lado,
                                 const QString &idRegistro,
                                 const QString &id,
                                 const QDateTime &momento);
bool gravaCancelamentoFaturamento(QSqlDatabase db,
                                  const LadoFaturamento &lado,
                                  const QString &idRegistro,
                                  const QString &id,
                                  const QDateTime &momento);

// The failure's audit row of the flow kind. Throws ErroBanco.
void gravaFalhaFaturamento(int nTipoAcao, const QString &idRegistro, const QDateTime &momento);
// The failure's message of the flow kind, with the reason on a line of its own when there is
// one.
QString mensagemFalhaFaturamento(int nTipoAcao, const QString &motivo = {});
// The success message of the flow kind; mostrado: the registration's number as shown.
QString mensagemFaturamento(int nTipoAcao, const QString &mostrado = {});
