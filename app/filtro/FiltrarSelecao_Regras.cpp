/*
 * Builds and runs the record selections of the filter screen. For each list kind it supplies the
 * grid's field definitions, the SQL text with the filter conditions and their bound values, and
 * the rules that drop rows by lot state. executaSelecao reads the statement's rows into private
 * hashes. It then drops rows whose lot situation does not match or whose lot the lot table marks
 * EP, PR or PS, and appends the rest to an in-memory dataset, copying result columns into list
 * fields and taking names and currency codes from whole-table lookups. The settlement lists are
 * not queried; filtraEmMemoria removes rows from the list that is already loaded. Both functions
 * accept only datasets with no provider, and both reject a party code that is not numeric.
 */
#include "app/filtro/FiltrarSelecao_Regras.h"

#include "platform/Erros.h"

#include <QHash>
#include <QLocale>
#include <QSet>

namespace {


// Builders for a field definition: name, type, width and scale. Only text fields carry a width.
DefinicaoCampo texto(const char *nome, int tamanho = 0)
{
    return {QString::fromLatin1(nome), QMetaType::QString, tamanho, 0};
}
DefinicaoCampo data(const char *nome)
{
    return {QString::fromLatin1(nome), QMetaType::QDate, 0, 0};
}
DefinicaoCampo inteiro(const char *nome)
{
    return {QString::fromLatin1(nome), QMetaType::Int, 0, 0};
}
// Scale 2 is what makes converte hand the value back unchanged, so an amount is never turned into
// a binary double.
DefinicaoCampo valor(const char *nome)
{
    // Amounts stay exact text at two places; the grid formats them.
    return {QString::fromLatin1(nome), QMetaType::Double, 0, 2};
}
// The tick columns the user sets. executaSelecao writes false into each one on every appended row.
DefinicaoCampo marca(const char *nome)
{
    return {QString::fromLatin1(nome), QMetaType::Bool, 0, 0};
}

// Where a list column takes its value from.
enum class Fonte {
    Coluna,    // the result column
    NomeParte, // NOME of ADQ_VEND for the key in the result column
    Moeda,     // ID_MOEDA of MOEDA for the code in the result column
};

// One copy rule: the list field to fill, the result column to read and how to turn that column
// into the value.
struct Mapa
{
    // Field name in the list; a field the list lacks is skipped.
    const char *lista;
    // Column name in the hash rows that executaSelecao reads.
    const char *origem;
    // With Coluna, the value is converted to the field's type; the other two look the value up by
    // key.
    Fonte fonte = Fonte::Coluna;
};

// Each group test names its members, so a new TipoLista value belongs to none until it is added.
bool ehRP(TipoLista t)
{
    return t == TipoLista::RAS_RP_Excl || t == TipoLista::RAS_RP_XML10;
}
bool ehRF(TipoLista t)
{
    return t == TipoLista::RVS_RF_Excl || t == TipoLista::RVS_RF_XML10;
}
bool ehPagamento(TipoLista t)
{
    return ehRP(t) || ehRF(t);
}
bool ehAditivo(TipoLista t)
{
    return t == TipoLista::RAS_Aditivo_XML10 || t == TipoLista::RVS_Aditivo_XML10;
}
bool ehRegistroLote(TipoLista t)
{
    return t == TipoLista::RAS_XML10 || t == TipoLista::RVS_XML10;
}
// Includes the Inativos lists, which share the record columns and the R alias with the exclusion
// lists.
bool ehRegistroExclusao(TipoLista t)
{
    return t == TipoLista::RAS_Excl || t == TipoLista::RVS_Excl || t == TipoLista::RAS_Inativos
           || t == TipoLista::RVS_Inativos;
}

// Copy rules per list kind. The result column names must match the statement of the same kind, for
// example DATA_RAS is filled from DATA_REGISTRO_RAS.
QList<Mapa> mapeamento(TipoLista t)
{
    switch (t) {
    case TipoLista::RAS_Excl:
    case TipoLista::RAS_Inativos:
        return {{"ID_RAS", "ID_RAS"},       {"REFERENCIA", "REFERENCIA"},
                {"NR_RAS", "NR_RAS"},       {"DATA_RAS", "DATA_REGISTRO_RAS"},
                {"MOEDA", "ID_MOEDA"},      {"ADQUIRENTE", "ADQ_NOME"},
                {"VENDEDOR", "VEND_NOME"},  {"ID_ADQUIRENTE", "ID_ADQUIRENTE"},
                {"ID_VENDEDOR", "ID_VENDEDOR"}, {"DOCUMENTO", "DOCUMENTO"},
                {"VR_TOTAL", "VR_TOTAL"},   {"VR_PAGO", "VR_PAGO"},
                {"RETIFICACAO", "RETIFICACAO"}, {"INCLUSAO", "INCLUSAO"},
                {"ALTERACAO", "ALTERACAO"}};
    case TipoLista::RVS_Excl:
    case TipoLista::RVS_Inativos:
        return {{"ID_RVS", "ID_RVS"},       {"REFERENCIA", "REFERENCIA"},
                {"NR_RVS", "NR_RVS"},       {"DATA_RVS", "DATA_REGISTRO_RVS"},
                {"MOEDA", "ID_MOEDA"},      {"ADQUIRENTE", "ADQ_NOME"},
                {"VENDEDOR", "VEND_NOME"},  {"ID_ADQUIRENTE", "ID_ADQUIRENTE"},
                {"ID_VENDEDOR", "ID_VENDEDOR"}, {"DOCUMENTO", "DOCUMENTO"},
                {"VR_TOTAL", "VR_TOTAL"},   {"VR_FATURA", "VR_FATURA"},
                {"RETIFICACAO", "RETIFICACAO"}, {"INCLUSAO", "INCLUSAO"},
                {"ALTERACAO", "ALTERACAO"}};
    case TipoLista::RAS_RP_Excl:
    case TipoLista::RAS_RP_XML10:
        return {{"ID_RAS", "ID_RAS"},       {"REFERENCIA", "REFERENCIA"},
                {"NR_RAS", "NR_RAS"},       {"DATA_RAS", "DATA_REGISTRO_RAS"},
                {"MOEDA", "ID_MOEDA"},      {"ADQUIRENTE", "ADQ_NOME"},
                {"VENDEDOR", "VEND_NOME"},  {"ID_ADQUIRENTE", "ID_ADQUIRENTE"},
                {"ID_VENDEDOR", "ID_VENDEDOR"}, {"DOCUMENTO", "DOCUMENTO"},
                {"ID_RP", "ID_RP"},         {"DATA_PAGTO", "DATA_PAGTO"},
                {"NR_RP", "NR_RP"},         {"DATA_RP", "DATA_RP"},
                {"CANCELADO", "CANCELADO"}, {"RETIFICACAO", "RETIFICACAO"},
                {"INCLUSAO", "INCLUSAO"},   {"ALTERACAO", "ALTERACAO"}};
    case TipoLista::RVS_RF_Excl:
    case TipoLista::RVS_RF_XML10:
        return {{"ID_RVS", "ID_RVS"},       {"REFERENCIA", "REFERENCIA"},
                {"NR_RVS", "NR_RVS"},       {"DATA_RVS", "DATA_REGISTRO_RVS"},
                {"MOEDA", "ID_MOEDA"},      {"ADQUIRENTE", "ADQ_NOME"},
                {"VENDEDOR", "VEND_NOME"},  {"ID_ADQUIRENTE", "ID_ADQUIRENTE"},
                {"ID_VENDEDOR", "ID_VENDEDOR"}, {"DOCUMENTO", "DOCUMENTO"},
                {"ID_RF", "ID_RF"},         {"DATA_FATURA", "DATA_FATURA"},
                {"NR_RF", "NR_RF"},         {"DATA_RF", "DATA_RF"},
                {"CANCELADO", "CANCELADO"}, {"RETIFICACAO", "RETIFICACAO"},
                {"INCLUSAO", "INCLUSAO"},   {"ALTERACAO", "ALTERACAO"}};
    // The batch record statements select the bare table without joins, so the party name and
    // currency come from lookups keyed by the id columns.
    case TipoLista::RAS_XML10:
        return {{"ID_RAS", "ID_RAS"},
                {"REFERENCIA", "REFERENCIA"},
                {"ADQUIRENTE", "ID_ADQUIRENTE", Fonte::NomeParte},
                {"MOEDA", "ID_MOEDA", Fonte::Moeda},
                {"ID_ADQUIRENTE", "ID_ADQUIRENTE"},
                {"ID_VENDEDOR", "ID_VENDEDOR"},
                {"VR_TOTAL", "VR_TOTAL"},
                {"VR_PAGO", "VR_PAGO"},
                {"RETIFICACAO", "RETIFICACAO"}};
    case TipoLista::RVS_XML10:
        return {{"ID_RVS", "ID_RVS"},
                {"REFERENCIA", "REFERENCIA"},
                {"VENDEDOR", "ID_VENDEDOR", Fonte::NomeParte},
                {"MOEDA", "ID_MOEDA", Fonte::Moeda},
                {"ID_ADQUIRENTE", "ID_ADQUIRENTE"},
                {"ID_VENDEDOR", "ID_VENDEDOR"},
                {"VR_TOTAL", "VR_TOTAL"},
                {"VR_FATURA", "VR_FATURA"},
                {"RETIFICACAO", "RETIFICACAO"}};
    // RETIFICACAO takes RETIF_ADITIVO here, the amendment's own flag, not the record's.
    case TipoLista::RAS_Aditivo_XML10:
        return {{"ID_RAS", "ID_RAS"},
                {"REFERENCIA", "REFERENCIA"},
                {"NR_RAS", "NR_RAS"},
                {"ADQUIRENTE", "ID_ADQUIRENTE", Fonte::NomeParte},
                {"ID_ADQUIRENTE", "ID_ADQUIRENTE"},
                {"CNPJ_CPF", "CNPJ_CPF"},
                {"ID_OPERACAO", "ID_OPERACAO"},
                {"ID_NBS", "ID_NBS"},
                {"ID_PAIS", "ID_PAIS"},
                {"VALOR", "VALOR"},
                {"RETIFICACAO", "RETIF_ADITIVO"},
                {"INCLUSAO", "INCLUSAO"},
                {"ALTERACAO", "ALTERACAO"}};
    case TipoLista::RVS_Aditivo_XML10:
        return {{"ID_RVS", "ID_RVS"},
                {"REFERENCIA", "REFERENCIA"},
                {"NR_RVS", "NR_RVS"},
                {"VENDEDOR", "ID_VENDEDOR", Fonte::NomeParte},
                {"ID_VENDEDOR", "ID_VENDEDOR"},
                {"CNPJ_CPF", "CNPJ_CPF"},
                {"ID_OPERACAO", "ID_OPERACAO"},
                {"ID_NBS", "ID_NBS"},
                {"ID_PAIS", "ID_PAIS"},
                {"VALOR", "VALOR"},
                {"RETIFICACAO", "RETIF_ADITIVO"},
                {"INCLUSAO", "INCLUSAO"},
                {"ALTERACAO", "ALTERACAO"}};
    // The settlement kinds have no copy rules; executaSelecao sends them to filtraEmMemoria before
    // this is read.
    default:
        return {};
    }
}

QStringList marcas(TipoLista t)
{
    // Tested before listaExclusaoOuArquivo because the Inativos kinds also pass that test and
    // would otherwise get only EXCLUIR.
    if (t == TipoLista::RAS_Inativos || t == TipoLista::RVS_Inativos)
        return {QStringLiteral("ARQUIVAR"), QStringLiteral("RECUPERAR")};
    if (listaExclusaoOuArquivo(t))
        return {QStringLiteral("EXCLUIR")};
    if (listaLote(t))
        return {QStringLiteral("INCLUIR")};
    return {};
}

// Result columns the lot tests read, besides those copied.
QStringList colunasTeste(TipoLista t)
{
    // The amendment lists test only their own lot columns. Every name returned must be a column of
    // the kind's statement, because executaSelecao reads each one by name.
    if (ehAditivo(t))
        return {QStringLiteral("ID_LOTE_ADITIVO"), QStringLiteral("ID_LOTE_ADITIVO_RETIF"),
                QStringLiteral("RETIF_ADITIVO"), QStringLiteral("DATA_RETIF_ADITIVO")};
    QStringList c{QStringLiteral("ID_LOTE"), QStringLiteral("ID_LOTE_RETIF"),
                  QStringLiteral("RETIFICACAO"), QStringLiteral("DATA_RETIFICACAO"),
                  listaVenda(t) ? QStringLiteral("NR_RVS") : QStringLiteral("NR_RAS")};
    // The payment lists add the cancellation columns and the payment's own number, which
    // loteVerificado and passaSituacaoLote read.
    if (ehPagamento(t))
        c << QStringLiteral("ID_LOTE_CANC") << QStringLiteral("CANCELADO")
          << QStringLiteral("DATA_CANCELAMENTO")
          << (ehRF(t) ? QStringLiteral("NR_RF") : QStringLiteral("NR_RP"));
    return c;
}

// A null of a typed column reads "0" as text: null is tested first.
QString textoDe(const QVariant &v)
{
    // Trimming makes a blank value count as empty in vazio.
    return v.isNull() ? QString() : v.toString().trimmed();
}

// True for null, empty and all-blank values.
bool vazio(const QVariantHash &linha, const char *coluna)
{
    return textoDe(linha.value(QString::fromLatin1(coluna))).isEmpty();
}
bool preenchido(const QVariantHash &linha, const char *coluna)
{
    return !vazio(linha, coluna);
}
// A flag counts as set only when it reads exactly -1; 0, 1, null or blank do not.
bool pendente(const QVariantHash &linha, const char *coluna)
{
    const QVariant v = linha.value(QString::fromLatin1(coluna));
    return textoDe(v) == QLatin1String("-1");
}

// Statement texts; %1 marks where the conditions go.
QString textoComando(TipoLista t, bool arquivamento)
{
    // Every condition that comandoSelecao builds starts with AND, so each text has its own WHERE
    // before %1. The arquivamento value matters only for the Inativos kinds.
    switch (t) {
    case TipoLista::RAS_Excl:
        // The GROUP BY names every selected column, so identical rows from the joins come out
        // once.
        return QStringLiteral(
            "SELECT R.ID_RAS, R.REFERENCIA, R.VR_TOTAL, R.VR_PAGO, R.NR_RAS, R.DATA_REGISTRO_RAS, "
            "R.ID_MOEDA, R.ID_ADQUIRENTE, R.ID_VENDEDOR, R.VR_TOTAL, R.VR_PAGO, A.NOME AS ADQ_NOME, "
            "V.NOME AS VEND_NOME, R.RETIFICACAO, R.DATA_RETIFICACAO, R.DOCUMENTO, R.INCLUSAO, "
            "R.ALTERACAO, R.ID_LOTE, R.ID_LOTE_RETIF FROM RAS R "
            "LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE "
            "LEFT JOIN ADQ_VEND V ON V.ID_ADQ_VEND = R.ID_VENDEDOR WHERE ID_RAS IS NOT NULL %1 "
            "GROUP BY R.ID_RAS, R.REFERENCIA, R.VR_TOTAL, "
            "R.VR_PAGO, R.NR_RAS, R.DATA_REGISTRO_RAS, R.ID_MOEDA, "
            "R.ID_ADQUIRENTE, R.ID_VENDEDOR, R.VR_TOTAL, R.VR_PAGO, "
            "A.NOME, V.NOME, R.RETIFICACAO, R.DATA_RETIFICACAO, R.DOCUMENTO, "
            "R.INCLUSAO, R.ALTERACAO, R.ID_LOTE, R.ID_LOTE_RETIF "
            "ORDER BY R.ID_ADQUIRENTE");
    case TipoLista::RVS_Excl:
        return QStringLiteral(
            "SELECT R.ID_RVS, R.REFERENCIA, R.VR_TOTAL, R.VR_FATURA, R.NR_RVS, R.DATA_REGISTRO_RVS, "
            "R.ID_MOEDA, R.ID_VENDEDOR, R.ID_ADQUIRENTE, R.VR_TOTAL, R.VR_FATURA, "
            "V.NOME AS VEND_NOME, A.NOME AS ADQ_NOME, R.RETIFICACAO, R.DATA_RETIFICACAO, "
            "R.DOCUMENTO, R.INCLUSAO, R.ALTERACAO, R.ID_LOTE, R.ID_LOTE_RETIF FROM RVS R "
            "LEFT JOIN ADQ_VEND V ON V.ID_ADQ_VEND = R.ID_VENDEDOR "
            "LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE WHERE ID_RVS IS NOT NULL %1 "
            "GROUP BY R.ID_RVS, R.REFERENCIA, R.VR_TOTAL, "
            "R.VR_FATURA, R.NR_RVS, R.DATA_REGISTRO_RVS, R.ID_MOEDA, "
            "R.ID_VENDEDOR, R.ID_ADQUIRENTE, R.VR_TOTAL, R.VR_FATURA, "
            "V.NOME, A.NOME, R.RETIFICACAO, R.DATA_RETIFICACAO, R.DOCUMENTO, "
            "R.INCLUSAO, R.ALTERACAO, R.ID_LOTE, R.ID_LOTE_RETIF "
            "ORDER BY R.ID_VENDEDOR");
    case TipoLista::RAS_RP_Excl:
    case TipoLista::RAS_RP_XML10: {
        // The exclusion list takes every payment. The batch list keeps payments of registered
        // records whose payment is either unnumbered, or numbered with a cancellation or
        // rectification flagged -1 that has no date yet.
        const QString where = t == TipoLista::RAS_RP_Excl
                                  ? QStringLiteral("WHERE (P.ID_RAS = R.ID_RAS)")
                                  : QStringLiteral(
                                      "WHERE (R.NR_RAS IS NOT NULL AND R.NR_RAS <> '') "
                                      "AND (P.ID_RAS = R.ID_RAS) AND ((P.NR_RP IS NULL OR P.NR_RP = '') "
                                      "OR ((P.NR_RP IS NOT NULL AND P.NR_RP <> '') "
                                      "AND ((P.CANCELADO = -1 AND P.DATA_CANCELAMENTO IS NULL) "
                                      "OR (P.RETIFICACAO = -1 AND P.DATA_RETIFICACAO IS NULL)))) ");
        // Sorting the batch by the cancellation and rectification flags first keeps rows with the
        // same pending kind together.
        const QString ordem = t == TipoLista::RAS_RP_Excl
                                  ? QStringLiteral("ORDER BY R.ID_ADQUIRENTE")
                                  : QStringLiteral(
                                      "ORDER BY P.CANCELADO, P.RETIFICACAO, R.ID_ADQUIRENTE, R.ID_RAS");
        // MAX(P.ID_RAS) needs a GROUP BY. P.ID_RAS is itself grouped, so RP_ID_RAS is just that
        // value.
        return QStringLiteral(
                   "SELECT R.ID_RAS, R.REFERENCIA, R.VR_TOTAL, R.VR_PAGO, R.NR_RAS, "
                   "R.DATA_REGISTRO_RAS, R.ID_MOEDA, R.ID_ADQUIRENTE, R.ID_VENDEDOR, "
                   "A.NOME AS ADQ_NOME, V.NOME AS VEND_NOME, MAX(P.ID_RAS) AS RP_ID_RAS, P.ID_RP, "
                   "P.NR_RP, P.DATA_RP, P.DATA_PAGTO, P.CANCELADO, P.DATA_CANCELAMENTO, "
                   "P.RETIFICACAO, P.DATA_RETIFICACAO, P.DOCUMENTO, P.INCLUSAO, P.ALTERACAO, "
                   "P.ID_LOTE, P.ID_LOTE_RETIF, P.ID_LOTE_CANC,P.DATA_RETIFICACAO, "
                   "P.DATA_CANCELAMENTO FROM RAS R "
                   "LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE "
                   "LEFT JOIN ADQ_VEND V ON V.ID_ADQ_VEND = R.ID_VENDEDOR "
                   "INNER JOIN RAS_RP P ON P.ID_RAS = R.ID_RAS ")
               + where
               + QStringLiteral(
                   "%1 GROUP BY R.ID_RAS, R.REFERENCIA, R.VR_TOTAL, "
                   "R.VR_PAGO, R.NR_RAS, R.DATA_REGISTRO_RAS, R.ID_MOEDA, "
                   "R.ID_ADQUIRENTE, R.ID_VENDEDOR, "
                   "A.NOME, V.NOME, P.ID_RAS, P.ID_RP, P.NR_RP, P.DATA_RP, P.DATA_PAGTO, P.CANCELADO, "
                   "P.DATA_CANCELAMENTO, P.RETIFICACAO, P.DATA_RETIFICACAO, P.DOCUMENTO,"
                   "P.INCLUSAO, P.ALTERACAO, P.ID_LOTE, P.ID_LOTE_RETIF, P.ID_LOTE_CANC, "
                   "P.DATA_RETIFICACAO, P.DATA_CANCELAMENTO ")
               + ordem;
    }
    case TipoLista::RVS_RF_Excl:
    case TipoLista::RVS_RF_XML10: {
        const bool exclusao = t == TipoLista::RVS_RF_Excl;
        // The exclusion list joins the seller first, the batch list the acquirer; the rows
        // are the same.
        const QString juncoes
            = exclusao ? QStringLiteral("LEFT JOIN ADQ_VEND V ON V.ID_ADQ_VEND = R.ID_VENDEDOR "
                                        "LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE ")
                       : QStringLiteral("LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE "
                                        "LEFT JOIN ADQ_VEND V ON V.ID_ADQ_VEND = R.ID_VENDEDOR ");
        // Same rule as the RP batch list, applied to invoicings and their NR_RF.
        const QString where = exclusao
                                  ? QStringLiteral("WHERE (P.ID_RVS = R.ID_RVS)")
                                  : QStringLiteral(
                                      "WHERE (R.NR_RVS IS NOT NULL AND R.NR_RVS <> '') "
                                      "AND (P.ID_RVS = R.ID_RVS) AND ((P.NR_RF IS NULL OR P.NR_RF = '') "
                                      "OR ((P.NR_RF IS NOT NULL AND P.NR_RF <> '') "
                                      "AND ((P.CANCELADO = -1 AND P.DATA_CANCELAMENTO IS NULL) "
                                      "OR (P.RETIFICACAO = -1 AND P.DATA_RETIFICACAO IS NULL)))) ");
        const QString ordem = exclusao ? QStringLiteral("ORDER BY R.ID_VENDEDOR")
                                       : QStringLiteral("ORDER BY P.CANCELADO, P.RETIFICACAO, "
                                                        "R.ID_VENDEDOR, R.ID_RVS");
        // Same shape as the RAS payment statement, with RF columns, so executaSelecao reads both
        // by the same names.
        return QStringLiteral(
                   "SELECT R.ID_RVS, R.REFERENCIA, R.VR_TOTAL, R.VR_FATURA, R.NR_RVS, "
                   "R.DATA_REGISTRO_RVS, R.ID_MOEDA, R.ID_ADQUIRENTE, R.ID_VENDEDOR, "
                   "A.NOME AS ADQ_NOME, V.NOME AS VEND_NOME, MAX(P.ID_RVS) AS RF_ID_RVS, P.ID_RF, "
                   "P.NR_RF, P.DATA_RF, P.DATA_FATURA, P.CANCELADO, P.DATA_CANCELAMENTO, "
                   "P.RETIFICACAO, P.DATA_RETIFICACAO, P.DOCUMENTO, P.INCLUSAO, P.ALTERACAO, "
                   "P.ID_LOTE, P.ID_LOTE_RETIF, P.ID_LOTE_CANC,P.DATA_RETIFICACAO, "
                   "P.DATA_CANCELAMENTO FROM RVS R ")
               + juncoes + QStringLiteral("INNER JOIN RVS_RF P ON P.ID_RVS = R.ID_RVS ") + where
               + QStringLiteral(
                   "%1 GROUP BY R.ID_RVS, R.REFERENCIA, R.VR_TOTAL, "
                   "R.VR_FATURA, R.NR_RVS, R.DATA_REGISTRO_RVS, R.ID_MOEDA, "
                   "R.ID_ADQUIRENTE, R.ID_VENDEDOR, "
                   "A.NOME, V.NOME, P.ID_RVS, P.ID_RF, P.NR_RF, P.DATA_RF, P.DATA_FATURA, P.CANCELADO, "
                   "P.DATA_CANCELAMENTO, P.RETIFICACAO, P.DATA_RETIFICACAO, P.DOCUMENTO,"
                   "P.INCLUSAO, P.ALTERACAO, P.ID_LOTE, P.ID_LOTE_RETIF, P.ID_LOTE_CANC, "
                   "P.DATA_RETIFICACAO, P.DATA_CANCELAMENTO ")
               + ordem;
    }
    // Reads the live RAS table when archiving and RAS_INATIVOS otherwise. The conditions use the R
    // alias in both cases.
    case TipoLista::RAS_Inativos:
        return QStringLiteral(
                   "SELECT R.ID_RAS, R.REFERENCIA, R.NR_RAS, R.DATA_REGISTRO_RAS, R.ID_MOEDA, "
                   "R.ID_ADQUIRENTE, R.ID_VENDEDOR, R.VR_TOTAL, R.VR_PAGO, A.NOME AS ADQ_NOME, "
                   "V.NOME AS VEND_NOME, R.RETIFICACAO, R.DATA_RETIFICACAO, R.DOCUMENTO, "
                   "R.INCLUSAO, R.ALTERACAO, R.ID_LOTE, R.ID_LOTE_RETIF FROM ")
               + (arquivamento ? QStringLiteral("RAS") : QStringLiteral("RAS_INATIVOS"))
               + QStringLiteral(
                   " R LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE "
                   "LEFT JOIN ADQ_VEND V ON V.ID_ADQ_VEND = R.ID_VENDEDOR WHERE ID_RAS IS NOT NULL %1 "
                   "GROUP BY R.ID_RAS, R.REFERENCIA, "
                   "R.NR_RAS, R.DATA_REGISTRO_RAS, R.ID_MOEDA, "
                   "R.ID_ADQUIRENTE, R.ID_VENDEDOR, R.VR_TOTAL, R.VR_PAGO, "
                   "A.NOME, V.NOME, R.RETIFICACAO, R.DATA_RETIFICACAO, R.DOCUMENTO,"
                   "R.INCLUSAO, R.ALTERACAO, R.ID_LOTE, R.ID_LOTE_RETIF "
                   "ORDER BY ID_ADQUIRENTE");
    // Reads the live RVS table when archiving and RVS_INATIVOS otherwise.
    case TipoLista::RVS_Inativos:
        return QStringLiteral(
                   "SELECT R.ID_RVS, R.REFERENCIA, R.NR_RVS, R.DATA_REGISTRO_RVS, R.ID_MOEDA, "
                   "R.ID_ADQUIRENTE, R.ID_VENDEDOR, R.VR_TOTAL, R.VR_FATURA, A.NOME AS ADQ_NOME, "
                   "V.NOME AS VEND_NOME, R.RETIFICACAO, R.DATA_RETIFICACAO, R.DOCUMENTO, "
                   "R.INCLUSAO, R.ALTERACAO, R.ID_LOTE, R.ID_LOTE_RETIF FROM ")
               + (arquivamento ? QStringLiteral("RVS") : QStringLiteral("RVS_INATIVOS"))
               + QStringLiteral(
                   " R LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE "
                   "LEFT JOIN ADQ_VEND V ON V.ID_ADQ_VEND = R.ID_VENDEDOR WHERE ID_RVS IS NOT NULL %1 "
                   "GROUP BY R.ID_RVS, R.REFERENCIA, "
                   "R.NR_RVS, R.DATA_REGISTRO_RVS, R.ID_MOEDA, "
                   "R.ID_ADQUIRENTE, R.ID_VENDEDOR, R.VR_TOTAL, R.VR_FATURA, "
                   "A.NOME, V.NOME, R.RETIFICACAO, R.DATA_RETIFICACAO, R.DOCUMENTO,"
                   "R.INCLUSAO, R.ALTERACAO, R.ID_LOTE, R.ID_LOTE_RETIF "
                   "ORDER BY ID_VENDEDOR");
    // There is no alias here, which is why comandoSelecao leaves the code column unprefixed for
    // this kind. %1 follows the closing parenthesis, so the filter applies to both alternatives.
    case TipoLista::RAS_XML10:
        return QStringLiteral("SELECT * FROM RAS WHERE ((NR_RAS IS NULL OR NR_RAS = '') "
                              "OR (RETIFICACAO = -1 AND DATA_RETIFICACAO IS NULL))%1 "
                              "ORDER BY ID_ADQUIRENTE");
    case TipoLista::RVS_XML10:
        return QStringLiteral("SELECT * FROM RVS WHERE ((NR_RVS IS NULL OR NR_RVS = '') "
                              "OR (RETIFICACAO = -1 AND DATA_RETIFICACAO IS NULL))%1 "
                              "ORDER BY ID_VENDEDOR");
    // Rows are operations of registered records whose amendment is flagged and unnumbered, or
    // whose amendment rectification is flagged. ID_ADQUIRENTE is the joined party's key, so it is
    // null when the acquirer row is missing.
    case TipoLista::RAS_Aditivo_XML10:
        // Columns that both tables could hold are named with their table.
        return QStringLiteral(
            "SELECT R.ID_RAS, R.REFERENCIA, R.DOCUMENTO, R.VR_TOTAL, R.VR_PAGO, R.NR_RAS, "
            "R.ID_MOEDA, A.ID_ADQ_VEND AS ID_ADQUIRENTE, A.CNPJ_CPF, A.NOME AS ADQ_NOME, "
            "V.NOME AS VEND_NOME, O.ID_OPERACAO, O.VALOR, O.ID_NBS, O.ADITIVO, O.RETIF_ADITIVO, "
            "O.ID_LOTE_ADITIVO, O.ID_LOTE_ADITIVO_RETIF, O.DATA_ADITIVO, O.DATA_RETIF_ADITIVO, "
            "O.ID_PAIS, O.INCLUSAO, O.ALTERACAO FROM RAS R "
            "LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE "
            "LEFT JOIN ADQ_VEND V ON V.ID_ADQ_VEND = R.ID_VENDEDOR "
            "INNER JOIN RAS_OPERACAO O ON O.ID_RAS = R.ID_RAS "
            "WHERE (R.NR_RAS IS NOT NULL AND R.NR_RAS <> '') "
            "AND ((O.ADITIVO = -1 AND (O.NR_ADITIVO IS NULL OR O.NR_ADITIVO = '')) "
            "OR O.RETIF_ADITIVO = -1)%1 "
            "GROUP BY R.ID_RAS, R.REFERENCIA, R.DOCUMENTO, R.VR_TOTAL, "
            "R.VR_PAGO, R.NR_RAS, R.ID_MOEDA, A.ID_ADQ_VEND, A.CNPJ_CPF, "
            "A.NOME, V.NOME, "
            "O.ID_OPERACAO, O.VALOR, O.ID_NBS, O.ADITIVO, O.RETIF_ADITIVO, "
            "O.ID_LOTE_ADITIVO, O.ID_LOTE_ADITIVO_RETIF, "
            "O.DATA_ADITIVO, O.DATA_RETIF_ADITIVO, O.ID_PAIS, "
            "O.INCLUSAO, O.ALTERACAO "
            "ORDER BY A.ID_ADQ_VEND");
    // Mirror of the RAS amendment statement, keyed on the seller.
    case TipoLista::RVS_Aditivo_XML10:
        return QStringLiteral(
            "SELECT R.ID_RVS, R.REFERENCIA, R.DOCUMENTO, R.VR_TOTAL, R.VR_FATURA, R.NR_RVS, "
            "R.ID_MOEDA, V.ID_ADQ_VEND AS ID_VENDEDOR, V.CNPJ_CPF, V.NOME AS VEND_NOME, "
            "A.NOME AS ADQ_NOME, O.ID_OPERACAO, O.VALOR, O.ID_NBS, O.ADITIVO, O.RETIF_ADITIVO, "
            "O.ID_LOTE_ADITIVO, O.ID_LOTE_ADITIVO_RETIF, O.DATA_ADITIVO, O.DATA_RETIF_ADITIVO, "
            "O.ID_PAIS, O.INCLUSAO, O.ALTERACAO FROM RVS R "
            "LEFT JOIN ADQ_VEND V ON V.ID_ADQ_VEND = R.ID_VENDEDOR "
            "LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE "
            "INNER JOIN RVS_OPERACAO O ON O.ID_RVS = R.ID_RVS "
            "WHERE (R.NR_RVS IS NOT NULL AND R.NR_RVS <> '') "
            "AND ((O.ADITIVO = -1 AND (O.NR_ADITIVO IS NULL OR O.NR_ADITIVO = '')) "
            "OR O.RETIF_ADITIVO = -1)%1 "
            "GROUP BY R.ID_RVS, R.REFERENCIA, R.DOCUMENTO, R.VR_TOTAL, "
            "R.VR_FATURA, R.NR_RVS, R.ID_MOEDA, V.ID_ADQ_VEND, V.CNPJ_CPF, "
            "V.NOME, A.NOME, "
            "O.ID_OPERACAO, O.VALOR, O.ID_NBS, O.ADITIVO, O.RETIF_ADITIVO, "
            "O.ID_LOTE_ADITIVO, O.ID_LOTE_ADITIVO_RETIF, "
            "O.DATA_ADITIVO, O.DATA_RETIF_ADITIVO, O.ID_PAIS, "
            "O.INCLUSAO, O.ALTERACAO "
            "ORDER BY V.ID_ADQ_VEND");
    // The settlement kinds get an empty text, because they are never selected from the database.
    default:
        return {};
    }
}

// The period column of a list for a field choice.
QString colunaPeriodo(TipoLista t, CampoFiltro campo)
{
    // The prefix is the alias of the table that holds the date. The batch record lists use none,
    // because their statements have no alias.
    QString prefixo;
    if (ehRegistroExclusao(t))
        prefixo = QStringLiteral("R.");
    else if (ehPagamento(t))
        prefixo = QStringLiteral("P.");
    else if (ehAditivo(t))
        prefixo = QStringLiteral("O.");
    switch (campo) {
    case CampoFiltro::Inclusao:
        return prefixo + QStringLiteral("INCLUSAO");
    case CampoFiltro::Alteracao:
        return prefixo + QStringLiteral("ALTERACAO");
    default:
        break;
    }
    // The registration choice, and any other field, falls to the list's own date. For example,
    // RAS_RP_Excl gives P.DATA_RP and RAS_XML10 gives DATA_REGISTRO_RAS.
    if (ehAditivo(t))
        return prefixo + QStringLiteral("DATA_ADITIVO");
    if (ehRP(t))
        return prefixo + QStringLiteral("DATA_RP");
    if (ehRF(t))
        return prefixo + QStringLiteral("DATA_RF");
    return prefixo
           + (listaVenda(t) ? QStringLiteral("DATA_REGISTRO_RVS")
                            : QStringLiteral("DATA_REGISTRO_RAS"));
}

// Null and scaled values pass through as read. Others are converted to the field's type, for
// example the text 12 becomes the integer 12 for an Int field; if the conversion fails, the
// original value is kept.
QVariant converte(const QVariant &v, const DefinicaoCampo &d)
{
    if (v.isNull() || d.escala > 0)
        return v;
    QVariant r = v;
    if (r.convert(QMetaType(d.tipo)))
        return r;
    return v;
}

// Trimmed and upper-cased so that keys from the lookup tables and from the rows match, for example
// 12 read as an integer and " 12" read as text both give "12".
QString chaveBusca(const QVariant &v)
{
    return textoDe(v).toUpper();
}

} // namespace

