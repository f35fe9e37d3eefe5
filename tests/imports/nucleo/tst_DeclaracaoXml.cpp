/*
 * Tests the reading of a DI file into one result per declaration, and the two parsers it rests on,
 * leDataDi and leValorDi. Per-declaration cases are built from the declaracao_teste fixtures, each
 * wrapped alone in a list and read with or without the acrescimo option; the test then checks the
 * resulting situation, its position and fragments of its message. Whole-file failures are a second
 * table of raw bytes, each of which must throw ErroArquivo instead of returning anything. Two
 * fixed tests cover a hand-formatted file with whitespace, comments and unknown elements, and a
 * list where one bad declaration must not spoil the others.
 */
#include "imports/nucleo/DeclaracaoXml.h"
#include "platform/Erros.h"
#include "tests/imports/nucleo/DeclaracaoTeste.h"
#include "tests/testsupport/Impressao.h"

#include <gtest/gtest.h>

using namespace declaracao_teste;
using S = DeclaracaoLida::Situacao;

namespace {

// One declaration read alone: what it became and, for a failed one, words of its message.
struct CasoDeclaracao
{
    const char *nome;
    QString xml;
    S situacao;
    // Each string must appear somewhere in the message, in any order; an empty list checks only
    // the situation.
    QStringList erro{}; // texts the message holds
    // Passed as the reader's option; false by default, so acrescimo children are skipped unless a
    // case asks for them.
    bool acrescimos = false;
};

// Built once on first call and shared by the parameter range, the name generator and every test
// body, so an index always means the same case.
const QList<CasoDeclaracao> &casosDeclaracao()
{
    static const QList<CasoDeclaracao> lista = {
        {"completa", declaracao(), S::Lida},
        {"semNumero", declaracao({{"numeroDI", fora}}), S::Invalida, {"<numeroDI> não encontrado"}},
        // A blank number passes the declaration over before anything else is looked at.
        {"numeroEmBranco", declaracao({{"numeroDI", "  "}, {"dataRegistro", "x"}}), S::SemNumero},
        {"numeroCurto",
         declaracao({{"numeroDI", "24/0000001-1"}}),
         S::Invalida,
         {"<numeroDI> inválido \"24/0000001-1\""}},
        // A zero collect rejects the declaration unread: its bad date is not an error.
        {"collectZero",
         declaracao({{"freteCollect", "000000000000000"}, {"dataRegistro", "20241340"}}),
         S::SemCollect},
        {"collectSemCasas",
         declaracao({{"freteCollect", "1234,56"}}),
         S::Invalida,
         {"<freteCollect> com valor inválido \"1234,56\""}},
        {"semCollect", declaracao({{"freteCollect", fora}}), S::Invalida, {"<freteCollect>"}},
        {"dataInvalida",
         declaracao({{"dataRegistro", "20240230"}}),
         S::Invalida,
         {"<dataRegistro> com data inválida \"20240230\""}},
        {"dataComBarras",
         declaracao({{"conhecimentoCargaEmbarqueData", "10/02/2024"}}),
         S::Invalida,
         {"<conhecimentoCargaEmbarqueData>"}},
        // Every missing element is named, not just the first.
        {"semChegadaNemPais",
         declaracao({{"cargaDataChegada", fora}, {"cargaPaisProcedenciaCodigo", fora}}),
         S::Invalida,
         {"<cargaDataChegada> não encontrado", "<cargaPaisProcedenciaCodigo> não encontrado"}},
        {"semMoedaNemVia",
         declaracao({{"freteMoedaNegociadaCodigo", fora}, {"viaTransporteCodigo", fora}}),
         S::Invalida,
         {"<freteMoedaNegociadaCodigo>", "<viaTransporteCodigo>"}},
        {"importadorSemNumero",
         declaracao({{"importadorNumero", fora}}),
         S::Invalida,
         {"<importadorNumero> não encontrado"}},
        {"importadorComPontuacao",
         declaracao({{"importadorNumero", "12.345.678/0001-90"}}),
         S::Invalida,
         {"<importadorNumero> inválido"}},
        // The new importer's elements are optional to the reader: the import asks for them.
        {"importadorSemNome", declaracao({{"importadorNome", fora}}), S::Lida},
        {"adicaoSemIncoterm",
         declaracao({}, adicao(fora)),
         S::Invalida,
         {"<adicao> 1: <condicaoVendaIncoterm> não encontrado"}},
        {"opcionaisAusentes",
         declaracao({{"viaTransporteNomeTransportador", fora},
                     {"conhecimentoCargaIdMaster", fora},
                     {"conhecimentoCargaId", fora}},
                    {}),
         S::Lida},
        // An addition's acrescimo is read only when asked for.
        {"capataziaSemValorIgnorada",
         declaracao({}, adicao("FOB", "ACME INC", "249", acrescimo("16", fora, "220"))),
         S::Lida},
        {"capataziaSemValor",
         declaracao({}, adicao("FOB", "ACME INC", "249", acrescimo("16", fora, "220"))),
         S::Invalida,
         {"<adicao> 1, <acrescimo> 1: <valorMoedaNegociada> não encontrado"},
         true},
        {"outroAcrescimoSemValor",
         declaracao({}, adicao("FOB", "ACME INC", "249", acrescimo("17", fora, fora))),
         S::Lida,
         {},
         true},
        {"acrescimoSemCodigo",
         declaracao({},
                    adicao("FOB", "ACME INC", "249", acrescimo(fora, "000000000001000", "220"))),
         S::Invalida,
         {"<codigoAcrescimo> não encontrado"},
         true},
        {"documentoSemCodigo",
         declaracao({},
                    "<documentoInstrucaoDespacho><numeroDocumentoDespacho>1"
                    "</numeroDocumentoDespacho></documentoInstrucaoDespacho>"),
         S::Invalida,
         {"<documentoInstrucaoDespacho> 1: <codigoTipoDocumentoDespacho> não encontrado"}},
        {"valorComElementos",
         declaracao({{"numeroDI", "<parte>2400000011</parte>"}}),
         S::Invalida,
         {"<numeroDI> contém outros elementos"}},
    };
    return lista;
}

// The parameter is only an index into casosDeclaracao(); the fixture adds nothing of its own.
class LeDeclaracao : public testing::TestWithParam<int>
{
};

TEST_P(LeDeclaracao, daOValorOuUmErroQueNomeiaOElemento)
{
    const CasoDeclaracao &c = casosDeclaracao().at(GetParam());
    // The case's declaration is wrapped alone in a ListaDeclaracoes, and c.acrescimos becomes the
    // one reading option.
    const QList<DeclaracaoLida> r = leDeclaracoes(lista({c.xml}), {c.acrescimos});
    ASSERT_EQ(r.size(), 1);
    // Streaming the message makes an unexpected situation show why the reader decided it.
    EXPECT_EQ(r.at(0).situacao, c.situacao) << r.at(0).erro.toStdString();
    // Position counts the list's children from 1, so a lone declaration is always 1.
    EXPECT_EQ(r.at(0).posicao, 1);
    for (const QString &t : c.erro)
        EXPECT_TRUE(r.at(0).erro.contains(t))
            << r.at(0).erro.toStdString() << " / " << t.toStdString();
    // Lida, SemNumero and SemCollect all pass a declaration over without error text; only Invalida
    // carries one.
    if (c.situacao != S::Invalida) {
        EXPECT_TRUE(r.at(0).erro.isEmpty());
    }
}

// Range(0, size) yields one test per case, and the lambda names each after its nome so a failure
// points to the case.
INSTANTIATE_TEST_SUITE_P(Xml,
                         LeDeclaracao,
                         testing::Range(0, int(casosDeclaracao().size())),
                         [](const testing::TestParamInfo<int> &i) {
                             return std::string(casosDeclaracao().at(i.param).nome);
                         });

// The values of a complete declaration, written with the indentation and line breaks of a
// formatted file: whitespace is neither a declaration, nor an addition, nor part of a value.
TEST(LeDeclaracoes, leOsValoresDeUmArquivoFormatado)
{
    // Carries an XML comment, values padded with spaces and line breaks, an escaped ampersand,
    // text in the declared ISO-8859-1 encoding, an unknown nested element, and a second addition
    // holding only its incoterm.
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<ListaDeclaracoes>\n"
        "  <!-- uma declaração -->\n"
        "  <declaracao>\n"
        "    <numeroDI>\n      2400000011\n    </numeroDI>\n"
        "    <freteCollect> 000000000123456 </freteCollect>\n"
        "    <dataRegistro>20240301</dataRegistro>\n"
        "    <importadorNumero>12345678000190</importadorNumero>\n"
        "    <importadorNome>A\xc7\xc3O LTDA</importadorNome>\n"
        "    <freteMoedaNegociadaCodigo>220</freteMoedaNegociadaCodigo>\n"
        "    <documentoInstrucaoDespacho>\n"
        "      <codigoTipoDocumentoDespacho>28</codigoTipoDocumentoDespacho>\n"
        "    </documentoInstrucaoDespacho>\n"
        "    <adicao>\n"
        "      <condicaoVendaIncoterm> EXW </condicaoVendaIncoterm>\n"
        "      <fornecedorNome>ACME &amp; SONS</fornecedorNome>\n"
        "      <paisAquisicaoMercadoriaCodigo>249</paisAquisicaoMercadoriaCodigo>\n"
        "      <acrescimo>\n"
        "        <codigoAcrescimo>16</codigoAcrescimo>\n"
        "        <valorMoedaNegociada>000000000050000</valorMoedaNegociada>\n"
        "        <moedaNegociadaCodigo>978</moedaNegociadaCodigo>\n"
        "      </acrescimo>\n"
        "      <acrescimo><codigoAcrescimo>17</codigoAcrescimo></acrescimo>\n"
        "    </adicao>\n"
        "    <adicao><condicaoVendaIncoterm>CIF</condicaoVendaIncoterm></adicao>\n"
        "    <viaTransporteCodigo>04</viaTransporteCodigo>\n"
        "    <viaTransporteNomeTransportador>LINE</viaTransporteNomeTransportador>\n"
        "    <viaTransportePaisTransportadorCodigo>160</viaTransportePaisTransportadorCodigo>\n"
        "    <conhecimentoCargaIdMaster>M1</conhecimentoCargaIdMaster>\n"
        "    <conhecimentoCargaEmbarqueData>20240210</conhecimentoCargaEmbarqueData>\n"
        "    <cargaDataChegada>20240225</cargaDataChegada>\n"
        "    <cargaPaisProcedenciaCodigo>160</cargaPaisProcedenciaCodigo>\n"
        "    <outroElemento><a>1</a></outroElemento>\n"
        "  </declaracao>\n"
        "</ListaDeclaracoes>\n";
    // The true option makes the two acrescimo elements part of the result.
    const QList<DeclaracaoLida> r = leDeclaracoes(xml, {true});
    ASSERT_EQ(r.size(), 1);
    ASSERT_EQ(r.at(0).situacao, S::Lida) << r.at(0).erro.toStdString();
    const Declaracao &d = r.at(0).declaracao;
    EXPECT_EQ(d.numeroDI, "2400000011");
    // The padded 15-digit text is trimmed, then read as 123456.
    EXPECT_EQ(d.freteCollect, 123456);
    EXPECT_EQ(d.dataRegistro, QDate(2024, 3, 1));
    EXPECT_EQ(d.importador.numero, "12345678000190");
    // The expected value shows the non-ASCII bytes are decoded by the encoding the XML declaration
    // names.
    EXPECT_EQ(d.importador.nome.value_or("?"), QStringLiteral("AÇÃO LTDA"));
    EXPECT_FALSE(d.importador.cep.has_value());
    // Every address element is absent here, so all six are reported, in this order.
    EXPECT_EQ(d.importador.faltantes(),
              QStringList({"importadorEnderecoLogradouro",
                           "importadorEnderecoNumero",
                           "importadorEnderecoBairro",
                           "importadorEnderecoMunicipio",
                           "importadorEnderecoUf",
                           "importadorEnderecoCep"}));
    EXPECT_EQ(d.moedaFrete, "220");
    // One entry per documentoInstrucaoDespacho, holding its codigoTipoDocumentoDespacho.
    EXPECT_EQ(d.documentosDespacho, QStringList({"28"}));
    // The second addition lacks supplier and country yet still yields a Lida declaration.
    ASSERT_EQ(d.adicoes.size(), 2);
    EXPECT_EQ(d.adicoes.at(0).incoterm, "EXW");
    // The &amp; entity is decoded in the value.
    EXPECT_EQ(d.adicoes.at(0).fornecedorNome, "ACME & SONS");
    EXPECT_EQ(d.adicoes.at(0).paisAquisicao, "249");
    ASSERT_EQ(d.adicoes.at(0).acrescimos.size(), 2);
    EXPECT_EQ(d.adicoes.at(0).acrescimos.at(0).codigo, "16");
    // "000000000050000" is read as 50000; -1 would mean no value.
    EXPECT_EQ(d.adicoes.at(0).acrescimos.at(0).valor.value_or(-1), 50000);
    EXPECT_EQ(d.adicoes.at(0).acrescimos.at(0).moeda, "978");
    EXPECT_EQ(d.adicoes.at(0).acrescimos.at(1).codigo, "17");
    // Code 17 with no value is accepted, while code 16 without one makes capataziaSemValor
    // invalid.
    EXPECT_FALSE(d.adicoes.at(0).acrescimos.at(1).valor.has_value());
    EXPECT_EQ(d.adicoes.at(1).incoterm, "CIF");
    EXPECT_EQ(d.viaTransporte, "04");
    EXPECT_EQ(d.transportadorNome, "LINE");
    EXPECT_EQ(d.transportadorPais, "160");
    EXPECT_EQ(d.master, "M1");
    // conhecimentoCargaId is absent and is read as an empty string, not as an error.
    EXPECT_EQ(d.house, "");
    EXPECT_EQ(d.embarque, QDate(2024, 2, 10));
    EXPECT_EQ(d.chegada, QDate(2024, 2, 25));
    EXPECT_EQ(d.paisProcedencia, "160");
}

// A malformed declaration fails alone; whatever its name, each child of the list is one.
TEST(LeDeclaracoes, umaDeclaracaoMalFormadaFalhaSozinha)
{
    // The third declaration's tags become <DI> and </DI> through the replace, which matches both
    // the opening and the closing tag.
    const QList<DeclaracaoLida> r = leDeclaracoes(
        lista({declaracao({{"numeroDI", "2400000001"}}),
               declaracao({{"numeroDI", "2400000002"}, {"cargaDataChegada", "2024022"}}),
               declaracao({{"numeroDI", "2400000003"}}).replace("declaracao>", "DI>")}));
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r.at(0).situacao, S::Lida);
    EXPECT_EQ(r.at(1).situacao, S::Invalida);
    // The number is reported even for an invalid declaration, beside its 1-based position.
    EXPECT_EQ(r.at(1).numeroDI, "2400000002");
    EXPECT_EQ(r.at(1).posicao, 2);
    EXPECT_TRUE(r.at(1).erro.contains("<cargaDataChegada>"));
    // Renamed or not, the third child is read as a declaration.
    EXPECT_EQ(r.at(2).situacao, S::Lida);
    EXPECT_EQ(r.at(2).declaracao.numeroDI, "2400000003");
    // An empty list gives no declarations and no exception, unlike the empty byte array of the
    // "vazio" case, which throws.
    EXPECT_TRUE(leDeclaracoes(lista({})).isEmpty());
}

