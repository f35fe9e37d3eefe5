#pragma once

// Decisions of the RAS editor's header that need no window.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// GERAL/NO_UPPER: "TRUE" after trimming (not upper-cased) keeps the case typed in reference
// fields; anything else, absent included, upper-cases them.
bool mantemCaixaReferencia(const QString &valorNoUpper);
// The reference as the field takes it: trimmed, upper-cased unless the case is kept.
QString referenciaDigitada(const QString &texto, bool mantemCaixa);

// What loading a typed reference leads to.
enum class CargaRAS {
    Reinicia,           // empty reference
    NaoEncontrado,      // rectification mode, no such RAS: "Processo não encontrado!"
    Inclui,             // not found, automatic reference: insert without asking
    PerguntaInclusao,   // not found: "Código não encontrado!\rDeseja incluir?"
    JaRegistrada,       // inclusion mode, registered RAS
    AindaNaoRegistrado, // rectification mode, RAS not registered
    Carrega
};
CargaRAS decideCarga(const QString &referencia,
                     bool retificacao,
                     bool encontrado,
                     const QString &nrRas,
                     bool referenciaAutomatica);
// The warning of a refused load; empty for the outcomes that show none.
QString avisoCarga(CargaRAS c, const QString &referencia);

// The currency (and NBS code) lock: true while a registered RP (NR_RP filled) that is neither
// cancelled nor waiting for cancellation has payment rows for the operation given, or, with
// none given, for any operation of the RAS. Every such RP counts, not only the first one read.
bool moedaTravada(QSqlDatabase db, const QString &idRas, std::optional<int> idOperacao = {});

// VINCULO_EMPRESA of a vendor (its ADQ_VEND.TIPO_EMPRESA, 0 to 4) and the name of a party;
// nullopt when the code is empty or unknown.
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

// Date checks when an operation's dates are left; empty when the date is accepted. The start
// may not lie after today only while RAS/LIMDTPG is "TRUE" (trimmed, upper-cased).
bool limitaDataPagamento(const QString &valorLimdtpg);
QString avisoDataInicio(const QDate &inicio, const QDate &hoje, bool limita);
QString avisoDataConclusao(const QDate &inicio, const QDate &conclusao);

// The one payment row of an operation, when it has exactly one.
struct PagamentoUnico
{
    QString idRp;
    int idPagto = 0;
};
std::optional<PagamentoUnico> pagamentoUnico(QSqlDatabase db, const QString &idRas, int idOperacao);
// Puts the operation's value into that payment row (VR_PAGO when above 0, else VR_PAGO_EXT when
// above 0; neither: nothing) in one transaction; a registered RP is marked for rectification
// (RETIFICACAO -1, its rectification date and file cleared). True when the row changed.
bool atualizaPagamentoUnico(QSqlDatabase db,
                            const QString &idRas,
                            int idOperacao,
                            const PagamentoUnico &p,
                            qint64 valorCentavos);