bool listaExclusaoOuArquivo(TipoLista t)
{
    // The kinds whose rows the user ticks for exclusion, archiving or recovery; these get no lot
    // status check.
    return ehRegistroExclusao(t) || t == TipoLista::RAS_RP_Excl || t == TipoLista::RVS_RF_Excl;
}

bool listaLote(TipoLista t)
{
    // The batch kinds, whose rows go through loteVerificado and the lot-table status check.
    return ehRegistroLote(t) || t == TipoLista::RAS_RP_XML10 || t == TipoLista::RVS_RF_XML10
           || ehAditivo(t);
}

bool listaBaixa(TipoLista t)
{
    // The settlement kinds, which are filtered in memory only.
    return t == TipoLista::RAS_Baixa || t == TipoLista::RAS_Baixa_RP || t == TipoLista::RVS_Baixa
           || t == TipoLista::RVS_Baixa_RF;
}

bool listaVenda(TipoLista t)
{
    // Only the RVS kinds; every RAS kind falls to false.
    switch (t) {
    case TipoLista::RVS_Excl:
    case TipoLista::RVS_RF_Excl:
    case TipoLista::RVS_Inativos:
    case TipoLista::RVS_XML10:
    case TipoLista::RVS_RF_XML10:
    case TipoLista::RVS_Aditivo_XML10:
    case TipoLista::RVS_Baixa:
    case TipoLista::RVS_Baixa_RF:
        return true;
    default:
        return false;
    }
}

