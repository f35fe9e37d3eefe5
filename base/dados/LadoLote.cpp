/*
 * Describes the two sides of a record as fixed values, each built once on first use by a
 * function-local static: RAS, with payments (RP), and RVS, with invoicings (RF). Each LadoLote
 * bundles the table and column names, the pairs of live and archived tables, the columns copied
 * when duplicating, and three EstadoLinha. These three describe how the record, its operation
 * amendments and its payments hold numbers, amendments, cancellations and lot columns. The two
 * sides differ in names, in which party comes first, and in RVS's extra NR_RC framing column.
 * ladoDoRegistro finds a side from a table name, and juncaoPartes joins both parties.
 */
#include "base/dados/LadoLote.h"

namespace {

// The tables of a record and their archived twins, in the fixed order of every move. Two twin
// names are shortened. The older whole-record DI/RE lists have twins too, so that a record comes
// back with every row it had.
QList<QPair<QString, QString>>
tabelasArquivo(const QString &r, const QString &p, bool listasAntigas)
{
    // When no archive name is given, the twin is the table name plus "_INATIVOS", so RAS_OPERACAO
    // pairs with RAS_OPERACAO_INATIVOS; only the two shortened twins pass a name.
    const auto par = [](const QString &t, const QString &a = {}) {
        return qMakePair(t, a.isEmpty() ? t + QStringLiteral("_INATIVOS") : a);
    };
    QList<QPair<QString, QString>> l{
        par(r),
        par(r + QStringLiteral("_OPERACAO")),
        par(r + QStringLiteral("_ENQUADRAMENTO")),
        par(r + QStringLiteral("_RETIFICACAO")),
        par(r + QStringLiteral("_ADITIVO_RETIFICACAO"),
            r + QStringLiteral("_ADITIVO_RETIF_INATIVOS")),
        par(r + '_' + p),
        par(r + '_' + p + QStringLiteral("_DADOS")),
        par(r + '_' + p + QStringLiteral("_DI")),
        par(r + '_' + p + QStringLiteral("_RE")),
        par(r + '_' + p + QStringLiteral("_REGISTRO")),
        par(r + QStringLiteral("_OPERACAO_DI")),
        par(r + QStringLiteral("_OPERACAO_RE")),
        par(r + '_' + p + QStringLiteral("_RETIFICACAO"),
            r + '_' + p + QStringLiteral("_RETIF_INATIVOS")),
    };
    // Both sides pass true, so the whole-record DI and RE lists (for example RAS_DI and RAS_RE)
    // always come last in the list.
    if (listasAntigas)
        l << par(r + QStringLiteral("_DI")) << par(r + QStringLiteral("_RE"));
    return l;
}

// Both sides copy the same operation columns, which is why this is a shared function rather than
// an inline list.
QStringList copiaOperacao()
{
    return {QStringLiteral("ID_OPERACAO"),
            QStringLiteral("ID_NBS"),
            QStringLiteral("ID_PAIS"),
            QStringLiteral("DATA_INICIO"),
            QStringLiteral("DATA_CONCLUSAO"),
            QStringLiteral("VALOR"),
            QStringLiteral("MODO_PRESTACAO"),
            QStringLiteral("ID_SERVICO"),
            QStringLiteral("CNPJ_EMPREGADOR")};
}

// Names the four lot columns of one row state, in ColunasLote's member order. Example: the suffix
// "_RETIF" gives ID_LOTE_RETIF and ARQ_XML_RETIF, alongside the given timestamp and lot-name
// columns.
ColunasLote colunasLote(const QString &sufixo, const QString &momento, const QString &nomeLote)
{
    return {
        QStringLiteral("ID_LOTE") + sufixo, QStringLiteral("ARQ_XML") + sufixo, momento, nomeLote};
}

// The record, its amendments and its payments (invoicings), alike on both sides but for the
// table names and keys. r: RAS; p: RP.
EstadoLinha estadoRegistro(const QString &r, const QString &numero, const QString &data)
{
    EstadoLinha e;
    e.tabela = r;
    e.chaves = {QStringLiteral("ID_") + r};
    e.numero = numero;
    e.dataNumero = data;
    e.retificacao = QStringLiteral("RETIFICACAO");
    e.dataRetificacao = QStringLiteral("DATA_RETIFICACAO");
    // A record has lot columns for its registration (no suffix) and its amendment ("_RETIF") only;
    // it has no cancellation columns, unlike estadoPagamento.
    e.loteRegistro = colunasLote({}, QStringLiteral("DH_XML"), QStringLiteral("LOTE"));
    e.loteRetificacao = colunasLote(
        QStringLiteral("_RETIF"), QStringLiteral("DH_XML_RETIF"), QStringLiteral("LOTE_RETIF"));
    e.historico = r + QStringLiteral("_RETIFICACAO");
    return e;
}

// Operation amendments live on the operation row, keyed by both the record and the operation, with
// every column suffixed "_ADITIVO". Of the three states, only this one sets loteTambemNoRegistro
// and nomeLoteNaLinha.
EstadoLinha estadoAditivo(const QString &r)
{
    EstadoLinha e;
    e.tabela = r + QStringLiteral("_OPERACAO");
    e.chaves = {QStringLiteral("ID_") + r, QStringLiteral("ID_OPERACAO")};
    e.numero = QStringLiteral("NR_ADITIVO");
    e.dataNumero = QStringLiteral("DATA_ADITIVO");
    e.retificacao = QStringLiteral("RETIF_ADITIVO");
    e.dataRetificacao = QStringLiteral("DATA_RETIF_ADITIVO");
    e.loteRegistro = colunasLote(QStringLiteral("_ADITIVO"),
                                 QStringLiteral("DH_XML_ADITIVO"),
                                 QStringLiteral("LOTE_ADITIVO"));
    e.loteRetificacao = colunasLote(QStringLiteral("_ADITIVO_RETIF"),
                                    QStringLiteral("DH_XML_ADITIVO_RETIF"),
                                    QStringLiteral("LOTE_ADITIVO_RETIF"));
    e.historico = r + QStringLiteral("_ADITIVO_RETIFICACAO");
    e.loteTambemNoRegistro = true;
    e.nomeLoteNaLinha = true;
    return e;
}

// The only state with cancellation columns. For RAS and RP it gives table RAS_RP, keys ID_RAS and
// ID_RP, number NR_RP, date DATA_RP, and lot names LOTE_RP, LOTE_RP_RETIF and LOTE_RP_CANC. The
// history tables are RAS_RP_RETIFICACAO and RAS_RP_REGISTRO. The amendment timestamp is
// DH_XML_RETIFICACAO, not the record's DH_XML_RETIF.
EstadoLinha estadoPagamento(const QString &r, const QString &p)
{
    EstadoLinha e;
    e.tabela = r + QLatin1Char('_') + p;
    e.chaves = {QStringLiteral("ID_") + r, QStringLiteral("ID_") + p};
    e.numero = QStringLiteral("NR_") + p;
    e.dataNumero = QStringLiteral("DATA_") + p;
    e.retificacao = QStringLiteral("RETIFICACAO");
    e.dataRetificacao = QStringLiteral("DATA_RETIFICACAO");
    e.cancelado = QStringLiteral("CANCELADO");
    e.dataCancelamento = QStringLiteral("DATA_CANCELAMENTO");
    const QString lote = QStringLiteral("LOTE_") + p;
    e.loteRegistro = colunasLote({}, QStringLiteral("DH_XML"), lote);
    e.loteRetificacao = colunasLote(QStringLiteral("_RETIF"),
                                    QStringLiteral("DH_XML_RETIFICACAO"),
                                    lote + QStringLiteral("_RETIF"));
    e.loteCancelamento = colunasLote(QStringLiteral("_CANC"),
                                     QStringLiteral("DH_XML_CANCELAMENTO"),
                                     lote + QStringLiteral("_CANC"));
    e.historico = e.tabela + QStringLiteral("_RETIFICACAO");
    e.historicoRegistro = e.tabela + QStringLiteral("_REGISTRO");
    return e;
}

} // namespace

