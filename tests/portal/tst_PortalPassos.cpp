/*
 * Table-driven checks of the portal step helpers, called directly without a browser or portal.
 * They cover which module a flow kind belongs to, how the step table is built and matched against
 * a loaded address, and which logon elements get chosen. They also cover small conversions:
 * progress position, folder and file names, protocol folders, error texts and the page time limit.
 * The time-limit cases write PRAVENTO.INI into a TestePasta folder before reading it.
 */
#include "portal/PortalDialogos.h"
#include "portal/PortalPassos.h"
#include "tests/testsupport/TestePasta.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Logon and application hosts; logon pages match only on L and module pages only on A.
const QString L = QStringLiteral("https://www1c.siscoserv.mdic.gov.br");
const QString A = QStringLiteral("https://www4c.siscoserv.mdic.gov.br");

// ---- module of each flow kind ----

struct CasoModulo
{
    const char *nome;
    int tipo;
    ModuloPortal modulo;
};
class ModuloDoTipo : public testing::TestWithParam<CasoModulo>
{
};
TEST_P(ModuloDoTipo, escolhe)
{
    EXPECT_EQ(moduloDoTipo(GetParam().tipo), GetParam().modulo);
}
// The shown kinds from 1 to 23 map to a module, while 0 and 24 give Nenhum.
INSTANTIATE_TEST_SUITE_P(Casos,
                         ModuloDoTipo,
                         testing::Values(CasoModulo{"consultaRAS", 1, ModuloPortal::Aquisicao},
                                         CasoModulo{"consultaRVS", 2, ModuloPortal::Venda},
                                         CasoModulo{"loteRP", 5, ModuloPortal::Aquisicao},
                                         CasoModulo{"loteRF", 7, ModuloPortal::Venda},
                                         CasoModulo{"rpc", 9, ModuloPortal::Venda},
                                         CasoModulo{"retificaRAS", 14, ModuloPortal::Aquisicao},
                                         CasoModulo{"aditivoRetifRVS", 19, ModuloPortal::Venda},
                                         CasoModulo{"cancelaRP", 22, ModuloPortal::Aquisicao},
                                         CasoModulo{"cancelaRF", 23, ModuloPortal::Venda},
                                         CasoModulo{"semFluxo", 0, ModuloPortal::Nenhum},
                                         CasoModulo{"acimaDoUltimo", 24, ModuloPortal::Nenhum}),
                         [](const auto &i) { return i.param.nome; });

// ---- matching a completed page to a step ----

struct CasoPasso
{
    const char *nome;
    QString endereco;
    int passo;
};
class NumeroPasso : public testing::TestWithParam<CasoPasso>
{
protected:
    // A table with the same page twice: only the first index is ever chosen.
    const QStringList tabela =
        montaTabelaPassos(L,
                          A,
                          ModuloPortal::Aquisicao,
                          {QStringLiteral("/SiscoservAqui/loteInformarVendedorConsultarRAS.do"),
                           QStringLiteral("/SiscoservAqui/submeteLoteSetarVendedor.do"),
                           QStringLiteral("/SiscoservAqui/loteInformarVendedorConsultarRAS.do")});
};
TEST_P(NumeroPasso, encontra)
{
    // numeroPasso answers the address's index in the table, or -1.
    EXPECT_EQ(numeroPasso(GetParam().endereco, tabela), GetParam().passo);
}
// Index 0 is the logon page and 1 the module index, so the listed pages start at 2, and the
// repeated page gives 2, never 4. Matching ignores the case of the whole address but nothing else:
// a trailing slash, a query, another module root or the logon path on A each give -1.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    NumeroPasso,
    testing::Values(
        CasoPasso{"logon", L + "/g33159SCS/jsp/logon.jsp", 0},
        CasoPasso{"indiceDoModulo", A + "/SiscoservAqui/index.do", 1},
        CasoPasso{"outraCaixa", A.toLower() + "/SISCOSERVAQUI/SUBMETELOTESETARVENDEDOR.DO", 3},
        CasoPasso{
            "repetidaDaPrimeiraVez", A + "/SiscoservAqui/loteInformarVendedorConsultarRAS.do", 2},
        CasoPasso{"barraNoFim", A + "/SiscoservAqui/index.do/", -1},
        CasoPasso{"consultaAMais", A + "/SiscoservAqui/index.do?x=1", -1},
        CasoPasso{"outroModulo", A + "/Siscoserv/index.do", -1},
        CasoPasso{"logonNoHostDaAplicacao", A + "/g33159SCS/jsp/logon.jsp", -1},
        CasoPasso{"vazio", QString(), -1}),
    [](const auto &i) { return i.param.nome; });

