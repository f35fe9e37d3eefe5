#pragma once

// The two sides of the registry records: acquisition (the RAS with its RP payments) and sale
// (the RVS with its RF invoicings). Code written once for both sides takes every table, column
// and text that differs from one of the two constants below; the names are fixed, so they may
// be written into a statement.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One party of a record and the names it goes by.
struct ParteLote
{
    QString coluna;       // ID_ADQUIRENTE: the record's key into ADQ_VEND
    QString lista;        // ADQUIRENTE: the name column of the selection lists
    QString apelido;      // A: ADQ_VEND joined for this party
    QString colunaNome;   // ADQ_NOME: the party's name in the selection statements
    QString nomePesquisa; // NOME_ADQUIRENTE: the party's name in the lookup results
    QString titulo;       // Adquirente: screen text, and the lookup option that searches it
};

const ParteLote &parteAdquirente();
const ParteLote &parteVendedor();

// The columns that tie a row to a batch of one movement (registration, rectification or
// cancellation): ID_LOTE_RETIF, ARQ_XML_RETIF, DH_XML_RETIF, and the batch table's name column
// of that kind of batch (LOTE_RETIF).
struct ColunasLote
{
    QString idLote;   // ID_LOTE_RETIF: the batch row's key
    QString arquivo;  // ARQ_XML_RETIF: the XML file the row went out in
    QString momento;  // DH_XML_RETIF: when that file was written
    QString nomeLote; // LOTE_RETIF: the ZIP name column of the batch table
    bool existe() const { return !idLote.isEmpty(); }
};

// Where the state of one kind of row is kept (records/nucleo/EstadoRegistro): the record, an
// amendment (the operation row) or a payment (invoicing). Every name is a fixed column.
struct EstadoLinha
{
    QString tabela;          // RAS, RAS_OPERACAO, RAS_RP
    QStringList chaves;      // ID_RAS, then ID_OPERACAO or ID_RP
    QString numero;          // NR_RAS, NR_ADITIVO, NR_RP: the registry number
    QString dataNumero;      // DATA_REGISTRO_RAS, DATA_ADITIVO, DATA_RP
    QString retificacao;     // RETIFICACAO, RETIF_ADITIVO: -1 waiting, 1 rectified
    QString dataRetificacao; // DATA_RETIFICACAO, DATA_RETIF_ADITIVO
    QString cancelado;       // CANCELADO (payments only): -1 waiting, 1 cancelled
    QString dataCancelamento;
    ColunasLote loteRegistro;
    ColunasLote loteRetificacao;
    ColunasLote loteCancelamento; // payments only
    QString historico;            // RAS_RETIFICACAO: one row per rectified row, keyed as it
    QString historicoRegistro;    // RAS_RP_REGISTRO (payments only): its registration files
    // An amendment's batch columns are kept on the record row as well (its ID_LOTE_ADITIVO...).
    bool loteTambemNoRegistro = false;
    // The row keeps its batch's ZIP name too, in a column named as the batch table's
    // (LOTE_ADITIVO, LOTE_ADITIVO_RETIF on the operation).
    bool nomeLoteNaLinha = false;
};

struct LadoLote
{
    bool venda = false;
    QString sigla;                 // RAS
    QString registro;              // RAS: the record table
    QString registroInativo;       // RAS_INATIVOS: its archived twin
    QString lote;                  // RAS_LOTE
    QString operacao;              // RAS_OPERACAO
    QString operacaoDI;            // RAS_OPERACAO_DI: the import declarations of an operation
    QString operacaoRE;            // RAS_OPERACAO_RE: its export records
    QString aditivoRetificacao;    // RAS_ADITIVO_RETIFICACAO
    QString chave;                 // ID_RAS
    QString numero;                // NR_RAS: the registry number
    QString dataRegistro;          // DATA_REGISTRO_RAS
    QString listaDataRegistro;     // DATA_RAS: the same date in the selection lists
    QString simplificado;          // RAS_SIMPLIFICADO
    QString operacaoEmpresa;       // OP_ADQ_EMPRESA
    QString valorPagamentos;       // VR_PAGO: the sum of the payments (invoicings)
    QString tituloValorPagamentos; // "Valor Pago "

    // The payment (RP) or invoicing (RF) records.
    QString siglaPagamento;        // RP
    QString pagamento;             // RAS_RP
    QString chavePagamento;        // ID_RP
    QString dadosPagamento;        // RAS_RP_DADOS: the payment rows, one per operation paid
    QString numeroPagamento;       // NR_RP
    QString dataRegistroPagamento; // DATA_RP
    QString dataPagamento;         // DATA_PAGTO: the date paid (invoiced)
    QString tituloDataPagamento;   // "Data Pagamento"
    // The rows that split a payment (invoicing) over the operations.
    QString chaveLinhaPagamento; // ID_PAGTO: the row's number within (record, payment, op.)
    QString valorLinhaPagamento; // VR_PAGO: the amount that counts in the balances
    QString valorLinhaExterior;  // VR_PAGO_EXT: the amount kept abroad, never summed

    // The units that report a failure of the totals ("uRAS_Dados") and of the paid (invoiced)
    // value ("uRP_Dados"), and that failure's action ("ATUALIZAR O VALOR PAGO DO RAS").
    QString unidadeRegistro;
    QString unidadePagamento;
    QString acaoValorPagamentos;

    // The client's own party comes first: the acquirer of a RAS, the seller of an RVS.
    ParteLote parte;
    ParteLote contraparte;

    // Archive: every table of a record paired with its archived twin, in the order each move
    // follows in both directions (parents before children).
    QList<QPair<QString, QString>> tabelasArquivo;
    QString logArquivo; // RAS_INAT.LOG

    // Duplication: the tables a copy writes and the columns it carries from the source.
    QString enquadramento;           // RAS_ENQUADRAMENTO
    QString rcEnquadramento;         // NR_RC: a classification's RC number (sale side; empty)
    QStringList copiaRegistro;       // of the record header
    QStringList copiaOperacao;       // of each operation
    QStringList copiaEnquadramento;  // of each live classification
    QStringList copiaPagamento;      // of each live payment (invoicing)
    QStringList copiaDadosPagamento; // of each payment (invoice) row

    // State changes: the record, an amendment (operation row), a payment (invoicing).
    EstadoLinha estadoRegistro;
    EstadoLinha estadoAditivo;
    EstadoLinha estadoPagamento;
};

const LadoLote &ladoRAS();
const LadoLote &ladoRVS();
// The side whose record table is `tabela` (any case, blanks ignored); null for other tables.
const LadoLote *ladoDoRegistro(const QString &tabela);

// "LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE LEFT JOIN ADQ_VEND V ON ..." for the
// record table named (or aliased) `registro`: both parties, the client's first.
QString juncaoPartes(const LadoLote &lado, const QString &registro);
