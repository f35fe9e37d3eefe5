#pragma once

// The record selection filter without its window: which statement each list runs, which rows
// it keeps and which columns it copies. The dialog (uFiltrarSelecao.h) only reads the screen
// and calls these.

#include "base/dados/LadoLote.h"
#include "db/dataset/DataSet.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantHash>

#include <functional>

// One kind per host list. The settlement forms have two lists each.
enum class TipoLista {
    RAS_Excl,
    RAS_RP_Excl,
    RVS_Excl,
    RVS_RF_Excl,
    RAS_Inativos,
    RVS_Inativos,
    RAS_XML10,
    RVS_XML10,
    RAS_RP_XML10,
    RVS_RF_XML10,
    RAS_Aditivo_XML10,
    RVS_Aditivo_XML10,
    RAS_Baixa,
    RAS_Baixa_RP,
    RVS_Baixa,
    RVS_Baixa_RF,
};

// Items of rgCampoFiltro, in screen order.
enum class CampoFiltro { Inclusao = 0, Alteracao = 1, Registro = 2, Adquirente = 3, Vendedor = 4 };

// Items of cbLote, in screen order.
enum class SituacaoLote {
    Nenhuma = 0,
    AindaNaoGerado = 1,
    AguardandoRetorno = 2,
    AindaNaoGeradoRetif = 3,
    AguardandoRetornoRetif = 4,
};

struct Filtro
{
    CampoFiltro campo = CampoFiltro::Inclusao;
    QString codigo; // party code as typed; trimmed before use
    QDate dataInicial;
    QDate dataFinal;
    SituacaoLote lote = SituacaoLote::Nenhuma;
    // Archive hosts: archive mode reads the live tables, recover mode the archived copies.
    bool arquivamento = true;
};

// Captions of the exclusion and archive forms: lbFiltro, lbFiltro2, lbFiltro3.
struct RotulosFiltro
{
    QString periodo;
    QString parte;
    QString lote;
};

struct ComandoSelecao
{
    QString sql;
    QList<QPair<QString, QVariant>> valores; // bound to ":name" placeholders
};

bool listaExclusaoOuArquivo(TipoLista tipo);
bool listaLote(TipoLista tipo);
bool listaBaixa(TipoLista tipo);
bool listaVenda(TipoLista tipo); // RVS, RF and RVS amendment lists
// The side whose records the list holds.
const LadoLote &ladoLista(TipoLista tipo);

// The item rgCampoFiltro starts at when the dialog opens on this list.
CampoFiltro campoInicial(TipoLista tipo);
// Whether the party condition compares ID_VENDEDOR (otherwise ID_ADQUIRENTE).
bool comparaVendedor(TipoLista tipo, CampoFiltro campo);
// Items the dialog offers on a list; the others would test columns the list does not have.
bool campoOferecido(TipoLista tipo, CampoFiltro campo);
bool situacaoOferecida(TipoLista tipo, SituacaoLote situacao);

// The columns of the host's in-memory list, tick column included.
QList<DefinicaoCampo> camposLista(TipoLista tipo);

// The party code as a key; false when it is not a whole number.
bool codigoParte(const QString &codigo, qint64 *valor);
// Why the filter cannot run, or empty when it can.
QString validaFiltro(const Filtro &filtro);
// Text of the name box for a code that is empty or not in ADQ_VEND.
QString textoParteNaoEncontrada();
// NOME of the party, empty when the code is empty, not a number or not in ADQ_VEND.
QString nomeParte(QSqlDatabase db, const QString &codigo);

// The statement of a database-backed list with its bound values.
ComandoSelecao comandoSelecao(TipoLista tipo, const Filtro &filtro);

// The cbLote test on one result row (columns by name, upper case).
bool passaSituacaoLote(TipoLista tipo, SituacaoLote situacao, const QVariantHash &linha);
// The lot whose status decides whether a batch-file row is listed; empty for none.
// *nuncaListar is set for a payment or invoicing with a cancellation and a rectification
// pending together, which no batch file can carry.
QString loteVerificado(TipoLista tipo, const QVariantHash &linha, bool *nuncaListar = nullptr);
// Whether a batch-file row stays out of a new batch, from the row's own STATUS and its lot's
// STATUS: the batch state's rule, which lives above this library (batches/nucleo's
// retidaPeloLote) and comes in from the list's host.
using RegraRetencao = std::function<bool(const QString &statusLinha, const QString &statusLote)>;

// Captions of the exclusion and archive forms for a filter.
RotulosFiltro rotulosFiltro(QSqlDatabase db, TipoLista tipo, const Filtro &filtro);

// Empties the in-memory list and fills it with the rows the filter selects; returns the
// number of rows listed. On an error the list stays empty. Only lists without provider are
// accepted: the filter never deletes from a table.
// A batch-file list leaves out the rows `retida` keeps out of a new batch; a batch-file list
// without the rule is refused (Erro).
int executaSelecao(QSqlDatabase db,
                   TipoLista tipo,
                   const Filtro &filtro,
                   ClientDataSet &lista,
                   const RegraRetencao &retida = {});

// Settlement lists: keeps only the rows that match the filter, in memory; nothing is written
// to any column. Returns the number of rows kept.
int filtraEmMemoria(TipoLista tipo, const Filtro &filtro, ClientDataSet &lista);
