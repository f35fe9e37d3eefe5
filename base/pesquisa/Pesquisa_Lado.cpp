/*
 * Builds the column dressing (captions, hidden fields, masks, money columns, widths and places)
 * for lookups over one side's tables. Every function fills a fresh VestimentaPesquisa from the
 * LadoLote's names through chained titulo calls, so the same code serves either side. All but the
 * payment one start from comChave, which captions the side's key column at 20 characters. The
 * classification dressing builds on the child one, while the payment dressing starts empty and
 * hides the side's key instead.
 */
#include "base/pesquisa/Pesquisa_Lado.h"

namespace {

VestimentaPesquisa comChave(const LadoLote &lado)
{
    VestimentaPesquisa v;
    // The size 20 pads or cuts the caption to 20 characters and also sets the column's width to
    // 20.
    v.titulo(lado.chave, "Código do " + lado.sigla, 20);
    return v;
}

} // namespace

VestimentaPesquisa vestimentaLadoRegistro(const LadoLote &lado)
{
    VestimentaPesquisa v = comChave(lado);
    // Captions without a size keep their trailing blank as part of the text and set no width; only
    // the sized ones widen their column.
    v.titulo("REFERENCIA", "Ref. do Cliente ")
        .titulo("DOCUMENTO", "Documento", 20)
        .titulo(lado.parte.nomePesquisa, lado.parte.titulo + ' ')
        .titulo(lado.contraparte.nomePesquisa, lado.contraparte.titulo + ' ')
        .titulo("ID_MOEDA", "Cód.Moeda ")
        .titulo("VR_TOTAL", "Valor Total do " + lado.sigla + ' ')
        .titulo(lado.valorPagamentos, lado.tituloValorPagamentos, 20)
        .titulo(lado.numero, "Número do " + lado.sigla + ' ')
        .titulo(lado.dataRegistro, "Data Registro " + lado.sigla)
        .titulo("STATUS", "Status")
        .titulo("ERRO_LOTE", "Erro de envio");
    // Besides the fixed names, the side supplies its own simplified-flag and company-operation
    // columns to hide; names the result lacks are simply not dressed.
    v.ocultos = {"OBSERVACOES",     "DH_XML",
                 "INCLUSAO",        "ALTERACAO",
                 "RETIFICACAO",     "DH_XML_RETIF",
                 "ID_LOTE",         "ID_LOTE_RETIF",
                 "ARQ_XML",         "ARQ_XML_RETIF",
                 "ID_LOTE_ADITIVO", "ID_LOTE_ADITIVO_RETIF",
                 "ARQ_XML_ADITIVO", "ARQ_XML_ADITIVO_RETIF",
                 "OBS_INTERNA",     "DATA_RETIFICACAO",
                 "FATURADO",        "DATA_FATURAMENTO",
                 "ENV_REFCLI",      "ID_NF",
                 "ID_EXTERNO",      "VINCULO_EMPRESA",
                 lado.simplificado, lado.operacaoEmpresa};
    v.mascaras.insert(lado.numero, MascaraNrRegistro);
    v.dinheiro = {"VR_TOTAL", lado.valorPagamentos};
    // These are zero-based places in the field order: the parties' names at 3 and 4 and STATUS at
    // 13. The names are the aliases that comPartes adds to the record lookup's select list.
    v.posicoes = {{lado.parte.nomePesquisa, 3}, {lado.contraparte.nomePesquisa, 4}, {"STATUS", 13}};
    // REFERENCIA gets a width of 30 while its caption stays unpadded, since its titulo call gave
    // no size.
    v.larguras.insert("REFERENCIA", 30);
    return v;
}

VestimentaPesquisa vestimentaLadoOperacao(const LadoLote &lado)
{
    VestimentaPesquisa v = comChave(lado);
    v.titulo("ID_OPERACAO", "Cód.Operação ")
        .titulo("ID_NBS", "Código NBS", 16)
        .titulo("ID_PAIS", "Cód.País ")
        .titulo("DATA_INICIO", "Data Início ")
        .titulo("DATA_CONCLUSAO", "Data Conclusão ")
        .titulo("VALOR", "Valor ", 20)
        .titulo("ID_ADITIVO", "Cód.Aditivo")
        .titulo("NR_ADITIVO", "Nº de Registro do Aditivo")
        .titulo("ID_SERVICO", "Código do Serviço", 20)
        .titulo("LOTE_ADITIVO", "Lote Aditivo da Operação", 36)
        .titulo("LOTE_ADITIVO_RETIF", "Lote Retif. Aditivo da Operação", 36);
    // The acquisition's column name on both sides; the sale side's operations have none such.
    v.ocultos = {"MODO_PRESTACAO",
                 "RETIF_ADITIVO",
                 "DH_XML",
                 "DH_XML_RETIF",
                 "DH_XML_ADITIVO",
                 "DH_XML_ADITIVO_RETIF",
                 "OP_ADQ_EMPRESA"};
    // With the NBS mask, a stored "123456789" fills the nine slots and shows as "1.2345.67.89".
    v.mascaras.insert("ID_NBS", MascaraNBS);
    v.dinheiro = {"VALOR"};
    return v;
}

VestimentaPesquisa vestimentaLadoFilho(const LadoLote &lado)
{
    VestimentaPesquisa v = comChave(lado);
    v.ocultos = {"DH_XML", "DH_XML_RETIF", "EXCLUSAO"};
    return v;
}

VestimentaPesquisa vestimentaLadoEnquadramento(const LadoLote &lado)
{
    // Starting from the child dressing keeps the key caption and the hidden batch stamps, then
    // adds the two classification captions.
    VestimentaPesquisa v = vestimentaLadoFilho(lado);
    v.titulo("ID_OPERACAO", "Cód.Operação ").titulo("ID_ENQUADRAMENTO", "Cód.Enquadramento ");
    return v;
}

VestimentaPesquisa vestimentaLadoRetificacao(const LadoLote &lado)
{
    VestimentaPesquisa v = comChave(lado);
    // The rectification dressing has only the key caption and the timestamp caption.
    v.titulo("DH_RETIF", "Data/Hora da Retificação ");
    return v;
}

VestimentaPesquisa vestimentaLadoPagamento(const LadoLote &lado)
{
    VestimentaPesquisa v;
    // The payment's own key and numbers come from the side's payment names; the side's key is
    // among the hidden fields, since a payment row carries it only as a link.
    const QString sigla = lado.siglaPagamento;
    v.titulo(lado.chavePagamento, "Ref. do " + sigla, 20)
        .titulo("DOCUMENTO", "Documento", 30)
        .titulo(lado.dataPagamento, lado.tituloDataPagamento, 20)
        .titulo(lado.numeroPagamento, "Nº Reg. do " + sigla + ' ')
        .titulo(lado.dataRegistroPagamento, "Data Reg. " + sigla)
        .titulo("STATUS", "Status");
    v.ocultos = {lado.chave,
                 "CANCELADO",
                 "DH_XML",
                 "DH_XML_CANCELAMENTO",
                 "ID_LOTE",
                 "ID_LOTE_CANC",
                 "CANC_COBR",
                 "ID_NF",
                 "ID_EXTERNO"};
    // With the registry mask, a stored "0112345678" fills ten slots around the literal slash:
    // "01/12345678".
    v.mascaras.insert(lado.numeroPagamento, MascaraNrRegistro);
    return v;
}