CampoFiltro campoInicial(TipoLista t)
{
    // The archive form of the sale side starts on the inclusion date like the RAS forms.
    if (listaVenda(t) && t != TipoLista::RVS_Inativos)
        return CampoFiltro::Vendedor;
    return CampoFiltro::Inclusao;
}

// On the sale lists, except the RVS amendment list, every field other than Adquirente matches the
// code against ID_VENDEDOR. Elsewhere, only Vendedor does. For example, RVS_Excl with Inclusao
// uses ID_VENDEDOR, and RAS_Excl with Inclusao uses ID_ADQUIRENTE.
bool comparaVendedor(TipoLista t, CampoFiltro campo)
{
    // The RVS amendment list compares like the RAS side.
    if (listaVenda(t) && t != TipoLista::RVS_Aditivo_XML10)
        return campo != CampoFiltro::Adquirente;
    return campo == CampoFiltro::Vendedor;
}

bool campoOferecido(TipoLista t, CampoFiltro campo)
{
    // Every field is offered on the lists that are not settlement lists.
    if (!listaBaixa(t))
        return true;
    // The settlement lists have no registration date, the RP list no seller and the RF list
    // no acquirer.
    if (campo == CampoFiltro::Registro)
        return false;
    if (t == TipoLista::RAS_Baixa_RP && campo == CampoFiltro::Vendedor)
        return false;
    if (t == TipoLista::RVS_Baixa_RF && campo == CampoFiltro::Adquirente)
        return false;
    return true;
}

