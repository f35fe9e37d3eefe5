#pragma once

// Classifications (enquadramentos) of one operation of a RAS or an RVS, with no widgets: the
// list shown for the operation, the check of a typed code, saving, excluding and the
// replacement by a service template. Written once for both sides and for the amendment
// operations; every table and column name comes from the side descriptor.

#include "app/dados/LadoLote.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// Which operation, and how its changes reach the registry.
struct AlvoEnquadramento
{
    const LadoLote *lado = &ladoRAS();
    QString registro; // ID_RAS / ID_RVS
    int operacao = 0; // ID_OPERACAO
    // Rectification mode: classifications are flagged as excluded instead of deleted, and a
    // change marks the record (or, for an amendment, the operation) for the next rectification.
    bool retificacao = false;
    // An amendment operation: the mark is RETIF_ADITIVO -1 on the operation instead of the
    // record's RETIFICACAO.
    bool aditivo = false;
};

// RAS_ENQUADRAMENTO / RVS_ENQUADRAMENTO.
QString tabelaEnquadramento(const LadoLote &lado);
// The register's flag of the codes allowed on the side: MOD_AQUISICAO / MOD_VENDA.
QString colunaModuloEnquadramento(const LadoLote &lado);
// "Aquisição" / "Venda", as the check of a code names the module.
QString tituloModuloEnquadramento(const LadoLote &lado);
// Only the sale side keeps an RC number with its classifications.
inline bool temNumeroRC(const LadoLote &lado)
{
    return lado.venda;
}

// A stored code meaning "no classification": trimmed and with a to z upper-cased, "NAO", "NÃO"
// or "NãO" (the letters outside a to z keep their case).
bool ehMarcadorSemEnquadramento(const QString &codigo);

struct LinhaEnquadramento
{
    QString codigo;
    QString descricao;
    QString nrRc;      // digits only; sale side
    QVariant exclusao; // null, -1 (excluded, not yet sent) or 1 (exclusion sent)
    QVariant enviado;
};

struct ListaEnquadramentos
{
    QList<LinhaEnquadramento> linhas; // ordered by code
    QStringList errosExclusao;        // the text of each placeholder row whose deletion failed
};

// The classifications of the operation, ordered by code: placeholder rows are deleted (each on
// its own; a failed one is reported in errosExclusao and the others go on); a row whose code is
// not a code of the side's module is left in the table and not listed. Throws ErroBanco when
// the rows cannot be read.
ListaEnquadramentos listaEnquadramentos(QSqlDatabase db, const AlvoEnquadramento &alvo);

// Check of a typed code against the register.
enum class SituacaoCodigo {
    Vazio,
    Valido,
    ForaDoModulo, // in the register, but not allowed on this side
    NaoEncontrado
};
struct CodigoEnquadramento
{
    SituacaoCodigo situacao = SituacaoCodigo::Vazio;
    QString codigo;    // trimmed, upper-cased
    QString descricao; // what the description box shows
    bool indicadorRC = false;
};
CodigoEnquadramento
confereCodigoEnquadramento(QSqlDatabase db, const LadoLote &lado, const QString &codigo);

// The rectification marks of a record (RETIFICACAO -1, its date, batch, XML time and file
// emptied), stored at once; the classifications, the operation saves and the template of the
// record editors call it. Throws ErroBanco.
void marcaRetificacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro);

// The rectification mark of the target: the record's marks above, or the amendment operation's
// RETIF_ADITIVO -1. Throws ErroBanco.
void marcaRetificacaoEnquadramento(QSqlDatabase db, const AlvoEnquadramento &alvo);

// "Salvar" of a code. `listada` is the list row of that code (the row the typed code names,
// whichever row is selected), null for a code not listed yet.
// - listed: its stored row takes the list row's EXCLUSAO and ENVIADO (and RC number); when the
//   stored row's exclusion had already been sent (EXCLUSAO 1) and the list row is live again,
//   the row is a new inclusion for the registry: ENVIADO null and the target is marked;
// - new: a live row (EXCLUSAO, ENVIADO null) is inserted; rectification mode marks the target.
// One transaction. Throws ErroBanco.
enum class GravacaoEnquadramento {
    Incluido,
    Alterado,
    Reincluido // a sent exclusion undone: the row goes to the registry again
};
GravacaoEnquadramento gravaEnquadramento(QSqlDatabase db,
                                         const AlvoEnquadramento &alvo,
                                         const QString &codigo,
                                         const QString &nrRc,
                                         const LinhaEnquadramento *listada);

// "Excluir" of a code: rectification mode flags the row (EXCLUSAO -1, ENVIADO null) and marks
// the target so that the exclusion reaches a batch; otherwise the row is deleted. One
// transaction. Throws ErroBanco.
void excluiEnquadramento(QSqlDatabase db, const AlvoEnquadramento &alvo, const QString &codigo);

// Replacement of the operation's classifications by those of a service template (SERVICO_ENQUAD),
// in one transaction:
// - inclusion mode: the old rows are deleted and the template's inserted;
// - rectification mode: a code in both lists stays as it is, an old row whose exclusion was
//   sent (EXCLUSAO 1) is left alone, the other old rows are flagged as excluded (EXCLUSAO -1,
//   ENVIADO null), the template's new codes are inserted live and the target is marked.
// Returns the template's codes. Throws ErroBanco.
QStringList
substituiPeloServico(QSqlDatabase db, const AlvoEnquadramento &alvo, const QString &idServico);
