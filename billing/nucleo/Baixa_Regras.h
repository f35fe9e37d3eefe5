#pragma once

// The invoice settlement of one client's month, without its window, once for both sides: the
// registered records and payments (invoicings) of the month listed with their invoice numbers,
// a number put on every row, the links applied or cleared. The acquisition and sale forms are
// two profiles of it.

#include "base/dados/LadoLote.h"
#include "db/dataset/DataSet.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What differs between the two settlement forms besides the side's tables.
struct PerfilBaixa
{
    const LadoLote *lado = nullptr;
    QString classe;              // TfrmRAS_Baixa
    QString unidade;             // uRAS_Baixa: source name of the ERRO.LOG lines
    QString legenda;             // " Baixa de Fatura - RAS / RP"
    QString rotuloCliente;       // "Adquirente:"
    QString campoCliente;        // edID_Adquirente
    QString dicaPesquisa;        // "Pesquisar Adquirente"
    QString dicaNome;            // "Nome do Adquirente"
    QString naoEncontrado;       // "<Adquirente não encontrado>"
    QString informeCliente;      // "Por favor informe o Adquirente!"
    QString semNF, comNF;        // the legend: "RAS / RP sem NF", "RAS / RP com NF"
    QString listaRegistros;      // cdsRAS
    QString listaPagamentos;     // cdsRP
    QString gradeRegistros;      // dbgRAS
    QString gradePagamentos;     // dbgRP
    QString rotuloPagamentos;    // "RP's:"
    QString tituloChave;         // "Referência RAS"
    QString tituloNumero;        // "Nº Reg. RAS"
    QString tituloNumeroPagto;   // "Nº Reg. RP"
    QString tituloDataPagamento; // "Data Pagamento" / "Data Fatura"
    QString progressoRegistros;  // "Filtrando processos de RAS, aguarde..."
    QString progressoPagtos;     // "Filtrando RPs, aguarde..."
    QString passoPagto;          // "Filtrando RP "
    QString perguntaAplicar;     // "Inserir / Alterar número de NF "
    QString aplicaRegistros;     // "Atualizando processos de RAS, aguarde..."
    QString aplicaPagtos;        // "Atualizando RP, aguarde..."
    QString passoAplicaPagto;    // "Atualizando RP "
    QString acaoErroAplicar;     // "BAIXAR OS PROCESSOS DE RAS/RP"
};

const PerfilBaixa &perfilBaixaRAS();
const PerfilBaixa &perfilBaixaRVS();

// The columns of the two in-memory lists. Besides the ones shown: the row's stored link ID_NF.
QList<DefinicaoCampo> camposRegistrosBaixa(const LadoLote &lado);
QList<DefinicaoCampo> camposPagamentosBaixa(const LadoLote &lado);
// Builds (or empties) the two lists with those columns.
void preparaListasBaixa(const LadoLote &lado, ClientDataSet &registros, ClientDataSet &pagamentos);

// The client code typed: a whole number, or nothing (the load and the apply refuse it).
std::optional<qint64> clienteDaBaixa(const QString &texto);

struct PedidoCargaBaixa
{
    qint64 cliente = 0;
    int ano = 0;
    int mes = 0;
    bool faturados = false; // "Mostrar Processos com Número de NF"
};

// Fills both lists with the registered records of the client whose registration date falls in
// the month's window (JanelaMes) and the registered payments (invoicings) of the month whose
// record is the client's and that have lines, each with its invoice number; without
// `faturados` only rows without invoice. Ordered by NF and key. Progress with counts. Throws.
void carregaBaixa(QSqlDatabase db,
                  const PerfilBaixa &perfil,
                  const PedidoCargaBaixa &pedido,
                  ClientDataSet &registros,
                  ClientDataSet &pagamentos);

// Orders a list again: records by NF then key, payments by NF, record number, payment number.
void ordenaRegistrosBaixa(const LadoLote &lado, ClientDataSet &registros);
void ordenaPagamentosBaixa(const LadoLote &lado, ClientDataSet &pagamentos);

// Puts the number on every row of both lists (nothing is written to the database).
void numeroEmTodas(const QString &numero, ClientDataSet &registros, ClientDataSet &pagamentos);

// The invoice data dialog for a number that the client has no invoice of: the invoice it
// hands back (key), none when the user created nothing.
using DialogoNFBaixa = std::function<std::optional<qint64>(const QString &numero)>;
// A question put to the user (the form shows it): true for Yes.
using PerguntaBaixa = std::function<bool(const QString &texto)>;

// The question asked for a number the client has no invoice of.
QString perguntaNFNaoCadastrada(const QString &numero);
// The question asked before "Apagar Números de NF" (warning icon, No preselected).
QString perguntaApagarNumeros();
// How a row left as another user saved it is named in the list the form shows.
QString textoAlteradoPorOutroUsuario(const QString &linha);

struct ResultadoBaixa
{
    int gravados = 0;           // rows whose link was written
    QStringList naoBaixados;    // "RAS X", "RP Y": missing invoice not created, link kept
    QStringList alterados;      // "RAS X", "RP Y": changed by another user since the load, kept
    QList<qint64> recalculadas; // invoices whose value was recomputed, old and new
};

// Applies the lists in two phases. 1: every row's invoice is resolved: an empty number
// unlinks, a number of the client's invoices links to it, a number not found is put to
// `incluir` (perguntaNFNaoCadastrada) and the dialog opens on Yes; a row whose invoice is not
// created keeps its link and is reported (a number declined once is not asked again). 2: in
// one transaction, every row whose link is still the one loaded (the list's ID_NF) gets its
// new link, the others are left as another user saved them and reported, and every invoice
// that was set or removed, old and new, gets its value recomputed (CalcVrNF). Progress with
// counts. Throws with no link and no value changed.
ResultadoBaixa aplicaBaixa(QSqlDatabase db,
                           const PerfilBaixa &perfil,
                           qint64 cliente,
                           const ClientDataSet &registros,
                           const ClientDataSet &pagamentos,
                           const PerguntaBaixa &incluir,
                           const DialogoNFBaixa &dialogo);

struct ResultadoApagar
{
    bool confirmado = false;
    int desvinculados = 0;
    QStringList alterados;      // rows changed by another user since the load: kept
    QString numeroExcluido;     // the invoice deleted; empty when none
    bool nfAindaEmUso = false;  // the first row's invoice is still used by other rows: kept
    QList<qint64> recalculadas; // invoices still there whose rows were unlinked
};

// "Apagar Números de NF": asks `confirma` (perguntaApagarNumeros); on Yes, in one transaction,
// unlinks every listed row that still holds the link it was loaded with (the others are kept
// and reported), deletes the invoice whose number stood on the first record row (this
// client's) when no row uses it any more, and recomputes the other invoices the rows pointed
// to; after the commit the LOG row and EXCLUSAO.LOG line of the invoice dialog. The caller
// reloads the lists. Throws with nothing changed.
ResultadoApagar apagaNumerosNF(QSqlDatabase db,
                               const PerfilBaixa &perfil,
                               qint64 cliente,
                               const ClientDataSet &registros,
                               const ClientDataSet &pagamentos,
                               const PerguntaBaixa &confirma);
