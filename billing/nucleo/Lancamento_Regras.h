#pragma once

// The additional entries of one party without the window: read, saved and deleted with their
// audit, and the invoices they count in recomputed whenever an entry joins, leaves or changes.

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

struct Lancamento
{
    qint64 id = 0; // ID_LCTO; 0 for an entry not stored yet
    qint64 parte = 0;
    QVariant despesa; // ID_DESPESA, null for none
    QString descricao;
    QDate data;
    QVariant valor; // exact NUMERIC text ("1500.00"), null for none
    QString classificador;
    qint64 nf = 0;        // ID_NF; 0 for none (null, 0 or less stored)
    qint64 nfGravada = 0; // ID_NF as stored, to recompute the invoice it leaves
    int faturado = 0;
    QDate dataFaturamento;
};

// The party's entries in key order. Throws ErroBanco.
QList<Lancamento> lancamentosDaParte(QSqlDatabase db, qint64 parte);
// NOME of the party, nullopt when there is none.
std::optional<QString> nomeDaParte(QSqlDatabase db, qint64 parte);
// DESCRICAO of the expense type, nullopt when there is none.
std::optional<QString> descricaoDaDespesa(QSqlDatabase db, const QVariant &despesa);
// Trimmed NOME of the classifiers (OPERADOR_GESTOR.CLASSIFICADOR = -1), in the order returned.
QStringList classificadores(QSqlDatabase db);
// NR_NF of an invoice by its key (empty when none): loading shows the entry's invoice this way
// and never looks it up again by number.
QString numeroDaNF(QSqlDatabase db, qint64 nf);
// The client's invoice with that number (the first by key), nullopt when the client has none.
std::optional<qint64> nfDoCliente(QSqlDatabase db, const QString &numero, qint64 cliente);

// Audit key of a save: party, expense and value texts joined by "-" ("12-3-1.500,00").
QString chaveLogLancamento(const QString &parte, const QString &despesa, const QString &valor);

// Saves the entries given (new ones get a key: the largest + 1) with their LOG rows
// ("LANCTO", chaveLog, "Inclusão de Lançamento" / "Alteração de Lançamento") and recomputes
// every invoice an entry left or joined or counts in, all in one transaction. Each entry's
// `chaveLog` is its audit key. On success the entries hold their keys and nfGravada. Throws.
struct LancamentoAGravar
{
    Lancamento *lancamento;
    QString chaveLog;
};
void gravaLancamentos(QSqlDatabase db, const QList<LancamentoAGravar> &entradas);

// Deletes the stored entry and recomputes the invoice it counted in, in one transaction.
// The EXCLUSAO.LOG line and the LOG row are the caller's (after the commit). Throws.
void excluiLancamento(QSqlDatabase db, const Lancamento &l);
