#pragma once

// Classifications (enquadramentos) of one operation of a RAS, an RVS or an RPC, with no
// widgets: the list shown for the operation, the check of a typed code, saving, excluding and
// the replacement by a service template. Written once for both sides, the amendment operations
// and the RPC; every table and column name comes from the table's descriptor.

#include "base/dados/LadoLote.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// The table that keeps the classifications of one kind of record, and what it supports. The
// RAS and RVS tables are the sides' own (esquemaEnquadramento); another record (the RPC) gives
// its own constant. Every name is fixed, so it may be written into a statement.
struct EsquemaEnquadramento
{
    QString tabela;       // RAS_ENQUADRAMENTO
    QString chave;        // ID_RAS: the record's key column (the operation's is ID_OPERACAO)
    QString sigla;        // RAS: the audit rows' process type and the record's name in texts
    QString colunaModulo; // MOD_AQUISICAO: the register's flag of the codes allowed
    QString tituloModulo; // "Aquisição", as the check of a code names the module
    QString colunaRC;     // NR_RC; empty: the table keeps no RC number
    // The RC number is taken only for codes whose INDICADOR_RC is -1; false: for any code.
    bool rcPorIndicador = true;
    // Stored "no classification" placeholders are deleted when the list is read.
    bool apagaMarcadores = true;
    // The record side whose batch files carry the classifications: the table keeps exclusion
    // marks (EXCLUSAO, ENVIADO) and a change in rectification mode marks the record. Null: no
    // marks at all; an exclusion deletes the row in every mode.
    const LadoLote *lado = nullptr;
};

// RAS_ENQUADRAMENTO / RVS_ENQUADRAMENTO.
const EsquemaEnquadramento &esquemaEnquadramento(const LadoLote &lado);

// Which operation, and how its changes reach the registry.
struct AlvoEnquadramento
{
    const LadoLote *lado = &ladoRAS();
    QString registro; // ID_RAS / ID_RVS
    int operacao = 0; // ID_OPERACAO
    // Rectification mode: classifications are flagged as excluded instead of deleted, and a
    // change marks the record (or, for an amendment, the operation) for the next rectification.
    // Only where the table keeps those marks (EsquemaEnquadramento::lado).
    bool retificacao = false;
    // An amendment operation: the mark is RETIF_ADITIVO -1 on the operation instead of the
    // record's RETIFICACAO.
    bool aditivo = false;
    // Another table than the side's own; null: esquemaEnquadramento(*lado).
    const EsquemaEnquadramento *esquema = nullptr;
};

// The table of the target.
const EsquemaEnquadramento &esquemaDe(const AlvoEnquadramento &alvo);
// Whether the table keeps an RC number with each classification (the sale side's, the RPC's).
inline bool temNumeroRC(const EsquemaEnquadramento &esquema)
{
    return !esquema.colunaRC.isEmpty();
}
// Whether the RC number is typed for a code (indicadorRC: its INDICADOR_RC is -1).
inline bool aceitaNumeroRC(const EsquemaEnquadramento &esquema, bool indicadorRC)
{
    return temNumeroRC(esquema) && (indicadorRC || !esquema.rcPorIndicador);
}

// A stored code meaning "no classification": trimmed and with a to z upper-cased, "NAO", "NÃO"
// or "NãO" (the letters outside a to z keep their case).
bool ehMarcadorSemEnquadramento(const QString &codigo);

struct LinhaEnquadramento
{
    QString codigo; // the register's code, padded to its width
    QString descricao;
    QString nrRc; // digits only; where the table keeps an RC number
    // EXCLUSAO: null, -1 (excluded, not yet sent) or 1 (exclusion sent); with ENVIADO, always
    // null where the table keeps no marks.
    QVariant exclusao;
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
    QString codigo;    // trimmed, padded to its width, upper-cased
    QString descricao; // what the description box shows
    bool indicadorRC = false;
};
CodigoEnquadramento confereCodigoEnquadramento(QSqlDatabase db,
                                               const EsquemaEnquadramento &esquema,
                                               const QString &codigo);

// The rectification marks of a record (RETIFICACAO -1, its date, batch, XML time and file
// emptied), stored at once; the classifications, the operation saves and the template of the
// record editors call it. Throws ErroBanco.
void marcaRetificacao(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro);

// The rectification mark of the target: the record's marks above, or the amendment operation's
// RETIF_ADITIVO -1; nothing where the table keeps no marks. Throws ErroBanco.
void marcaRetificacaoEnquadramento(QSqlDatabase db, const AlvoEnquadramento &alvo);

// "Salvar" of a code. `listada` is the list row of that code (the row the typed code names,
// whichever row is selected), null for a code not listed yet.
// - listed: its stored row takes the list row's EXCLUSAO and ENVIADO (and RC number); when the
//   stored row's exclusion had already been sent (EXCLUSAO 1) and the list row is live again,
//   the row is a new inclusion for the registry: ENVIADO null and the target is marked;
// - new: a live row (EXCLUSAO, ENVIADO null) is inserted; rectification mode marks the target.
// A table without marks keeps the RC number only: the stored row of the code (listed or not)
// takes it, or a row is inserted. One transaction. Throws ErroBanco.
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
// the target so that the exclusion reaches a batch; otherwise (and always where the table keeps
// no marks) the row is deleted. One transaction. Throws ErroBanco.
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