// The alias "A" (and "V" for the seller) is the table alias juncaoPartes gives this party's
// ADQ_VEND join.
const ParteLote &parteAdquirente()
{
    static const ParteLote p{
        .coluna = QStringLiteral("ID_ADQUIRENTE"),
        .lista = QStringLiteral("ADQUIRENTE"),
        .apelido = QStringLiteral("A"),
        .colunaNome = QStringLiteral("ADQ_NOME"),
        .nomePesquisa = QStringLiteral("NOME_ADQUIRENTE"),
        .titulo = QStringLiteral("Adquirente"),
    };
    return p;
}

const ParteLote &parteVendedor()
{
    static const ParteLote p{
        .coluna = QStringLiteral("ID_VENDEDOR"),
        .lista = QStringLiteral("VENDEDOR"),
        .apelido = QStringLiteral("V"),
        .colunaNome = QStringLiteral("VEND_NOME"),
        .nomePesquisa = QStringLiteral("NOME_VENDEDOR"),
        .titulo = QStringLiteral("Vendedor"),
    };
    return p;
}

// The purchase side: venda is false, the party is the acquirer and the counterparty the seller,
// and rcEnquadramento is empty because RAS framing has no NR_RC.
const LadoLote &ladoRAS()
{
    static const LadoLote l{
        .venda = false,
        .sigla = QStringLiteral("RAS"),
        .registro = QStringLiteral("RAS"),
        .registroInativo = QStringLiteral("RAS_INATIVOS"),
        .lote = QStringLiteral("RAS_LOTE"),
        .operacao = QStringLiteral("RAS_OPERACAO"),
        .operacaoDI = QStringLiteral("RAS_OPERACAO_DI"),
        .operacaoRE = QStringLiteral("RAS_OPERACAO_RE"),
        .aditivoRetificacao = QStringLiteral("RAS_ADITIVO_RETIFICACAO"),
        .chave = QStringLiteral("ID_RAS"),
        .numero = QStringLiteral("NR_RAS"),
        .dataRegistro = QStringLiteral("DATA_REGISTRO_RAS"),
        .listaDataRegistro = QStringLiteral("DATA_RAS"),
        .simplificado = QStringLiteral("RAS_SIMPLIFICADO"),
        .operacaoEmpresa = QStringLiteral("OP_ADQ_EMPRESA"),
        .valorPagamentos = QStringLiteral("VR_PAGO"),
        .tituloValorPagamentos = QStringLiteral("Valor Pago "),
        .siglaPagamento = QStringLiteral("RP"),
        .pagamento = QStringLiteral("RAS_RP"),
        .chavePagamento = QStringLiteral("ID_RP"),
        .dadosPagamento = QStringLiteral("RAS_RP_DADOS"),
        .numeroPagamento = QStringLiteral("NR_RP"),
        .dataRegistroPagamento = QStringLiteral("DATA_RP"),
        .dataPagamento = QStringLiteral("DATA_PAGTO"),
        .tituloDataPagamento = QStringLiteral("Data Pagamento"),
        .chaveLinhaPagamento = QStringLiteral("ID_PAGTO"),
        .valorLinhaPagamento = QStringLiteral("VR_PAGO"),
        .valorLinhaExterior = QStringLiteral("VR_PAGO_EXT"),
        .unidadeRegistro = QStringLiteral("uRAS_Dados"),
        .unidadePagamento = QStringLiteral("uRP_Dados"),
        .acaoValorPagamentos = QStringLiteral("ATUALIZAR O VALOR PAGO DO RAS"),
        .parte = parteAdquirente(),
        .contraparte = parteVendedor(),
        .tabelasArquivo = tabelasArquivo(QStringLiteral("RAS"), QStringLiteral("RP"), true),
        .logArquivo = QStringLiteral("RAS_INAT.LOG"),
        .enquadramento = QStringLiteral("RAS_ENQUADRAMENTO"),
        .rcEnquadramento = {},
        .copiaRegistro = {QStringLiteral("ID_ADQUIRENTE"),
                          QStringLiteral("ID_VENDEDOR"),
                          QStringLiteral("ID_MOEDA"),
                          QStringLiteral("VR_TOTAL"),
                          QStringLiteral("OBSERVACOES"),
                          QStringLiteral("OBS_INTERNA"),
                          QStringLiteral("ENV_REFCLI")},
        .copiaOperacao = copiaOperacao(),
        .copiaEnquadramento = {QStringLiteral("ID_OPERACAO"), QStringLiteral("ID_ENQUADRAMENTO")},
        .copiaPagamento = {QStringLiteral("DATA_PAGTO")},
        .copiaDadosPagamento = {QStringLiteral("ID_OPERACAO"),
                                QStringLiteral("ID_PAGTO"),
                                QStringLiteral("VR_PAGO"),
                                QStringLiteral("VR_PAGO_EXT")},
        .estadoRegistro = estadoRegistro(
            QStringLiteral("RAS"), QStringLiteral("NR_RAS"), QStringLiteral("DATA_REGISTRO_RAS")),
        .estadoAditivo = estadoAditivo(QStringLiteral("RAS")),
        .estadoPagamento = estadoPagamento(QStringLiteral("RAS"), QStringLiteral("RP")),
    };
    return l;
}

