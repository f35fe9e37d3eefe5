#include "batches/nucleo/RetornoArquivo.h"
#include "platform/Erros.h"

#include <gtest/gtest.h>

namespace {

QByteArray entrada(const QByteArray &campos)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retornoLote><arquivo>" + campos +
           "</arquivo></retornoLote>";
}

TEST(RetornoArquivo, leCamposDeCadaEntradaSemLigarParaCaixa)
{
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- resposta do registro -->\n"
        "<RETORNOLOTE>\n"
        " <Arquivo>\n"
        "  <NOMEARQUIVOXML> RAS0001.xml </NOMEARQUIVOXML>\n"
        "  <numeroRas>12/34567890</numeroRas>\n"
        "  <dataGeracaoProtocolo>2015-03-27T14:05:00</dataGeracaoProtocolo>\n"
        "  <status> PS </status>\n"
        "  <outroCampo><qualquer>x</qualquer></outroCampo>\n"
        " </Arquivo>\n"
        " <arquivo>\n"
        "  <nomeArquivoXML>RP1R1.xml</nomeArquivoXML>\n"
        "  <idPagamento>123.456.789-012</idPagamento><numeroRF/><numeroRVS></numeroRVS>\n"
        "  <dataGeracaoProtocolo>2015-03-27</dataGeracaoProtocolo>\n"
        "  <status>FA</status>\n"
        "  <erroLote><codigoErro>123</codigoErro>\n"
        "   <detalhamentoErro><itemErro> a </itemErro><itemErro>b &amp; c</itemErro>"
        "</detalhamentoErro></erroLote>\n"
        "  <erroLote><codigoErro>9</codigoErro></erroLote>\n"
        " </arquivo>\n"
        "</RETORNOLOTE>\n";
    const QList<RegistroRetorno> r = leRetorno(xml);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].nomeArquivo, QStringLiteral("RAS0001.xml"));
    EXPECT_EQ(r[0].numeroRAS, QStringLiteral("1234567890"));
    EXPECT_EQ(r[0].dataGeracao, QDate(2015, 3, 27));
    EXPECT_EQ(r[0].status, QStringLiteral("PS"));
    EXPECT_TRUE(r[0].erros.isEmpty());
    EXPECT_EQ(textoErroLote(r[0]), QString());
    EXPECT_EQ(r[1].idPagamento, QStringLiteral("123456789012"));
    EXPECT_EQ(r[1].numeroRF, QString());
    ASSERT_EQ(r[1].erros.size(), 2);
    // Only the first error goes into the record's text.
    EXPECT_EQ(textoErroLote(r[1]), QStringLiteral("123 - a b & c"));
}

TEST(RetornoArquivo, erroSemItensPerdeOBrancoFinal)
{
    RegistroRetorno r;
    r.erros = {ErroRetorno{QStringLiteral("77"), {}}};
    EXPECT_EQ(textoErroLote(r), QStringLiteral("77 -"));
}

TEST(RetornoArquivo, textosLongosSaoCortadosNaLarguraDaColuna)
{
    const QByteArray longo(5000, 'x');
    const QList<RegistroRetorno> r = leRetorno(
        entrada("<nomeArquivoXML>a.xml</nomeArquivoXML><status>FA</status><erroLote><codigoErro>" +
                longo + "</codigoErro></erroLote>"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].erros[0].codigo.size(), LarguraTextoRetorno);
}

TEST(RetornoArquivo, escritoELidoDevolveAsMesmasEntradas)
{
    RegistroRetorno a;
    a.nomeArquivo = QStringLiteral("RVS<1>&.xml");
    a.numeroRVS = QStringLiteral("0123456789");
    a.dataGeracao = QDate(2026, 12, 11);
    a.status = QStringLiteral("PR");
    RegistroRetorno b;
    b.nomeArquivo = QStringLiteral("RF1V1.xml");
    b.status = QStringLiteral("EX");
    b.erros = {ErroRetorno{QStringLiteral("5"), {QStringLiteral("um"), QStringLiteral("dois")}}};
    const QList<RegistroRetorno> lidos = leRetorno(escreveRetorno({a, b}));
    ASSERT_EQ(lidos.size(), 2);
    EXPECT_EQ(lidos[0].nomeArquivo, a.nomeArquivo);
    EXPECT_EQ(lidos[0].numeroRVS, a.numeroRVS);
    EXPECT_EQ(lidos[0].dataGeracao, a.dataGeracao);
    EXPECT_EQ(lidos[1].dataGeracao, QDate());
    EXPECT_EQ(textoErroLote(lidos[1]), QStringLiteral("5 - um dois"));
}