TEST(TabelaPassos, comecaPeloLogonEPeloIndiceDoModulo)
{
    const QStringList t =
        montaTabelaPassos(L, A, ModuloPortal::Venda, {QStringLiteral("/Siscoserv/rpcIncluir.do")});
    // The table holds uppercased full addresses: the logon page on L, index.do under the module
    // root on A (/Siscoserv for Venda), then each listed page on A.
    EXPECT_EQ(t,
              (QStringList{L.toUpper() + "/G33159SCS/JSP/LOGON.JSP",
                           A.toUpper() + "/SISCOSERV/INDEX.DO",
                           A.toUpper() + "/SISCOSERV/RPCINCLUIR.DO"}));
}

// ---- the logon step's choice of elements ----

ElementoPagina el(const char *tag, const QString &texto = {}, const QString &src = {})
{
    // Sets only tag, src and text; the fields between them stay default.
    return ElementoPagina{QString::fromLatin1(tag), {}, {}, {}, src, texto};
}

struct CasoLogon
{
    const char *nome;
    QList<ElementoPagina> elementos;
    ModuloPortal modulo;
    EscolhaLogon esperado;
};
class EscolhaDoLogon : public testing::TestWithParam<CasoLogon>
{
};
TEST_P(EscolhaDoLogon, escolhe)
{
    // Gets the elements in page order, the module and the logon host, and answers element indexes,
    // with -1 where nothing fits.
    const EscolhaLogon e = escolhaLogon(GetParam().elementos, GetParam().modulo, L);
    EXPECT_EQ(e.opcao, GetParam().esperado.opcao);
    EXPECT_EQ(e.mudanca, GetParam().esperado.mudanca);
    EXPECT_EQ(e.imagem, GetParam().esperado.imagem);
}
const QString Venda = QStringLiteral("SISCOSERV - Módulo Venda");
const QString Aquisicao = QStringLiteral("SISCOSERV - Módulo Aquisição");
const QString Certificado = L + "/g33159SCS/images/certificado.gif";
const QList<ElementoPagina> PaginaLogon = {el("HTML", "x"),
                                           el("FORM", "x"),
                                           el("SELECT", Venda + "\n" + Aquisicao),
                                           el("OPTION", Venda),
                                           el("OPTION", Aquisicao),
                                           el("IMG", {}, L + "/g33159SCS/images/banner.gif"),
                                           el("IMG", {}, Certificado)};
// On PaginaLogon the Aquisição option is element 4 and the Venda option 3, the SELECT is 2 and the
// certificate image 6. The SELECT's own text holds both names but is not chosen, so the text must
// match whole and in the same case. The image must be the full address on L. A DIV can give the
// option too (primeiraDeDuasOpcoes). Here mudanca is a SELECT before the option, and -1 without a
// matched option or when the SELECT comes after it.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    EscolhaDoLogon,
    testing::Values(
        CasoLogon{"aquisicaoDuasAntes", PaginaLogon, ModuloPortal::Aquisicao, {4, 2, 6}},
        CasoLogon{"vendaUmaAntes", PaginaLogon, ModuloPortal::Venda, {3, 2, 6}},
        CasoLogon{"textoComOutraCaixaNaoServe",
                  {el("SELECT"), el("OPTION", Venda.toUpper()), el("IMG", {}, Certificado)},
                  ModuloPortal::Venda,
                  {-1, -1, 2}},
        CasoLogon{
            "imagemRelativaNaoServe",
            {el("SELECT"), el("OPTION", Venda), el("IMG", {}, "/g33159SCS/images/certificado.gif")},
            ModuloPortal::Venda,
            {1, 0, -1}},
        CasoLogon{"imagemDeOutroHostNaoServe",
                  {el("SELECT"),
                   el("OPTION", Venda),
                   el("IMG", {}, A + "/g33159SCS/images/certificado.gif")},
                  ModuloPortal::Venda,
                  {1, 0, -1}},
        CasoLogon{"primeiraDeDuasOpcoes",
                  {el("DIV", Aquisicao), el("SELECT"), el("OPTION", Aquisicao)},
                  ModuloPortal::Aquisicao,
                  {0, -1, -1}},
        CasoLogon{"paginaVazia", {}, ModuloPortal::Aquisicao, {-1, -1, -1}}),
    [](const auto &i) { return i.param.nome; });