// Files that cannot be read at all: ErroArquivo with words that say why, never a value.
struct CasoArquivo
{
    const char *nome;
    QByteArray xml;
    // A fragment that ErroArquivo::texto() must contain.
    QString erro;
};

// Wraps n copies of an element in the root; muitas("<d/>", 2) gives
// "<ListaDeclaracoes><d/><d/></ListaDeclaracoes>".
QByteArray muitas(const QByteArray &elemento, int n)
{
    return "<ListaDeclaracoes>" + elemento.repeated(n) + "</ListaDeclaracoes>";
}

const QList<CasoArquivo> &casosArquivo()
{
    // The first three cases each declare a DOCTYPE (an internal entity pointing outside, an
    // external DTD and entities built from entities); all are refused for the DOCTYPE itself. The
    // size cases each go one past a limit: one byte over TamanhoMaximoXmlDi, 10001 declarations,
    // one attribute over AtributosMaximosXmlDi, and 500001 elements. "cortado" drops the last 10
    // characters, cutting the closing tags.
    static const QList<CasoArquivo> casos = {
        {"dtdComEntidadeExterna",
         "<?xml version=\"1.0\"?><!DOCTYPE ListaDeclaracoes [<!ENTITY x SYSTEM "
         "\"file:///etc/passwd\">]><ListaDeclaracoes><d><numeroDI>&x;</numeroDI></d>"
         "</ListaDeclaracoes>",
         "DOCTYPE"},
        {"dtdExterno",
         "<!DOCTYPE ListaDeclaracoes SYSTEM \"http://127.0.0.1:1/di.dtd\"><ListaDeclaracoes/>",
         "DOCTYPE"},
        {"entidadesEmCadeia",
         "<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
         "<ListaDeclaracoes><d><numeroDI>&b;</numeroDI></d></ListaDeclaracoes>",
         "DOCTYPE"},
        {"entidadeNaoDeclarada",
         "<ListaDeclaracoes><d><numeroDI>&x;</numeroDI></d></ListaDeclaracoes>",
         "Entity 'x' not declared"},
        {"outraRaiz", "<Declaracoes><d/></Declaracoes>", "<Declaracoes>"},
        {"vazio", "", "vazio"},
        {"soEspacos", "  \n ", "vazio"},
        {"cortado", lista({declaracao()}).chopped(10), "não está bem formado"},
        {"pagina", "<html><body>Erro 500</body></html>", "<html>, e não <ListaDeclaracoes>"},
        {"naoXml", "Erro 500 - servi\xc3\xa7o indispon\xc3\xadvel", "não está bem formado"},
        {"grandeDemais", QByteArray(TamanhoMaximoXmlDi + 1, ' '), "limite"},
        {"declaracoesDemais", muitas("<d/>", 10001), "mais de 10000 declarações"},
        {"atributosDemais",
         muitas("<d" + QByteArray(" a='x=y'").repeated(AtributosMaximosXmlDi + 1) + "/>", 1),
         "mais de 32 atributos (linha 1)"},
        {"elementosDemais",
         muitas("<d>" + QByteArray("<adicao/>").repeated(500001) + "</d>", 1),
         "mais de 500000 elementos"},
    };
    return casos;
}