struct CasoData
{
    const char *nome;
    const char *texto;
    QDate data;
};

class DataRetorno : public testing::TestWithParam<CasoData>
{
};

TEST_P(DataRetorno, montaADataPelosNumeros)
{
    EXPECT_EQ(dataRetorno(QString::fromLatin1(GetParam().texto)), GetParam().data);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    DataRetorno,
    testing::Values(CasoData{"soData", "2015-03-27", QDate(2015, 3, 27)},
                    CasoData{"comHora", "2015-03-27T23:59:59", QDate(2015, 3, 27)},
                    CasoData{"comFuso", "2015-03-27-03:00", QDate(2015, 3, 27)},
                    CasoData{"bissexto", "2016-02-29", QDate(2016, 2, 29)},
                    CasoData{"naoBissexto", "2015-02-29", QDate()},
                    CasoData{"mes13", "2015-13-01", QDate()},
                    CasoData{"dia0", "2015-03-00", QDate()},
                    CasoData{"ordemBrasileira", "27/03/2015", QDate()},
                    CasoData{"semZeros", "2015-3-27", QDate()},
                    CasoData{"letras", "2015-O3-27", QDate()},
                    CasoData{"sinal", "+015-03-27", QDate()},
                    CasoData{"digitoAposODia", "2015-03-271", QDate()},
                    CasoData{"curta", "2015-03", QDate()}),
    [](const auto &i) { return std::string(i.param.nome); });

struct CasoRecusa
{
    const char *nome;
    QByteArray xml;
    const char *trecho; // part of the error text
};

class RetornoRecusado : public testing::TestWithParam<CasoRecusa>
{
};

TEST_P(RetornoRecusado, recusaComOMotivo)
{
    try {
        leRetorno(GetParam().xml);
        FAIL() << "accepted";
    } catch (const ErroArquivo &e) {
        EXPECT_TRUE(e.texto().contains(QString::fromUtf8(GetParam().trecho), Qt::CaseInsensitive))
            << e.texto().toStdString();
    }
}

const QByteArray valido = "<nomeArquivoXML>a.xml</nomeArquivoXML><status>PS</status>";

INSTANTIATE_TEST_SUITE_P(
    Casos,
    RetornoRecusado,
    testing::Values(
        CasoRecusa{"dtdInterna",
                   "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x\">]><r><a>" + valido +
                       "</a></r>",
                   "DTD"},
        CasoRecusa{"entidadeExterna",
                   "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r><a>" +
                       valido + "</a></r>",
                   "DTD"},
        CasoRecusa{"entidadeNaoDeclarada",
                   entrada("<nomeArquivoXML>&e;</nomeArquivoXML><status>PS</status>"),
                   "e"},
        CasoRecusa{"dataInvalida",
                   entrada(valido + "<dataGeracaoProtocolo>2015-02-30</dataGeracaoProtocolo>"),
                   "DATAGERACAOPROTOCOLO"},
        CasoRecusa{"dataBrasileira",
                   entrada(valido + "<dataGeracaoProtocolo>27/03/2015</dataGeracaoProtocolo>"),
                   "DATAGERACAOPROTOCOLO"},
        CasoRecusa{"numeroComLetra", entrada(valido + "<numeroRAS>12A</numeroRAS>"), "NUMERORAS"},
        CasoRecusa{
            "numeroComBranco", entrada(valido + "<numeroRVS>12 34</numeroRVS>"), "NUMERORVS"},
        CasoRecusa{
            "numeroLongo", entrada(valido + "<numeroRAS>12345678901</numeroRAS>"), "10 dígitos"},
        CasoRecusa{"pagamentoLongo",
                   entrada(valido + "<idPagamento>1234567890123</idPagamento>"),
                   "IDPAGAMENTO"},
        CasoRecusa{"statusDesconhecido",
                   entrada("<nomeArquivoXML>a.xml</nomeArquivoXML><status>OK</status>"),
                   "STATUS"},
        CasoRecusa{"semStatus", entrada("<nomeArquivoXML>a.xml</nomeArquivoXML>"), "sem STATUS"},
        CasoRecusa{"semNome", entrada("<status>PS</status>"), "sem NOMEARQUIVOXML"},
        CasoRecusa{"elementoNoCampo",
                   entrada(valido + "<numeroRAS><b>1</b></numeroRAS>"),
                   "dentro de NUMERORAS"},
        CasoRecusa{"malFormado", "<r><a>" + valido + "</r>", "linha"},
        CasoRecusa{"vazio", "", "linha"},
        CasoRecusa{"segundaRaiz", "<r/><s/>", "linha"}),
    [](const auto &i) { return std::string(i.param.nome); });

} // namespace