bool situacaoOferecida(TipoLista t, SituacaoLote situacao)
{
    // The settlement lists carry no lot columns.
    return !listaBaixa(t) || situacao == SituacaoLote::Nenhuma;
}

// Field definitions of the in-memory grid per kind. The names must match the list names in
// mapeamento. The tick fields are filled by marcas, and the settlement lists' NF field is left to
// the caller. A kind not handled here gets no fields.
QList<DefinicaoCampo> camposLista(TipoLista t)
{
    switch (t) {
    case TipoLista::RAS_Excl:
    case TipoLista::RAS_Inativos: {
        QList<DefinicaoCampo> c{texto("ID_RAS", 20), texto("REFERENCIA", 30), texto("NR_RAS", 10),
                                data("DATA_RAS"), texto("DOCUMENTO", 60), texto("MOEDA", 3),
                                valor("VR_TOTAL"), valor("VR_PAGO"), texto("ADQUIRENTE", 60),
                                texto("VENDEDOR", 60), inteiro("ID_ADQUIRENTE"),
                                inteiro("ID_VENDEDOR"), inteiro("RETIFICACAO"), data("INCLUSAO"),
                                data("ALTERACAO")};
        // Exclusion gets one tick, while the archive list gets both ticks that marcas resets.
        if (t == TipoLista::RAS_Excl)
            c << marca("EXCLUIR");
        else
            c << marca("ARQUIVAR") << marca("RECUPERAR");
        return c;
    }
    case TipoLista::RVS_Excl:
    case TipoLista::RVS_Inativos: {
        QList<DefinicaoCampo> c{texto("ID_RVS", 20), texto("REFERENCIA", 30), texto("NR_RVS", 10),
                                data("DATA_RVS"), texto("DOCUMENTO", 60), texto("MOEDA", 3),
                                valor("VR_TOTAL"), valor("VR_FATURA"), texto("VENDEDOR", 60),
                                texto("ADQUIRENTE", 60), inteiro("ID_VENDEDOR"),
                                inteiro("ID_ADQUIRENTE"), inteiro("RETIFICACAO"), data("INCLUSAO"),
                                data("ALTERACAO")};
        if (t == TipoLista::RVS_Excl)
            c << marca("EXCLUIR");
        else
            c << marca("ARQUIVAR") << marca("RECUPERAR");
        return c;
    }
    case TipoLista::RAS_RP_Excl:
    case TipoLista::RAS_RP_XML10:
        // The same fields serve exclusion and batch; only the tick differs.
        return {texto("ID_RAS", 20),     texto("REFERENCIA", 30),  texto("NR_RAS", 10),
                data("DATA_RAS"),        texto("MOEDA", 3),        valor("VR_TOTAL"),
                valor("VR_PAGO"),        texto("ADQUIRENTE", 60),  texto("VENDEDOR", 60),
                inteiro("ID_ADQUIRENTE"), inteiro("ID_VENDEDOR"),  texto("ID_RP", 20),
                texto("DOCUMENTO", 60),  data("DATA_PAGTO"),       texto("NR_RP", 12),
                data("DATA_RP"),         inteiro("CANCELADO"),     inteiro("RETIFICACAO"),
                data("INCLUSAO"),        data("ALTERACAO"),
                marca(t == TipoLista::RAS_RP_Excl ? "EXCLUIR" : "INCLUIR")};
    case TipoLista::RVS_RF_Excl:
    case TipoLista::RVS_RF_XML10:
        return {texto("ID_RVS", 20),     texto("REFERENCIA", 30),  texto("NR_RVS", 10),
                data("DATA_RVS"),        texto("MOEDA", 3),        valor("VR_TOTAL"),
                valor("VR_FATURA"),      texto("VENDEDOR", 60),    texto("ADQUIRENTE", 60),
                inteiro("ID_VENDEDOR"),  inteiro("ID_ADQUIRENTE"), texto("ID_RF", 20),
                texto("DOCUMENTO", 60),  data("DATA_FATURA"),      texto("NR_RF", 12),
                data("DATA_RF"),         inteiro("CANCELADO"),     inteiro("RETIFICACAO"),
                data("INCLUSAO"),        data("ALTERACAO"),
                marca(t == TipoLista::RVS_RF_Excl ? "EXCLUIR" : "INCLUIR")};
    case TipoLista::RAS_XML10:
        return {texto("ID_RAS", 20), texto("REFERENCIA", 30), texto("ADQUIRENTE", 60),
                texto("MOEDA", 3),   valor("VR_TOTAL"),       valor("VR_PAGO"),
                marca("INCLUIR"),    inteiro("RETIFICACAO"),  data("INCLUSAO"),
                inteiro("ID_ADQUIRENTE"), inteiro("ID_VENDEDOR")};
    case TipoLista::RVS_XML10:
        return {texto("ID_RVS", 20), texto("REFERENCIA", 30), texto("VENDEDOR", 60),
                texto("MOEDA", 3),   valor("VR_TOTAL"),       valor("VR_FATURA"),
                marca("INCLUIR"),    inteiro("RETIFICACAO"),  data("INCLUSAO"),
                inteiro("ID_VENDEDOR"), inteiro("ID_ADQUIRENTE")};
    case TipoLista::RAS_Aditivo_XML10:
        return {texto("ID_RAS", 20),    texto("REFERENCIA", 30), texto("NR_RAS", 10),
                inteiro("ID_ADQUIRENTE"), texto("ADQUIRENTE", 60), texto("CNPJ_CPF", 14),
                inteiro("ID_OPERACAO"), texto("ID_NBS", 9),      texto("ID_PAIS", 3),
                valor("VALOR"),         inteiro("RETIFICACAO"),  data("INCLUSAO"),
                data("ALTERACAO"),      marca("INCLUIR")};
    case TipoLista::RVS_Aditivo_XML10:
        return {texto("ID_RVS", 20),    texto("REFERENCIA", 30), texto("NR_RVS", 10),
                inteiro("ID_VENDEDOR"), texto("VENDEDOR", 60),   texto("CNPJ_CPF", 14),
                inteiro("ID_OPERACAO"), texto("ID_NBS", 9),      texto("ID_PAIS", 3),
                valor("VALOR"),         inteiro("RETIFICACAO"),  data("INCLUSAO"),
                data("ALTERACAO"),      marca("INCLUIR")};
    case TipoLista::RAS_Baixa:
        return {texto("ID_RAS", 20), texto("REFERENCIA", 30), texto("DOCUMENTO", 60),
                texto("NR_RAS", 10), texto("MOEDA", 3),       valor("VR_TOTAL"),
                inteiro("RETIFICACAO"), inteiro("ID_ADQUIRENTE"), inteiro("ID_VENDEDOR"),
                inteiro("NF"),       data("INCLUSAO"),        data("ALTERACAO")};
    case TipoLista::RAS_Baixa_RP:
        return {texto("ID_RAS", 20),   texto("NR_RAS", 10),    texto("ID_RP", 20),
                texto("NR_RP", 12),    texto("DOCUMENTO", 60), data("DATA_PAGTO"),
                valor("VR_TOTAL"),     inteiro("RETIFICACAO"), inteiro("ID_ADQUIRENTE"),
                inteiro("NF"),         data("INCLUSAO"),       data("ALTERACAO")};
    case TipoLista::RVS_Baixa:
        return {texto("ID_RVS", 20), texto("REFERENCIA", 30), texto("DOCUMENTO", 60),
                texto("NR_RVS", 10), texto("MOEDA", 3),       valor("VR_TOTAL"),
                inteiro("RETIFICACAO"), inteiro("ID_VENDEDOR"), inteiro("ID_ADQUIRENTE"),
                inteiro("NF"),       data("INCLUSAO"),        data("ALTERACAO")};
    case TipoLista::RVS_Baixa_RF:
        return {texto("ID_RVS", 20),   texto("NR_RVS", 10),    texto("ID_RF", 20),
                texto("NR_RF", 12),    texto("DOCUMENTO", 60), data("DATA_FATURA"),
                valor("VR_TOTAL"),     inteiro("RETIFICACAO"), inteiro("ID_VENDEDOR"),
                inteiro("NF"),         data("INCLUSAO"),       data("ALTERACAO")};
    }
    // A kind that reaches here gets an empty field list.
    return {};
}

