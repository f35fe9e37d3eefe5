#pragma once

// The amendment editor's decisions, with no widgets, written once for the RAS and the RVS side:
// which record takes amendments, the lock of each operation by its kind and the editor's mode,
// the save of an amendment operation with the paid (invoiced) value check, its deletion, and
// the date checks. Every table and column name comes from the side descriptor; every value is
// bound.

#include "base/dados/LadoLote.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/EditorRegistro_Regras.h" // the reference case and service template rules

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The texts that differ between the two editors.
struct TextosAditivo
{
    QString naoCadastrado;    // "RAS " + ref + " não cadastrado!"
    QString naoRegistrado;    // the three lines naming the record editor's menu path
    QString totalInferior;    // "Valor total do RAS não pode ser inferior ao valor pago!"
    QString operacaoExcluida; // "excluída" (RAS) / "excluído" (RVS) in the status text
};
TextosAditivo textosAditivo(const LadoLote &lado, const QString &referencia);

// The controls left usable by the editor's two locks: before a record is loaded, and on an
// operation that may not be changed ("edID_RAS;btnPesquisa_RAS;edID_Operacao;dbgOperacao;...").
QString excecoesSemRegistro(const LadoLote &lado);
QString excecoesOperacaoBloqueada(const LadoLote &lado);

// The record as the editor loads it.
struct RegistroAditivo
{
    bool encontrado = false;
    QString chave;   // ID_RAS / ID_RVS as stored
    QString numero;  // NR_RAS / NR_RVS, trimmed
    QString moeda;   // ID_MOEDA, trimmed
    QString simbolo; // MOEDA.SIMBOLO, trimmed
    QString cliente; // REFERENCIA: the client's reference
};
// Throws ErroBanco.
RegistroAditivo leRegistroAditivo(QSqlDatabase db, const LadoLote &lado, const QString &ref);

// Only registered records take amendments.
enum class CargaAditivo { Vazio, NaoCadastrado, NaoRegistrado, Carrega };
CargaAditivo decideCargaAditivo(const QString &referencia, const RegistroAditivo &registro);

// An operation of the record, regular or amendment.
struct OperacaoAditivo
{
    int id = 0;
    QString servico;
    QString nbs;
    QString pais;
    int modo = 0; // MODO_PRESTACAO 1 to 4; 0 none
    QDate inicio;
    QDate conclusao;
    std::optional<qint64> valor; // cents; nullopt: empty
    bool aditivo = false;        // ADITIVO -1
    QString nrAditivo;           // trimmed
    QDate dataAditivo;
    bool retifAditivo = false; // RETIF_ADITIVO -1

    bool registrado() const { return !nrAditivo.isEmpty(); }
};
// Every operation of the record, amendments and regular ones, by number. Throws ErroBanco.
QList<OperacaoAditivo> operacoesRegistro(QSqlDatabase db, const LadoLote &lado, const QString &ref);

// What the editor allows on the selected operation:
// - an amendment not yet registered is edited in inclusion mode only;
// - a registered amendment is edited in rectification mode only (never added or deleted there);
// - a regular operation belongs to the record's own editor and is never edited here.
// Operations are added in inclusion mode only, and deleted only while editable there.
struct TravaOperacao
{
    bool editavel = false;
    bool incluir = false;
    bool excluir = false;
};
TravaOperacao travaOperacao(bool aditivo, bool registrado, bool retificacao);
inline TravaOperacao travaOperacao(const OperacaoAditivo &op, bool retificacao)
{
    return travaOperacao(op.aditivo, op.registrado(), retificacao);
}

// Saves an amendment operation (a new one is inserted with ADITIVO -1; rectification mode marks
// it RETIF_ADITIVO -1) and then stores the record's totals from the stored rows, in one
// transaction. The paid (invoiced) value is checked against the total that the saved values
// give: above it, nothing at all is stored (neither the row nor the totals) and Recusada comes
// back. Throws ErroBanco.
enum class GravacaoAditivo { Gravada, Recusada };
struct ResultadoAditivo
{
    GravacaoAditivo situacao = GravacaoAditivo::Gravada;
    TotaisRegistro totais; // what the save gave (stored only when Gravada)
    // The number the operation is stored under: a new one's, shown when it was added, may have
    // been taken meanwhile by another workstation, and then it gets the next free one.
    int numero = 0;
};
ResultadoAditivo gravaOperacaoAditivo(QSqlDatabase db,
                                      const LadoLote &lado,
                                      const QString &ref,
                                      const OperacaoAditivo &op,
                                      bool nova,
                                      bool retificacao);

// Deletes an amendment operation (its classifications and linked numbers go with it) and
// stores the totals again, in one transaction. A regular operation is never deleted here, nor
// one that payment (invoicing) rows point to (recusaExclusaoOperacao): Erro. Throws ErroBanco.
TotaisRegistro
excluiOperacaoAditivo(QSqlDatabase db, const LadoLote &lado, const QString &ref, int id);

// Field checks (the record editors' date checks, the start never after today); empty text when
// the value passes. An empty date passes both.
QString avisoInicioAditivo(const QDate &inicio, const QDate &hoje);
QString avisoConclusaoAditivo(const QDate &inicio, const QDate &conclusao);

// The mode combo: the third entry (commercial presence in Brazil) is never an amendment's mode.
inline constexpr int kIndiceModoRecusado = 2;