class LeArquivo : public testing::TestWithParam<int>
{
};

TEST_P(LeArquivo, recusaOArquivoInteiroComUmaMensagemClara)
{
    const CasoArquivo &c = casosArquivo().at(GetParam());
    try {
        // Any return is a failure. Only ErroArquivo is caught, so any other exception escapes and
        // fails the test through gtest.
        const auto r = leDeclaracoes(c.xml);
        ADD_FAILURE() << "read " << r.size() << " declarations";
    } catch (const ErroArquivo &e) {
        EXPECT_TRUE(e.texto().contains(c.erro)) << e.texto().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Xml,
                         LeArquivo,
                         testing::Range(0, int(casosArquivo().size())),
                         [](const testing::TestParamInfo<int> &i) {
                             return std::string(casosArquivo().at(i.param).nome);
                         });

TEST(LeDeclaracoes, formasDeDataEDeValor)
{
    // Dates are exactly yyyyMMdd: 20230229 does not exist, seven digits or dashes are refused, and
    // 00000101 names year 0, which QDate does not have.
    const QList<QPair<QString, QDate>> datas = {{"20240229", QDate(2024, 2, 29)},
                                                {"20230229", {}},
                                                {"2024021", {}},
                                                {"2024-2-1", {}},
                                                {"00000101", {}},
                                                {"", {}}};
    for (const auto &[t, d] : datas)
        EXPECT_EQ(leDataDi(t), d) << t.toStdString();
    // Values must be exactly 15 digits: 14 or 16 digits, a sign or a comma give no value, while
    // 999999999999999 still fits in qint64.
    const QList<QPair<QString, std::optional<qint64>>> valores = {
        {"000000000000001", 1},
        {"999999999999999", 999999999999999},
        {"00000000000001", std::nullopt},
        {"0000000000000001", std::nullopt},
        {"-00000000000001", std::nullopt},
        {"00000000000,001", std::nullopt}};
    for (const auto &[t, v] : valores)
        EXPECT_EQ(leValorDi(t), v) << t.toStdString();
}

} // namespace