// The whole trimmed text must parse as an integer: " 012" gives 12, while "12a" or an empty text
// gives false. On failure, *valor is left untouched.
bool codigoParte(const QString &codigo, qint64 *valor)
{
    bool ok = false;
    const qint64 v = codigo.trimmed().toLongLong(&ok);
    if (ok && valor)
        *valor = v;
    return ok;
}

// An empty code is accepted; only a code that is present but not numeric is refused.
QString validaFiltro(const Filtro &filtro)
{
    if (!filtro.codigo.trimmed().isEmpty() && !codigoParte(filtro.codigo, nullptr))
        return QStringLiteral("Código do Adquirente / Vendedor deve ser numérico!");
    return {};
}

QString textoParteNaoEncontrada()
{
    return QStringLiteral("<Adquirente / Vendedor não encontrado>");
}

// A code that is not numeric returns empty without querying. rotulosFiltro shows no party label
// when the name is empty.
QString nomeParte(QSqlDatabase db, const QString &codigo)
{
    qint64 chave = 0;
    if (!codigoParte(codigo, &chave))
        return {};
    Consulta c(db, QStringLiteral("SELECT NOME FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
    c.bind(QStringLiteral("id"), chave);
    return c.escalar().toString().trimmed();
}

// Example for RAS_Excl, Inclusao, both dates and code 12. The conditions read " AND
// (CAST(R.INCLUSAO AS DATE) BETWEEN :dataInicial AND :dataFinal) AND (R.ID_ADQUIRENTE = :codigo)",
// with three bound values. The batch record lists get no parentheses and no prefix.
ComandoSelecao comandoSelecao(TipoLista tipo, const Filtro &filtro)
{
    ComandoSelecao cmd;
    const bool fecha = !ehRegistroLote(tipo);
    const QString abre = fecha ? QStringLiteral("(") : QString();
    const QString fim = fecha ? QStringLiteral(")") : QString();
    QString condicoes;
    // Both dates are needed; a single date adds no period condition.
    if (filtro.dataInicial.isValid() && filtro.dataFinal.isValid()) {
        // Inclusion and alteration are time stamps: the period is compared by day so that a
        // one-day period holds that whole day.
        condicoes += QStringLiteral(" AND %1CAST(%2 AS DATE) BETWEEN :dataInicial AND :dataFinal%3")
                         .arg(abre, colunaPeriodo(tipo, filtro.campo), fim);
        cmd.valores << qMakePair(QStringLiteral("dataInicial"), QVariant(filtro.dataInicial))
                    << qMakePair(QStringLiteral("dataFinal"), QVariant(filtro.dataFinal));
    }
    qint64 codigo = 0;
    if (!filtro.codigo.trimmed().isEmpty()) {
        // Refused with the same message that validaFiltro gives.
        if (!codigoParte(filtro.codigo, &codigo))
            throw Erro(validaFiltro(filtro));
        const QString coluna = comparaVendedor(tipo, filtro.campo) ? QStringLiteral("ID_VENDEDOR")
                                                                     : QStringLiteral("ID_ADQUIRENTE");
        // R. names the record table for every kind that has an alias. In the amendment statements,
        // it points at the record's own column, not at the selected alias.
        const QString prefixo = ehRegistroLote(tipo) ? QString() : QStringLiteral("R.");
        condicoes += QStringLiteral(" AND %1%2%3 = :codigo%4").arg(abre, prefixo, coluna, fim);
        cmd.valores << qMakePair(QStringLiteral("codigo"), QVariant(codigo));
    }
    // With no conditions, %1 is replaced by nothing and the statement lists all rows its WHERE
    // keeps.
    cmd.sql = textoComando(tipo, filtro.arquivamento).arg(condicoes);
    return cmd;
}

bool passaSituacaoLote(TipoLista tipo, SituacaoLote situacao, const QVariantHash &l)
{
    // No situation chosen, or a settlement list, keeps every row.
    if (situacao == SituacaoLote::Nenhuma || listaBaixa(tipo))
        return true;

    // The amendment lists judge the amendment's own lots: not generated means neither lot is set,
    // and pending rectification means RETIF_ADITIVO reads -1.
    if (ehAditivo(tipo)) {
        switch (situacao) {
        case SituacaoLote::AindaNaoGerado:
            return vazio(l, "ID_LOTE_ADITIVO") && vazio(l, "ID_LOTE_ADITIVO_RETIF");
        case SituacaoLote::AguardandoRetorno:
            // Every row of this list has its record's number, so the amendment's own lot
            // tells: sent for registration and not under rectification.
            return preenchido(l, "ID_LOTE_ADITIVO") && vazio(l, "ID_LOTE_ADITIVO_RETIF")
                   && !pendente(l, "RETIF_ADITIVO");
        case SituacaoLote::AindaNaoGeradoRetif:
            return pendente(l, "RETIF_ADITIVO") && vazio(l, "ID_LOTE_ADITIVO_RETIF");
        case SituacaoLote::AguardandoRetornoRetif:
            return pendente(l, "RETIF_ADITIVO") && preenchido(l, "ID_LOTE_ADITIVO_RETIF")
                   && vazio(l, "DATA_RETIF_ADITIVO");
        default:
            return true;
        }
    }

    // Example: a payment with ID_LOTE 57 and an empty NR_RP is awaiting return. A row flagged
    // cancelled with ID_LOTE_CANC set and no cancellation date is also awaiting return.
    if (ehPagamento(tipo)) {
        // The payment's (invoicing's) own registry number: its record's number is always
        // set on these lists.
        const char *nr = ehRF(tipo) ? "NR_RF" : "NR_RP";
        // A rectification counts as pending while the flag is -1 and its date is still empty.
        const bool retifPendente = pendente(l, "RETIFICACAO") && vazio(l, "DATA_RETIFICACAO");
        switch (situacao) {
        case SituacaoLote::AindaNaoGerado:
            return vazio(l, "ID_LOTE") && vazio(l, "ID_LOTE_RETIF");
        case SituacaoLote::AguardandoRetorno:
            return (preenchido(l, "ID_LOTE") && vazio(l, nr))
                   || (pendente(l, "CANCELADO") && preenchido(l, "ID_LOTE_CANC")
                       && vazio(l, "DATA_CANCELAMENTO"));
        case SituacaoLote::AindaNaoGeradoRetif:
            return preenchido(l, nr) && retifPendente && vazio(l, "ID_LOTE_RETIF");
        case SituacaoLote::AguardandoRetornoRetif:
            return preenchido(l, nr) && retifPendente && preenchido(l, "ID_LOTE_RETIF");
        default:
            return true;
        }
    }

    // The record lists test the record's number against the record lots.
    const char *nr = listaVenda(tipo) ? "NR_RVS" : "NR_RAS";
    const bool retifPendente = pendente(l, "RETIFICACAO") && vazio(l, "DATA_RETIFICACAO");
    switch (situacao) {
    case SituacaoLote::AindaNaoGerado:
        return vazio(l, "ID_LOTE") && vazio(l, "ID_LOTE_RETIF");
    case SituacaoLote::AguardandoRetorno:
        // The batch record lists also need the rectification lot set and no rectification date
        // before a row counts as awaiting return.
        if (ehRegistroLote(tipo))
            return preenchido(l, "ID_LOTE") && preenchido(l, "ID_LOTE_RETIF") && vazio(l, nr)
                   && vazio(l, "DATA_RETIFICACAO");
        return preenchido(l, "ID_LOTE") && vazio(l, nr);
    case SituacaoLote::AindaNaoGeradoRetif:
        return preenchido(l, "ID_LOTE") && vazio(l, "ID_LOTE_RETIF") && preenchido(l, nr)
               && retifPendente;
    case SituacaoLote::AguardandoRetornoRetif:
        return preenchido(l, "ID_LOTE") && preenchido(l, "ID_LOTE_RETIF") && preenchido(l, nr)
               && retifPendente;
    default:
        // Any other situation keeps the row.
        return true;
    }
}

// Picks the lot whose status decides whether a batch row stays; an empty result means no status
// check. A payment flagged both cancelled and rectified sets nuncaListar and is never listed.
QString loteVerificado(TipoLista tipo, const QVariantHash &l, bool *nuncaListar)
{
    // Reset first, so the caller always reads a defined value.
    if (nuncaListar)
        *nuncaListar = false;
    const auto lote = [&](const char *c) { return textoDe(l.value(QString::fromLatin1(c))); };
    if (ehAditivo(tipo)) {
        if (pendente(l, "RETIF_ADITIVO"))
            return lote("ID_LOTE_ADITIVO_RETIF");
        return vazio(l, "ID_LOTE_ADITIVO_RETIF") ? lote("ID_LOTE_ADITIVO") : QString();
    }
    if (ehPagamento(tipo)) {
        const bool cancelado = pendente(l, "CANCELADO");
        const bool retificado = pendente(l, "RETIFICACAO");
        if (cancelado && retificado) {
            if (nuncaListar)
                *nuncaListar = true;
            return {};
        }
        // Example: a payment with CANCELADO -1 is judged by ID_LOTE_CANC alone.
        if (cancelado)
            return lote("ID_LOTE_CANC");
        // A rectified payment that already has a cancellation lot gets no lot to check.
        if (retificado)
            return vazio(l, "ID_LOTE_CANC") ? lote("ID_LOTE_RETIF") : QString();
        return vazio(l, "ID_LOTE_CANC") && vazio(l, "ID_LOTE_RETIF") ? lote("ID_LOTE") : QString();
    }
    if (pendente(l, "RETIFICACAO"))
        return lote("ID_LOTE_RETIF");
    // A record without the rectification flag but with a rectification lot gets an empty result,
    // so its status is not checked.
    return vazio(l, "ID_LOTE_RETIF") ? lote("ID_LOTE") : QString();
}

bool statusRetemLinha(const QString &status)
{
    // Compared trimmed and upper-cased, so " ps" retains the row like PS.
    const QString s = status.trimmed().toUpper();
    return s == QLatin1String("EP") || s == QLatin1String("PR") || s == QLatin1String("PS");
}

RotulosFiltro rotulosFiltro(QSqlDatabase db, TipoLista tipo, const Filtro &filtro)
{
    RotulosFiltro r;
    // The period label needs both dates. Any field other than inclusion or alteration is labelled
    // as registration, with dates in the system locale's short format.
    if (filtro.dataInicial.isValid() && filtro.dataFinal.isValid()) {
        QString texto;
        switch (filtro.campo) {
        case CampoFiltro::Inclusao:
            texto = QStringLiteral("Data de Inclusão entre ");
            break;
        case CampoFiltro::Alteracao:
            texto = QStringLiteral("Data de Alteração entre ");
            break;
        default:
            texto = QStringLiteral("Data de Registro entre ");
            break;
        }
        const QLocale local = QLocale::system();
        r.periodo = texto + local.toString(filtro.dataInicial, QLocale::ShortFormat)
                    + QStringLiteral(" e ") + local.toString(filtro.dataFinal, QLocale::ShortFormat);
    }
    // The party label appears only when the code names a party that is found.
    if (!filtro.codigo.trimmed().isEmpty()) {
        const QString nome = nomeParte(db, filtro.codigo);
        if (!nome.isEmpty())
            r.parte = (comparaVendedor(tipo, filtro.campo) ? QStringLiteral("Vendedor: ")
                                                            : QStringLiteral("Adquirente: "))
                      + nome;
    }
    // Only these two situations get a label; the others leave it empty.
    if (filtro.lote == SituacaoLote::AindaNaoGerado)
        r.lote = QStringLiteral("Lote ainda não gerado");
    else if (filtro.lote == SituacaoLote::AguardandoRetorno)
        r.lote = QStringLiteral("Aguardando retorno de Lote");
    return r;
}

int executaSelecao(QSqlDatabase db, TipoLista tipo, const Filtro &filtro, ClientDataSet &lista)
{
    // The settlement lists are not queried; their loaded rows are filtered where they are.
    if (listaBaixa(tipo))
        return filtraEmMemoria(tipo, filtro, lista);
    // Only an in-memory list is filled; a list backed by a query is refused before anything
    // changes.
    if (lista.provider())
        throw Erro(QStringLiteral("%1: a seleção preenche somente listas em memória").arg(lista.nome()));
    if (const QString erro = validaFiltro(filtro); !erro.isEmpty())
        throw Erro(erro);

    // The list is rebuilt before rows are appended.
    lista.criaDataSet();

    const ComandoSelecao cmd = comandoSelecao(tipo, filtro);
    const QList<Mapa> mapas = mapeamento(tipo);
    // Each column is read once: the test columns plus every copy source not already among them.
    QStringList colunas = colunasTeste(tipo);
    for (const Mapa &m : mapas)
        if (!colunas.contains(QLatin1String(m.origem)))
            colunas << QString::fromLatin1(m.origem);

    QList<QVariantHash> linhas;
    {
        Consulta c(db, cmd.sql);
        for (const auto &[nome, v] : cmd.valores)
            c.bind(nome, v);
        c.executa();
        while (c.proximo()) {
            QVariantHash l;
            for (const QString &col : std::as_const(colunas))
                l.insert(col, c.valor(col));
            linhas << l;
        }
    }

    // Names and currency codes come from the tables read whole once per selection.
    QHash<QString, QString> nomes, moedas;
    // Only the batch and amendment lists take names by key, and only the batch record lists take
    // currency. Both lookups are skipped when no rows came back.
    const bool consulta = ehRegistroLote(tipo) || ehAditivo(tipo);
    if (consulta && !linhas.isEmpty()) {
        Consulta p(db, QStringLiteral("SELECT ID_ADQ_VEND, NOME FROM ADQ_VEND"));
        p.executa();
        while (p.proximo())
            nomes.insert(chaveBusca(p.valor(0)), p.valor(1).toString());
        if (ehRegistroLote(tipo)) {
            Consulta m(db, QStringLiteral("SELECT ID_MOEDA FROM MOEDA"));
            m.executa();
            while (m.proximo())
                moedas.insert(chaveBusca(m.valor(0)), m.valor(0).toString());
        }
    }

    const QString tabelaLote = listaVenda(tipo) ? QStringLiteral("RVS_LOTE") : QStringLiteral("RAS_LOTE");
    QList<QVariantHash> listadas;
    for (const QVariantHash &l : std::as_const(linhas)) {
        // For batch rows, nuncaListar is tested first, then the situation, then the lot-table
        // status of the chosen lot.
        if (listaLote(tipo)) {
            bool nunca = false;
            const QString lote = loteVerificado(tipo, l, &nunca);
            if (nunca)
                continue;
            if (!passaSituacaoLote(tipo, filtro.lote, l))
                continue;
            if (!lote.isEmpty()) {
                // One status query per row that has a lot.
                Consulta s(db, QStringLiteral("SELECT STATUS FROM %1 WHERE ID_LOTE = :lote").arg(tabelaLote));
                qint64 id = 0;
                // A lot key that is not a number cannot be a row of the lot table.
                if (codigoParte(lote, &id)) {
                    s.bind(QStringLiteral("lote"), id);
                    // A status other than EP, PR or PS keeps the row.
                    if (statusRetemLinha(s.escalar().toString()))
                        continue;
                }
            }
        } else if (!passaSituacaoLote(tipo, filtro.lote, l)) {
            // The exclusion and archive lists get only the situation test, with no status check.
            continue;
        }
        listadas << l;
    }

    for (const QVariantHash &l : std::as_const(listadas)) {
        lista.append();
        for (const Mapa &m : mapas) {
            // A field the list lacks is skipped, so a list with fewer fields still fills.
            const int i = lista.indiceCampo(QLatin1String(m.lista));
            if (i < 0)
                continue;
            const QVariant origem = l.value(QLatin1String(m.origem));
            QVariant v;
            switch (m.fonte) {
            case Fonte::Coluna:
                v = converte(origem, lista.definicao(i));
                break;
            case Fonte::NomeParte:
                // A key not found in the lookup gives an empty text for the field.
                v = nomes.value(chaveBusca(origem));
                break;
            case Fonte::Moeda:
                v = moedas.value(chaveBusca(origem));
                break;
            }
            lista.campo(i).setValor(v);
        }
        // The ticks start unset on every appended row.
        for (const QString &marcaCampo : marcas(tipo))
            if (lista.temCampo(marcaCampo))
                lista.setValor(marcaCampo, false);
        lista.post();
    }
    // The cursor is left on the first row when there is one.
    if (!lista.isEmpty())
        lista.first();
    return lista.recordCount();
}

// Only removes rows of the loaded list and never adds any.
int filtraEmMemoria(TipoLista tipo, const Filtro &filtro, ClientDataSet &lista)
{
    if (lista.provider())
        throw Erro(QStringLiteral("%1: a seleção filtra somente listas em memória").arg(lista.nome()));
    if (const QString erro = validaFiltro(filtro); !erro.isEmpty())
        throw Erro(erro);
    // An inactive list gives 0 without error.
    if (!lista.ativo())
        return 0;
    // A value being typed (an invoice number) is kept before rows are dropped.
    lista.post();

    // Only inclusion and alteration filter by period here; any other field ignores the dates.
    const bool periodo = filtro.dataInicial.isValid() && filtro.dataFinal.isValid()
                         && (filtro.campo == CampoFiltro::Inclusao
                             || filtro.campo == CampoFiltro::Alteracao);
    const QString colunaData = filtro.campo == CampoFiltro::Alteracao ? QStringLiteral("ALTERACAO")
                                                                       : QStringLiteral("INCLUSAO");
    qint64 codigo = 0;
    // parte is false for an empty code; a non-numeric code was already refused by validaFiltro.
    const bool parte = codigoParte(filtro.codigo, &codigo);
    const QString colunaParte = comparaVendedor(tipo, filtro.campo) ? QStringLiteral("ID_VENDEDOR")
                                                                    : QStringLiteral("ID_ADQUIRENTE");
    const int iData = periodo ? lista.indiceCampo(colunaData) : -1;
    const int iParte = parte ? lista.indiceCampo(colunaParte) : -1;
    // A missing filter column is refused before any row is removed.
    if ((periodo && iData < 0) || (parte && iParte < 0))
        throw Erro(QStringLiteral("%1: a lista não tem a coluna do filtro").arg(lista.nome()));

    // An empty date counts as the null date of the original lists.
    const QDate dataNula(1899, 12, 30);
    // Walks backwards, so removing row i leaves the rows not yet visited at their indices. For
    // example, from three rows, row 2 is removed before row 0 is reached.
    for (int i = lista.recordCount() - 1; i >= 0; --i) {
        bool passa = true;
        if (periodo) {
            QVariant v = lista.valorEm(i, iData);
            // A time stamp is reduced to its day, so a one-day period keeps the whole day.
            QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            // A row with no date takes 1899-12-30 and is removed unless the period contains that
            // day.
            if (!d.isValid())
                d = dataNula;
            passa = d >= filtro.dataInicial && d <= filtro.dataFinal;
        }
        if (passa && parte)
            passa = textoDe(lista.valorEm(i, iParte)) == QString::number(codigo);
        if (!passa) {
            // The cursor is moved to the row, because remove acts on the current row.
            lista.setLinha(i);
            lista.remove();
        }
    }
    if (!lista.isEmpty())
        lista.first();
    // The number of rows left after filtering.
    return lista.recordCount();
}