// ---- small conversions ----

struct CasoProgresso
{
    const char *nome;
    qint64 progresso, maximo;
    int posicao;
};
class Progresso : public testing::TestWithParam<CasoProgresso>
{
};
TEST_P(Progresso, posiciona)
{
    EXPECT_EQ(posicaoProgresso(GetParam().progresso, GetParam().maximo), GetParam().posicao);
}
// 50 of 200 gives 25, a percentage, and 100 of 100 gives 100; a maximum of 0 or 1, or a progress
// of 0 or less, gives 1.
INSTANTIATE_TEST_SUITE_P(Casos,
                         Progresso,
                         testing::Values(CasoProgresso{"metade", 50, 200, 25},
                                         CasoProgresso{"maximoZero", 5, 0, 1},
                                         CasoProgresso{"maximoUm", 5, 1, 1},
                                         CasoProgresso{"progressoZero", 0, 100, 1},
                                         CasoProgresso{"progressoNegativo", -1, 100, 1},
                                         CasoProgresso{"completo", 100, 100, 100}),
                         [](const auto &i) { return i.param.nome; });

struct CasoTexto
{
    const char *nome;
    QString entrada;
    QString saida;
};
class PastaXTR : public testing::TestWithParam<CasoTexto>
{
};
TEST_P(PastaXTR, tiraUmaBarra)
{
    EXPECT_EQ(pastaXTR(GetParam().entrada), GetParam().saida);
}
// Surrounding spaces are trimmed, then one trailing backslash is removed, so a path ending in two
// backslashes keeps one; an empty path stays empty.
INSTANTIATE_TEST_SUITE_P(Casos,
                         PastaXTR,
                         testing::Values(CasoTexto{"comBarra", "C:\\XTR\\", "C:\\XTR"},
                                         CasoTexto{"semBarra", "C:\\XTR", "C:\\XTR"},
                                         CasoTexto{"duasBarras", " C:\\XTR\\\\ ", "C:\\XTR\\"},
                                         CasoTexto{"vazia", "", ""}),
                         [](const auto &i) { return i.param.nome; });

class NomeRetorno : public testing::TestWithParam<CasoTexto>
{
};
TEST_P(NomeRetorno, terminaEmXml)
{
    EXPECT_EQ(nomeArquivoRetorno(GetParam().entrada), GetParam().saida);
}
// ".xml" is appended unless the name already ends in .xml in any case, so "IR1.txt" becomes
// "IR1.txt.xml" and an empty name becomes just ".xml".
INSTANTIATE_TEST_SUITE_P(Casos,
                         NomeRetorno,
                         testing::Values(CasoTexto{"jaXml", "IR1234567890.xml", "IR1234567890.xml"},
                                         CasoTexto{"xmlOutraCaixa", "IR1.XmL", "IR1.XmL"},
                                         CasoTexto{
                                             "semExtensao", "IR1234567890", "IR1234567890.xml"},
                                         CasoTexto{"outraExtensao", "IR1.txt", "IR1.txt.xml"},
                                         CasoTexto{"vazio", "", ".xml"}),
                         [](const auto &i) { return i.param.nome; });

