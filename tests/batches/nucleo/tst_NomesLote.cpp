/*
 * Checks how a batch kind, a key or party name and a moment become XML and ZIP file names, which
 * folder batch files go to, and the kinds table itself. Each name case looks up its kind with
 * definicaoArquivo and compares the result with a fixed name built on one moment. A sweep over
 * tiposArquivo with an overlong key shows that no kind passes 32 characters. The folder cases
 * rewrite PRAVENTO.INI one after another and read both sides back each time, and the table test
 * probes every table and column a kind names with an empty query.
 */
#include "base/dados/uDM.h"
#include "batches/nucleo/NomesLote.h"
#include "platform/PastaPrograma.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// Fixed moment behind every expected name: its date and time give the stamp 11122026031542 (day,
// month, year, then hour, minute, second), and XML names add the milliseconds after it.
const QDateTime Momento(QDate(2026, 12, 11), QTime(3, 15, 42, 7));

// Keeps Momento's date and time and changes only the milliseconds, so 7 becomes "07" in the name
// while 250 stays "250".
QDateTime comMilissegundos(int ms)
{
    return QDateTime(Momento.date(), QTime(3, 15, 42, ms));
}

// ---------------------------------------------------------------------------------------------
// XML names: prefix, key part (cut, then letters and digits only), stamp, milliseconds with at
// least two digits; a name that would pass 32 characters gives up the key's right end.

struct CasoXml
{
    // Instance suffix for the naming lambda, so it must be unique and hold only letters, digits or
    // underscores, as googletest requires.
    const char *nome;
    TipoArquivo tipo;
    // Key as stored, before it is cut to ten characters and stripped to letters and digits.
    QString chave;
    int ms;
    // For the first case, RAS + RAS000123 + 11122026031542 + 07 + .xml is 3 + 9 + 14 + 2 + 4 = 32
    // characters.
    QString esperado;
};

class NomeXml : public testing::TestWithParam<CasoXml>
{
};

