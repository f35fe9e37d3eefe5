#pragma once

// The period workbook of a side (acquisitions: RAS and RP; sales: RVS and RF), without widgets:
// the checks of "&Gerar", the selection through private queries with bound values, the cells of
// both sheets as a value, the paid (invoiced) value of an operation, the layout written through
// the spreadsheet writer, and the file.

#include "reports/base/FiltroRelatorio.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class EscritorPlanilha;
struct LadoLote;

// What one side's form and workbook differ in beyond the side descriptor.
struct PerfilPlanilha
{
    const LadoLote *lado = nullptr;
    QString unidade;        // uRelat_RAS_Plan: the ERRO.LOG source
    QString titulo;         // the window caption
    QStringList itensData;  // rgFiltroData, items 0..5
    QStringList itensSaldo; // cbSaldo, items 0..3 (0 blank)
};

const PerfilPlanilha &perfilPlanilhaRAS();
const PerfilPlanilha &perfilPlanilhaRVS();

// cbSituacao, items 0..4 (0 blank); the same on both sides.
QStringList itensSituacaoPlanilha();

struct FiltrosPlanilha
{
    QString cliente;      // the client's code, trimmed
    QDate inicial, final; // invalid: not given
    int filtroData = 0;   // rgFiltroData: 0..2 the record's dates, 3..5 its payments'
    int situacao = 0;     // cbSituacao
    int saldo = 0;        // cbSaldo
    bool temPeriodo() const { return inicial.isValid() && final.isValid(); }
    bool filtraPagamentos() const { return temPeriodo() && filtroData >= 3 && filtroData <= 5; }
};

inline const QString TextoNenhumProcessoPlanilha =
    QStringLiteral("Nenhum processo atende aos parâmetros selecionados!");
// A note on one line of its cell: every kind of line break (CR LF, a lone LF or CR, vertical
// tab, form feed, NEL, the Unicode line and paragraph separators) becomes one blank; trimmed.
QString emUmaLinha(const QString &nota);

// What a failed run says failed, after "OCORREU UM ERRO AO ": the selection and its cells, the
// save of the file ("ABRIR A PASTA" stays for the opening of the folder or the file).
inline const QString TextoFalhaSelecaoPlanilha = QStringLiteral("SELECIONAR OS PROCESSOS");
inline const QString TextoFalhaGravacaoPlanilha = QStringLiteral("GRAVAR A PLANILHA");

// The three checks of "&Gerar", in order, with the printed reports' texts (the client is the
// party code). The order of the two dates is not checked here.
ValidacaoFiltro validaFiltrosPlanilha(const FiltrosPlanilha &f);

// "RAS_<code>_<ddmmyyyyddmmyyyy>.xlsx" with the pieces the filters have.
QString nomeArquivoPlanilha(const PerfilPlanilha &perfil, const FiltrosPlanilha &f);

// The paid (invoiced) value of one operation of a record, in cents: its payment (invoicing)
// lines whose payment is live. Throws ErroBanco.
qint64 valorPagoOperacao(QSqlDatabase db, const LadoLote &lado, const QString &chave, int operacao);
// The same as the forms offer it: a failure shows "OCORREU UM ERRO AO CALCULAR O VALOR PAGO DO
// RAS" (RVS), writes the ERRO.LOG line and gives 0.
double
CalcVrPago(QSqlDatabase db, const PerfilPlanilha &perfil, const QString &chave, int operacao);

// A cell: text, or a number (written with the sheet's format for its column).
using CelulaPlanilha = QVariant; // QString or double

struct DespesaPlanilha
{
    QString despesa;   // the expense type's DESCRICAO
    QString descricao; // the entry's
    QString data;      // dd/mm/yyyy
    qint64 valor = 0;  // cents
    bool faturado = false;
};

// Both sheets of one run, as the layout writes them.
struct PlanilhaPeriodo
{
    QString titulo;       // A1 of the general sheet
    QString linhaCliente; // A3 of both sheets
    QString situacao;     // G3, empty when not chosen
    QString saldo;        // H3, empty when not chosen
    bool comCliente = false;
    qint64 valorProcesso = 0; // B4 and B5 (client given), cents
    qint64 valorPeriodo = 0;

    QList<QList<CelulaPlanilha>> geral; // 29 cells per operation
    qint64 totalCobrado = 0;            // sum of column X, cents
    QList<DespesaPlanilha> despesas;
    QStringList observacoes;

    QList<QList<CelulaPlanilha>> pagamentos; // 16 cells per payment (invoicing) line
    qint64 totalCobradoPagamentos = 0;       // sum of column N, cents
    QStringList observacoesPagamentos;
};

// Runs the selection and computes every cell, with the progress bar per sheet. nullopt when
// no operation matches. Throws (ErroBanco) on any failure, with the bar closed.
std::optional<PlanilhaPeriodo>
montaPlanilhaPeriodo(QSqlDatabase db, const PerfilPlanilha &perfil, const FiltrosPlanilha &f);

// Writes both sheets into the writer, the general one selected.
void escrevePlanilhaPeriodo(EscritorPlanilha &escritor,
                            const PerfilPlanilha &perfil,
                            const PlanilhaPeriodo &planilha);

// The file written into Planilha/ of the program folder (the folder created, an older file of
// that name replaced); its path. Throws on any failure, leaving no file.
QString gravaPlanilhaPeriodo(const PerfilPlanilha &perfil,
                             const FiltrosPlanilha &f,
                             const PlanilhaPeriodo &planilha);

// The whole run: selection, cells, the file written into Planilha/ of the program folder (the
// folder created, an older file of that name replaced). The file's path, or empty when nothing
// matched. Throws on any failure, leaving no file.
QString
geraPlanilhaPeriodo(QSqlDatabase db, const PerfilPlanilha &perfil, const FiltrosPlanilha &f);