// A name the engine made up from the address is no proposal; the portal's own name is.
TEST(NomePropostoDownload, soONomeQueOPortalPropos)
{
    struct Caso
    {
        QString sugerido, endereco, proposto;
    };
    // Refused: the last path segment as given, that segment plus .xml, "download" where the path
    // has no segment, and an empty name. "download" under a real path, and names unlike the
    // segment, are kept.
    const QList<Caso> casos = {
        {"gerarRetorno.do", "https://p/SiscoservAqui/gerarRetorno.do?protocolo=IR1", ""},
        {"gerarRetorno.do.xml", "https://p/SiscoservAqui/gerarRetorno.do?protocolo=IR1", ""},
        {"download", "https://p/", ""},
        {"", "https://p/a.do", ""},
        {"IR1.xml", "https://p/SiscoservAqui/gerarRetorno.do?protocolo=IR1", "IR1.xml"},
        {"gerarRetorno.xml", "https://p/SiscoservAqui/gerarRetorno.do", "gerarRetorno.xml"},
        {"C_-x.xml", "https://p/SiscoservAqui/gerarRetorno.do", "C_-x.xml"},
        {"download", "https://p/SiscoservAqui/gerarRetorno.do", "download"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(nomePropostoDownload(c.sugerido, QUrl(c.endereco)), c.proposto)
            << c.sugerido.toStdString() << " " << c.endereco.toStdString();
}

TEST(PastaProtocolo, retornosDoMesmoLadoNaMesmaPasta)
{
    // Kinds 1 and 6 share the RAS folder and 2 and 8 the RVS folder, while kind 3 gets an empty
    // name.
    EXPECT_EQ(pastaProtocolo(1), "Protocolo_RAS");
    EXPECT_EQ(pastaProtocolo(6), "Protocolo_RAS");
    EXPECT_EQ(pastaProtocolo(2), "Protocolo_RVS");
    EXPECT_EQ(pastaProtocolo(8), "Protocolo_RVS");
    EXPECT_EQ(pastaProtocolo(3), QString());
}

TEST(ErroBrowser, linhaComOTipoDoFluxo)
{
    // The message is trimmed of spaces and CR/LF before the "uBrowser (kind) - ERRO: " prefix.
    EXPECT_EQ(linhaErroBrowser(14, QStringLiteral("  falhou \r\n")),
              "uBrowser (14) - ERRO: falhou");
    // The header lines are joined with bare carriage returns, and the trimmed detail follows
    // "ERRO: ".
    EXPECT_EQ(textoErroAutomacao(QStringLiteral(" x ")),
              QStringLiteral("OCORREU UM ERRO NA AUTOMAÇÃO DO PROCESSO\rPor favor entre em contato "
                             "com o suporte técnico\rERRO: x"));
}

struct CasoLimite
{
    const char *nome;
    QByteArray ini;
    int segundos;
};
// TestePasta supplies the folder escreve writes to, which is where limitePaginaSegundos finds
// PRAVENTO.INI.
class LimitePagina : public TestePasta, public testing::WithParamInterface<CasoLimite>
{
};
TEST_P(LimitePagina, leDoIni)
{
    escreve(QStringLiteral("PRAVENTO.INI"), GetParam().ini);
    EXPECT_EQ(limitePaginaSegundos(), GetParam().segundos);
}
// LIMITE under [BROWSER] is read trimmed, so " 30 " gives 30; a missing, non-numeric or zero value
// gives 120 seconds.
INSTANTIATE_TEST_SUITE_P(Casos,
                         LimitePagina,
                         testing::Values(CasoLimite{"dado", "[BROWSER]\r\nLIMITE= 30 \r\n", 30},
                                         CasoLimite{"ausente", "[BROWSER]\r\nTIMER=100\r\n", 120},
                                         CasoLimite{
                                             "naoNumero", "[BROWSER]\r\nLIMITE=abc\r\n", 120},
                                         CasoLimite{"zero", "[BROWSER]\r\nLIMITE=0\r\n", 120}),
                         [](const auto &i) { return i.param.nome; });

} // namespace