// The ceiling is checked apart from the exact name, so a wrong expectation cannot let an overlong
// name through.
TEST_P(NomeXml, segueARegraDoTipo)
{
    const CasoXml &c = GetParam();
    const QString nome = nomeArquivoXml(definicaoArquivo(c.tipo), c.chave, comMilissegundos(c.ms));
    EXPECT_EQ(nome, c.esperado);
    EXPECT_LE(nome.size(), 32);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    NomeXml,
    testing::Values(
        // The example of the rule: "RAS000123/" loses its "/".
        CasoXml{"exemploRAS",
                TipoArquivo::RegistroRAS,
                "RAS000123/14",
                7,
                "RASRAS0001231112202603154207.xml"},
        CasoXml{
            "milissegundoUmDigito", TipoArquivo::RegistroRAS, "R1", 5, "RASR11112202603154205.xml"},
        CasoXml{"milissegundoZero", TipoArquivo::RegistroRAS, "R1", 0, "RASR11112202603154200.xml"},
        CasoXml{"milissegundoTresDigitos",
                TipoArquivo::RegistroRAS,
                "R1",
                250,
                "RASR111122026031542250.xml"},
        // Three digits of milliseconds would make it 33: the key gives up its last character.
        CasoXml{"limiteCortaAChave",
                TipoArquivo::RegistroRAS,
                "RAS000123/14",
                250,
                "RASRAS0001211122026031542250.xml"},
        CasoXml{"retificacaoSeisDaChave",
                TipoArquivo::RetificacaoRAS,
                "RAS000123/14",
                7,
                "RASRETRAS0001112202603154207.xml"},
        CasoXml{"retificacaoRVS",
                TipoArquivo::RetificacaoRVS,
                "RVS000077/26",
                7,
                "RVSRETRVS0001112202603154207.xml"},
        CasoXml{"aditivoRAS",
                TipoArquivo::AditivoRAS,
                "RAS000123/14",
                7,
                "RASADTRAS0001112202603154207.xml"},
        // Eight characters of the key ("RVS00007") do not fit: six are left.
        CasoXml{"aditivoRVSNoLimite",
                TipoArquivo::AditivoRVS,
                "RVS000077/26",
                7,
                "RVSADTRVS0001112202603154207.xml"},
        // Operation and record, whole, then cut to what fits.
        CasoXml{"retifAditivo",
                TipoArquivo::RetifAditivoRAS,
                "3RAS000123/14",
                7,
                "RASADTRT3RAS1112202603154207.xml"},
        CasoXml{"retifAditivoRVS",
                TipoArquivo::RetifAditivoRVS,
                "3V1",
                7,
                "RVSADTRT3V11112202603154207.xml"},
        CasoXml{"pagamento", TipoArquivo::RegistroRP, "2R1", 7, "RP2R11112202603154207.xml"},
        CasoXml{"pagamentoLongo",
                TipoArquivo::RegistroRP,
                "12RAS000123/14",
                7,
                "RP12RAS000121112202603154207.xml"},
        CasoXml{"cancelamentoRP",
                TipoArquivo::CancelamentoRP,
                "2R1",
                7,
                "RPCAN2R11112202603154207.xml"},
        CasoXml{
            "retificacaoRP", TipoArquivo::RetificacaoRP, "2R1", 7, "RPRET2R11112202603154207.xml"},
        CasoXml{"faturamento", TipoArquivo::RegistroRF, "F1V1", 7, "RFF1V11112202603154207.xml"},
        CasoXml{"cancelamentoRF",
                TipoArquivo::CancelamentoRF,
                "F1V1",
                7,
                "RFCANF1V11112202603154207.xml"},
        CasoXml{"retificacaoRF",
                TipoArquivo::RetificacaoRF,
                "F1V1",
                7,
                "RFRETF1V11112202603154207.xml"},
        CasoXml{
            "registroRVS", TipoArquivo::RegistroRVS, "RVS1/26", 7, "RVSRVS1261112202603154207.xml"},
        CasoXml{"acentos", TipoArquivo::RegistroRVS, "São-Ç1", 7, "RVSSaoC11112202603154207.xml"},
        // Cut to ten first (blanks trimmed before), then every character a file name
        // cannot hold, or the registry does not accept, is removed.
        CasoXml{"caracteresIlegais",
                TipoArquivo::RegistroRAS,
                "  A*B?C<D>|:\"\\E  ",
                7,
                "RASABCD1112202603154207.xml"},
        CasoXml{"pontuacao",
                TipoArquivo::RegistroRAS,
                "R-1.2,3_(4)[5]",
                7,
                "RASR12341112202603154207.xml"},
        CasoXml{"chaveVazia", TipoArquivo::RegistroRAS, "//", 7, "RAS1112202603154207.xml"}),
    [](const auto &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------------------------------------
// ZIP names: prefix as written, up to 9 or 10 characters of the blank-free party name cleaned
// afterwards, the stamp of the group's first row.

struct CasoZip
{
    const char *nome;
    TipoArquivo tipo;
    // The cleaned part takes caracteresParte characters: 9 for a ZIP prefix of four or more
    // characters, 10 otherwise, so RPCAN with MY_PARTY LTDA keeps MYPARTYL.
    QString parte;
    // Prefix, party part and a stamp without milliseconds: RAS + ACMEDOBRAS + 11122026031542 +
    // .zip is 31 characters.
    QString esperado;
};

class NomeZip : public testing::TestWithParam<CasoZip>
{
};

// Momento is used as is, because the ZIP stamp stops at seconds.
TEST_P(NomeZip, segueARegraDoTipo)
{
    const CasoZip &c = GetParam();
    const QString nome = nomeArquivoZip(definicaoArquivo(c.tipo), c.parte, Momento);
    EXPECT_EQ(nome, c.esperado);
    EXPECT_LE(nome.size(), 32);
}

// In the last case, eleven ligatures are cut to ten, decompose into twenty letters and are held to
// ten again, giving fififififi.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    NomeZip,
    testing::Values(
        CasoZip{"exemplo",
                TipoArquivo::RegistroRAS,
                "ACME DO BRASIL S.A.",
                "RASACMEDOBRAS11122026031542.zip"},
        // Blanks out (A.B.C.COMERCIO), ten characters (A.B.C.COME), points out.
        CasoZip{"pontosDepoisDoCorte",
                TipoArquivo::RegistroRAS,
                "A.B.C. COMERCIO",
                "RASABCCOME11122026031542.zip"},
        CasoZip{"nomeCurto", TipoArquivo::RetificacaoRAS, " BETA ", "RARBETA11122026031542.zip"},
        CasoZip{"cancelamentoRPSoLetrasEDigitos",
                TipoArquivo::CancelamentoRP,
                "MY_PARTY LTDA",
                "RPCANMYPARTYL11122026031542.zip"},
        CasoZip{"cancelamentoRF",
                TipoArquivo::CancelamentoRF,
                "VENDAS EXTERIOR SA",
                "RFCANVENDASEXT11122026031542.zip"},
        CasoZip{"cancelamentoRFNomeCurto",
                TipoArquivo::CancelamentoRF,
                " BETA ",
                "RFCANBETA11122026031542.zip"},
        CasoZip{"retifAditivoRVSNove",
                TipoArquivo::RetifAditivoRVS,
                "São João Ltda",
                "RVRDSaoJoaoLt11122026031542.zip"},
        CasoZip{
            "aditivoRAS", TipoArquivo::AditivoRAS, "ÁGUA & CIA", "RADAGUACIA11122026031542.zip"},
        CasoZip{
            "retifAditivoRAS", TipoArquivo::RetifAditivoRAS, "ACME", "RRDACME11122026031542.zip"},
        CasoZip{"aditivoRVS", TipoArquivo::AditivoRVS, "ACME", "RVDACME11122026031542.zip"},
        CasoZip{"retificacaoRVS", TipoArquivo::RetificacaoRVS, "ACME", "RVRACME11122026031542.zip"},
        CasoZip{"registroRVS", TipoArquivo::RegistroRVS, "ACME", "RVSACME11122026031542.zip"},
        CasoZip{"pagamento", TipoArquivo::RegistroRP, "ACME", "RPACME11122026031542.zip"},
        CasoZip{"retificacaoRP", TipoArquivo::RetificacaoRP, "ACME", "RPRACME11122026031542.zip"},
        CasoZip{"faturamento", TipoArquivo::RegistroRF, "ACME", "RFACME11122026031542.zip"},
        CasoZip{"retificacaoRF", TipoArquivo::RetificacaoRF, "ACME", "RFRACME11122026031542.zip"},
        CasoZip{"soPontuacao", TipoArquivo::RegistroRAS, "- / -", "RAS11122026031542.zip"},
        // A compatibility letter decomposes into two; the part still holds ten at most.
        CasoZip{"decomposicaoNaoPassaDoCorte",
                TipoArquivo::RegistroRAS,
                "ﬁﬁﬁﬁﬁﬁﬁﬁﬁﬁﬁ",
                "RASfififififi11122026031542.zip"}),
    [](const auto &i) { return std::string(i.param.nome); });

// A 36-character key leaves each XML name at exactly 32 characters. The name begins with the
// kind's prefix and the key's first letter and ends with the whole stamp including 999, so only
// the key is shortened. The ZIP part is just the key's left caracteresParte characters, since they
// are already letters and digits.
TEST(NomesLote, nenhumNomePassaDe32)
{
    const QString longo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    for (const DefinicaoArquivo &d : tiposArquivo()) {
        const QString xml = nomeArquivoXml(d, longo, comMilissegundos(999));
        const QString zip = nomeArquivoZip(d, longo, Momento);
        EXPECT_EQ(xml.size(), 32) << xml.toStdString();
        EXPECT_TRUE(xml.startsWith(d.prefixoXml + QLatin1Char('A'))) << xml.toStdString();
        EXPECT_TRUE(xml.endsWith(QLatin1String("11122026031542999.xml"))) << xml.toStdString();
        EXPECT_LE(zip.size(), 32) << zip.toStdString();
        EXPECT_EQ(zip, d.prefixoZip + longo.left(d.caracteresParte) + "11122026031542.zip");
    }
}

// Accents drop and the base letter stays (ação to acao, ñ to n), full-width forms become plain
// ASCII, Ø, which has no base letter, is dropped, and underscores, slashes, points, hyphens and
// blanks go.
TEST(NomesLote, soLetrasEDigitos)
{
    EXPECT_EQ(soLetrasEDigitos("São Paulo-1"), "SaoPaulo1");
    EXPECT_EQ(soLetrasEDigitos("ação çÇ ñ ü Ø"), "acaocCnu");
    EXPECT_EQ(soLetrasEDigitos("Ａ１"), "A1"); // full-width
    EXPECT_EQ(soLetrasEDigitos("RP_C/.-"), "RPC");
}

// ---------------------------------------------------------------------------------------------
// The batch folder of each side: PRAVENTO.INI PASTAS/XMLRAS (XMLRVS), else the program's RAS/
// (RVS/); always ending with one separator.

class PastaLote : public TestePasta
{
};

// No PRAVENTO.INI is written yet, so both sides fall back to the program's folders with one slash
// added.
TEST_F(PastaLote, iniOuPastaDoPrograma)
{
    const QString ras = caminhoPrograma("RAS") + "/";
    const QString rvs = caminhoPrograma("RVS") + "/";
    EXPECT_EQ(pastaArquivosLote(false), ras);
    EXPECT_EQ(pastaArquivosLote(true), rvs);

    struct Caso
    {
        QByteArray ini;
        QString esperadaRAS;
        QString esperadaRVS;
    };
    // Backslashes become slashes and a trailing one is not doubled. Values are trimmed, an empty
    // or blank value falls back, a key outside PASTAS is ignored, and each side reads only its own
    // key.
    const Caso casos[] = {
        {"[PASTAS]\r\nXMLRAS=C:\\Lotes\r\n", "C:/Lotes/", rvs},
        {"[PASTAS]\r\nXMLRAS=C:\\Lotes\\\r\n", "C:/Lotes/", rvs},
        {"[PASTAS]\r\nXMLRVS=/srv/lotes/\r\n", ras, "/srv/lotes/"},
        {"[PASTAS]\r\nXMLRVS= /srv/lotes \r\nXMLRAS=/srv/ras\r\n", "/srv/ras/", "/srv/lotes/"},
        {"[PASTAS]\r\nXMLRAS=\r\nXMLRVS=  \r\n", ras, rvs},
        {"[GERAL]\r\nXMLRAS=/outra\r\n", ras, rvs},
    };
    // The expectations rely on each write replacing the file: the third case expects the program's
    // RAS folder again after the first two set XMLRAS.
    for (const Caso &c : casos) {
        escreve("PRAVENTO.INI", c.ini);
        EXPECT_EQ(pastaArquivosLote(false), c.esperadaRAS) << c.ini.toStdString();
        EXPECT_EQ(pastaArquivosLote(true), c.esperadaRVS) << c.ini.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// The table of kinds against the schema: every name it gives the run is a table or column
// that exists, and the kinds tell each other apart.

class TabelaTipos : public TesteBanco
{
protected:
    // The condition is never true, so no rows come back, but exec fails when the table or any
    // listed column does not exist; the default "*" checks only the table.
    bool existe(const QString &tabela, const QStringList &colunas = {"*"}) const
    {
        QSqlQuery q(banco());
        return q.exec(
            QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(colunas.join(", "), tabela));
    }
};

// Walks the enum by number from 0 to 13, so the kinds must be numbered without gaps and
// definicaoArquivo must return the entry whose tipo matches.
TEST_F(TabelaTipos, nomesExistemETiposSeDistinguem)
{
    ASSERT_EQ(tiposArquivo().size(), 14);
    QSet<QString> prefixosZip;
    QSet<QString> colunasRAS;
    QSet<QString> colunasRVS;
    for (int i = 0; i < 14; ++i) {
        const TipoArquivo t = TipoArquivo(i);
        const DefinicaoArquivo &d = definicaoArquivo(t);
        SCOPED_TRACE(d.prefixoXml.toStdString());
        EXPECT_EQ(d.tipo, t);
        EXPECT_EQ(d.tabelaLote(), d.venda ? "RVS_LOTE" : "RAS_LOTE");
        EXPECT_TRUE(existe(d.tabelaLote(), {d.colunaLote}));

        const ColunasLote &c = d.colunas();
        ASSERT_TRUE(c.existe());
        EXPECT_EQ(c.nomeLote, d.colunaLote);
        // The row table for the kind's side and target must hold the batch id, file and moment
        // columns that the kind's ColunasLote names.
        const EstadoLinha &e = estadoLinha(d.lado(), d.alvo);
        EXPECT_TRUE(existe(e.tabela, {c.idLote, c.arquivo, c.momento})) << e.tabela.toStdString();
        if (!d.historico.isEmpty()) {
            EXPECT_TRUE(existe(d.historico)) << d.historico.toStdString();
        }

        // Across the loop, all 14 ZIP prefixes must differ, and each side's seven kinds must use
        // seven different batch columns.
        prefixosZip.insert(d.prefixoZip);
        (d.venda ? colunasRVS : colunasRAS).insert(d.colunaLote);
        EXPECT_EQ(d.caracteresParte, d.prefixoZip.size() >= 4 ? 9 : 10);
        EXPECT_TRUE(d.esquema.endsWith(".xsd"));

        // The side's upload kind and party.
        const int envio = d.alvo == AlvoEstado::Pagamento ? (d.venda ? 7 : 5) : (d.venda ? 4 : 3);
        EXPECT_EQ(d.nTipoAcao, envio);
        // Only registrations whose target is not Aditivo have no batch type.
        EXPECT_EQ(d.tipoLote == TipoLote::Nenhum,
                  d.movimento == Movimento::Registro && d.alvo != AlvoEstado::Aditivo);
        EXPECT_TRUE(d.prefixoProgresso.endsWith(d.venda ? " - Vendedor " : " - Adquirente "));
        EXPECT_TRUE(d.unidade.startsWith(d.venda ? "uRVS_" : "uRAS_"));
    }
    EXPECT_EQ(prefixosZip.size(), 14);
    EXPECT_EQ(colunasRAS.size(), 7);
    EXPECT_EQ(colunasRVS.size(), 7);
}

} // namespace