// The sale side mirrors ladoRAS with RVS and RF names and the parties swapped, and it sets
// rcEnquadramento and copies NR_RC with its framing.
const LadoLote &ladoRVS()
{
    static const LadoLote l{
        .venda = true,
        .sigla = QStringLiteral("RVS"),
        .registro = QStringLiteral("RVS"),
        .registroInativo = QStringLiteral("RVS_INATIVOS"),
        .lote = QStringLiteral("RVS_LOTE"),
        .operacao = QStringLiteral("RVS_OPERACAO"),
        .operacaoDI = QStringLiteral("RVS_OPERACAO_DI"),
        .operacaoRE = QStringLiteral("RVS_OPERACAO_RE"),
        .aditivoRetificacao = QStringLiteral("RVS_ADITIVO_RETIFICACAO"),
        .chave = QStringLiteral("ID_RVS"),
        .numero = QStringLiteral("NR_RVS"),
        .dataRegistro = QStringLiteral("DATA_REGISTRO_RVS"),
        .listaDataRegistro = QStringLiteral("DATA_RVS"),
        .simplificado = QStringLiteral("RVS_SIMPLIFICADO"),
        .operacaoEmpresa = QStringLiteral("OPERACAO_EMPRESA"),
        .valorPagamentos = QStringLiteral("VR_FATURA"),
        .tituloValorPagamentos = QStringLiteral("Valor Faturado "),
        .siglaPagamento = QStringLiteral("RF"),
        .pagamento = QStringLiteral("RVS_RF"),
        .chavePagamento = QStringLiteral("ID_RF"),
        .dadosPagamento = QStringLiteral("RVS_RF_DADOS"),
        .numeroPagamento = QStringLiteral("NR_RF"),
        .dataRegistroPagamento = QStringLiteral("DATA_RF"),
        .dataPagamento = QStringLiteral("DATA_FATURA"),
        .tituloDataPagamento = QStringLiteral("Data Faturamento"),
        .chaveLinhaPagamento = QStringLiteral("ID_FATURA"),
        .valorLinhaPagamento = QStringLiteral("VR_FATURA"),
        .valorLinhaExterior = QStringLiteral("VR_EXTERIOR"),
        .unidadeRegistro = QStringLiteral("uRVS_Dados"),
        .unidadePagamento = QStringLiteral("uRVS_RF_Dados"),
        .acaoValorPagamentos = QStringLiteral("ATUALIZAR O VALOR FATURADO DO RVS"),
        .parte = parteVendedor(),
        .contraparte = parteAdquirente(),
        .tabelasArquivo = tabelasArquivo(QStringLiteral("RVS"), QStringLiteral("RF"), true),
        .logArquivo = QStringLiteral("RVS_INAT.LOG"),
        .enquadramento = QStringLiteral("RVS_ENQUADRAMENTO"),
        .rcEnquadramento = QStringLiteral("NR_RC"),
        .copiaRegistro = {QStringLiteral("ID_VENDEDOR"),
                          QStringLiteral("ID_ADQUIRENTE"),
                          QStringLiteral("ID_MOEDA"),
                          QStringLiteral("VR_TOTAL"),
                          QStringLiteral("OBSERVACOES"),
                          QStringLiteral("OBS_INTERNA"),
                          QStringLiteral("ENV_REFCLI")},
        .copiaOperacao = copiaOperacao(),
        .copiaEnquadramento = {QStringLiteral("ID_OPERACAO"),
                               QStringLiteral("ID_ENQUADRAMENTO"),
                               QStringLiteral("NR_RC")},
        .copiaPagamento = {QStringLiteral("DATA_FATURA")},
        .copiaDadosPagamento = {QStringLiteral("ID_OPERACAO"),
                                QStringLiteral("ID_FATURA"),
                                QStringLiteral("VR_FATURA"),
                                QStringLiteral("VR_EXTERIOR")},
        .estadoRegistro = estadoRegistro(
            QStringLiteral("RVS"), QStringLiteral("NR_RVS"), QStringLiteral("DATA_REGISTRO_RVS")),
        .estadoAditivo = estadoAditivo(QStringLiteral("RVS")),
        .estadoPagamento = estadoPagamento(QStringLiteral("RVS"), QStringLiteral("RF")),
    };
    return l;
}

// The name is trimmed and upper-cased before matching, and only the record tables themselves
// match: " ras " gives ladoRAS, while "RAS_OPERACAO" or any other name gives nullptr.
const LadoLote *ladoDoRegistro(const QString &tabela)
{
    const QString t = tabela.trimmed().toUpper();
    for (const LadoLote *lado : {&ladoRAS(), &ladoRVS()})
        if (t == lado->registro)
            return lado;
    return nullptr;
}

// For RAS with registro "R", this gives "LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE
// LEFT JOIN ADQ_VEND V ON V.ID_ADQ_VEND = R.ID_VENDEDOR". Left joins keep records that lack a
// party, and chop removes the trailing space.
QString juncaoPartes(const LadoLote &lado, const QString &registro)
{
    QString r;
    for (const ParteLote *p : {&lado.parte, &lado.contraparte})
        r += QStringLiteral("LEFT JOIN ADQ_VEND %1 ON %1.ID_ADQ_VEND = %2.%3 ")
                 .arg(p->apelido, registro, p->coluna);
    r.chop(1);
    return r;
}
