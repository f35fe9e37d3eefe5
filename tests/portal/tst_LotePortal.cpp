/*
 * Tests the batch helpers that need no browser: reading a batch kind from a protocol's two letters
 * or a column name and checking it against an action code, picking the upload variant with its
 * tables, columns and pages, reading the result page, formatting the registration-data form,
 * cleaning return-file names, refusing batch files outside their folder, and allowing manual mode.
 * The parametrized suites give each case a name that becomes the test's name. Only the
 * file-refusal tests write to disk, through the folder that TestePasta provides.
 */
#include "portal/LotePortal.h"

#include "tests/testsupport/TestePasta.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// ---- the batch kind a caller names ----

struct CasoProtocolo
{
    // Used by the name generator of the instantiation as the test's name, so it must be a valid
    // gtest identifier and unique within the suite.
    const char *nome;
    int tipoAcao;
    QString protocolo;
    // std::nullopt means the protocol names no kind for that action, which differs from
    // TipoLote::Nenhum, the plain registration.
    std::optional<TipoLote> tipo;
};
class TipoDoProtocolo : public testing::TestWithParam<CasoProtocolo>
{
};
TEST_P(TipoDoProtocolo, vemDasDuasLetras)
{
    EXPECT_EQ(tipoLoteDoProtocolo(GetParam().tipoAcao, GetParam().protocolo), GetParam().tipo);
}
// The prefix is read against the action: CP gives CancRP under action 6 but nothing under action
// 1. The lower-case "rr" still gives RetifRAS, so letter case does not matter. An empty protocol
// and action 10 both give nothing.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    TipoDoProtocolo,
    testing::Values(CasoProtocolo{"rasRegistro", 1, "IR2026000001", TipoLote::Nenhum},
                    CasoProtocolo{"rasRetif", 3, "rr2026000001", TipoLote::RetifRAS},
                    CasoProtocolo{"rvsAditivo", 2, "IA2026000001", TipoLote::AditivoRVS},
                    CasoProtocolo{"rvsRetifAditivo", 4, "RA2026000001", TipoLote::RetifAditivoRVS},
                    CasoProtocolo{"rpCanc", 6, "CP2026000001", TipoLote::CancRP},
                    CasoProtocolo{"rpRetif", 5, "RP2026000001", TipoLote::RetifRP},
                    CasoProtocolo{"rfRetif", 8, "RF2026000001", TipoLote::RetifRF},
                    CasoProtocolo{"rfRegistro", 7, "IF2026000001", TipoLote::Nenhum},
                    // a protocol of the other side names nothing
                    CasoProtocolo{"rpNoRas", 1, "CP2026000001", std::nullopt},
                    CasoProtocolo{"rasNoRf", 8, "IR2026000001", std::nullopt},
                    CasoProtocolo{"vazio", 1, "", std::nullopt},
                    CasoProtocolo{"outroFluxo", 10, "IR2026000001", std::nullopt}),
    [](const auto &i) { return i.param.nome; });

// Column names also match in any case. LOTE_RF under action 5 names no kind. Validity ties each
// kind to its action, so AditivoRVS passes under 4 but not under 3, and action 9 refuses even
// Nenhum.
TEST(TipoLote, colunaEValidade)
{
    EXPECT_EQ(tipoLoteDaColuna(3, "LOTE_ADITIVO_RETIF"), TipoLote::RetifAditivoRAS);
    EXPECT_EQ(tipoLoteDaColuna(7, "lote_rf_canc"), TipoLote::CancRF);
    EXPECT_EQ(tipoLoteDaColuna(4, "LOTE"), TipoLote::Nenhum);
    EXPECT_EQ(tipoLoteDaColuna(5, "LOTE_RF"), std::nullopt);
    EXPECT_TRUE(tipoLoteValido(4, TipoLote::AditivoRVS));
    EXPECT_FALSE(tipoLoteValido(3, TipoLote::AditivoRVS)); // an RVS kind never runs as RAS
    EXPECT_FALSE(tipoLoteValido(5, TipoLote::CancRF));
    EXPECT_FALSE(tipoLoteValido(9, TipoLote::Nenhum));
}

// ---- the upload variants ----

struct CasoVariante
{
    const char *nome;
    int tipoAcao;
    TipoLote tipo;
    QString prefixo;
    QString tabelaLote;
    QString colunaLote;
    QString tabelaRegistro;
    QStringList colunasArquivo;
    QString passoEnvio; // S, the capture page
    // The capture page sits at index passoCaptura - 2 of the page list: 5 reads index 3 and 4
    // reads index 2.
    int passoCaptura;
};
class Variantes : public testing::TestWithParam<CasoVariante>
{
};
TEST_P(Variantes, paginasEColunas)
{
    const CasoVariante &c = GetParam();
    const VarianteLote *v = varianteLote(c.tipoAcao, c.tipo);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->prefixo, c.prefixo);
    EXPECT_EQ(v->tabelaLote, c.tabelaLote);
    EXPECT_EQ(v->colunaLote, c.colunaLote);
    EXPECT_EQ(v->tabelaRegistro, c.tabelaRegistro);
    EXPECT_EQ(v->colunasArquivo, c.colunasArquivo);
    const QStringList paginas = paginasEnvio(*v);
    // QStringList::value returns an empty string past the end, so a list that is too short fails
    // here instead of crashing. The upper-casing lets the expected paths be written in capitals.
    EXPECT_EQ(paginas.value(c.passoCaptura - 2).toUpper(), c.passoEnvio);
    // Every variant's page list starts with its batch page.
    EXPECT_EQ(paginas.value(0), v->paginaLote);
}
// For the retification and cancellation variants, the columns list that variant's own file column
// before ARQ_XML.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Variantes,
    testing::Values(CasoVariante{"rasRegistro",
                                 3,
                                 TipoLote::Nenhum,
                                 "IR",
                                 "RAS_LOTE",
                                 "LOTE",
                                 "RAS",
                                 {"ARQ_XML"},
                                 "/SISCOSERVAQUI/SUBMETELOTEINCLUIRRAS.DO",
                                 5},
                    CasoVariante{"rasRetif",
                                 3,
                                 TipoLote::RetifRAS,
                                 "RR",
                                 "RAS_LOTE",
                                 "LOTE_RETIF",
                                 "RAS",
                                 {"ARQ_XML_RETIF", "ARQ_XML"},
                                 "/SISCOSERVAQUI/SUBMETELOTERETIFICARRAS.DO",
                                 5},
                    CasoVariante{"rvsAditivo",
                                 4,
                                 TipoLote::AditivoRVS,
                                 "IA",
                                 "RVS_LOTE",
                                 "LOTE_ADITIVO",
                                 "RVS_OPERACAO",
                                 {"ARQ_XML_ADITIVO"},
                                 "/SISCOSERV/SUBMETELOTEINCLUIRTERMOADITIVO.DO",
                                 5},
                    CasoVariante{"rasRetifAditivo",
                                 3,
                                 TipoLote::RetifAditivoRAS,
                                 "RA",
                                 "RAS_LOTE",
                                 "LOTE_ADITIVO_RETIF",
                                 "RAS_OPERACAO",
                                 {"ARQ_XML_ADITIVO_RETIF"},
                                 "/SISCOSERVAQUI/SUBMETELOTERETIFICARTERMOADITIVO.DO",
                                 5},
                    CasoVariante{"rpCanc",
                                 5,
                                 TipoLote::CancRP,
                                 "CP",
                                 "RAS_LOTE",
                                 "LOTE_RP_CANC",
                                 "RAS_RP",
                                 {"ARQ_XML_CANC", "ARQ_XML"},
                                 "/SISCOSERVAQUI/SUBMETELOTECANCELARPAGAMENTO.DO",
                                 4},
                    CasoVariante{"rfRetif",
                                 7,
                                 TipoLote::RetifRF,
                                 "RF",
                                 "RVS_LOTE",
                                 "LOTE_RF_RETIF",
                                 "RVS_RF",
                                 {"ARQ_XML_RETIF", "ARQ_XML"},
                                 "/SISCOSERV/SUBMETELOTERETIFICARFATURAMENTORVS.DO",
                                 4},
                    CasoVariante{"rfRegistro",
                                 7,
                                 TipoLote::Nenhum,
                                 "IF",
                                 "RVS_LOTE",
                                 "LOTE_RF",
                                 "RVS_RF",
                                 {"ARQ_XML"},
                                 "/SISCOSERV/SUBMETELOTEFATURAMENTORVS.DO",
                                 4}),
    [](const auto &i) { return i.param.nome; });

// For AditivoRAS the second page is the placeholder "NÃO FAZ NADA!!!" and the third is the
// set-seller page. Action 7 with Nenhum takes the RVS marker text, and action 3 with CancRF has no
// variant at all.
TEST(VarianteLote, aditivoPulaAVisibilidadeERfUsaOMarcadorDoRvs)
{
    const QStringList aditivo = paginasEnvio(*varianteLote(3, TipoLote::AditivoRAS));
    EXPECT_EQ(aditivo.value(1), "NÃO FAZ NADA!!!");
    EXPECT_EQ(aditivo.value(2), "/SiscoservAqui/submeteLoteSetarVendedor.do");
    EXPECT_EQ(varianteLote(7, TipoLote::Nenhum)->marcador,
              "Incluir RVS em Lote (Incluir Informações Cadastrais)");
    EXPECT_EQ(varianteLote(5, TipoLote::RetifRP)->prefixoProgresso,
              "Atualizando Status do RP - RAS ");
    EXPECT_EQ(varianteLote(3, TipoLote::CancRF), nullptr);
}

// ---- the result page ----

TEST(PaginaResultado, protocoloEStatus)
{
    // The protocol is read from the text after the label, and any trailing text is ignored. It
    // comes back empty when the prefix differs from the one asked for or when the number stops
    // short, as IR20260 does against IR2026000123.
    EXPECT_EQ(protocoloDaTabela("Nº do ProtocoloIR2026000123", "IR"), "IR2026000123");
    EXPECT_EQ(protocoloDaTabela("Nº do ProtocoloIR2026000123 Situação", "IR"), "IR2026000123");
    EXPECT_EQ(protocoloDaTabela("Nº do ProtocoloRR2026000123", "IR"), ""); // wrong prefix
    EXPECT_EQ(protocoloDaTabela("Nº do ProtocoloIR20260", "IR"), "");      // cut short
    EXPECT_EQ(protocoloDaTabela("", "IR"), "");
    // A status cell is trimmed, and an empty cell stays empty.
    EXPECT_EQ(statusDaCelula(" EP "), "EP");
    EXPECT_EQ(statusDaCelula("X"), "X");
    EXPECT_EQ(statusDaCelula(""), "");
    // The protocol is trimmed and follows the success line after a carriage return.
    EXPECT_EQ(textoEnvioLote(" IR2026000123 "),
              "Envio de Lote realizado com sucesso!\rProtocolo: IR2026000123");
}

// ---- the registration-data form ----

TEST(DadosCadastrais, enderecoTelefoneEMarcador)
{
    // An empty complement still leaves its separator, hence the two spaces before "- Centro". An
    // empty street empties the whole address.
    EXPECT_EQ(enderecoParte(" Rua A ", "10", "", "Centro", "Rio", "RJ"),
              "Rua A, 10  - Centro - Rio / RJ");
    EXPECT_EQ(enderecoParte("", "10", "Sala 2", "Centro", "Rio", "RJ"), "");
    // Eleven digits split 5-4 after the area code and ten split 4-4. An empty number keeps the
    // bare punctuation "() -".
    EXPECT_EQ(telefonePortal("21987654321"), "(21) 98765-4321");
    EXPECT_EQ(telefonePortal("2134567890"), "(21) 3456-7890");
    EXPECT_EQ(telefonePortal(""), "() -");
    const QString m = QStringLiteral("Incluir RAS em Lote (Incluir Informações Cadastrais)");
    // A marker counts only when a whole line equals it after trimming.
    EXPECT_TRUE(temMarcador({"x", "  " + m + " "}, m));
    EXPECT_FALSE(temMarcador({"Passo 2: " + m}, m)); // inside a longer text it does not count
}

// ---- files ----

struct CasoNome
{
    const char *nome;
    QString proposto;
    QString esperado;
};
class NomeSeguroRetorno : public testing::TestWithParam<CasoNome>
{
};
TEST_P(NomeSeguroRetorno, ficaNaPastaDoProtocolo)
{
    // Only the last path component survives, with either slash. The characters <, >, : and ? are
    // dropped. ".xml" is added when missing, and an upper-case ".XML" is kept. When nothing
    // remains, as with "..", the protocol plus ".xml" is used. A leading dot is removed, so ".xml"
    // becomes "xml.xml".
    EXPECT_EQ(nomeSeguroRetorno(GetParam().proposto, "IR2026000001"), GetParam().esperado);
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    NomeSeguroRetorno,
    testing::Values(CasoNome{"comXml", "IR2026000001.xml", "IR2026000001.xml"},
                    CasoNome{"maiusculo", "RETORNO.XML", "RETORNO.XML"},
                    CasoNome{"semExtensao", "IR2026000001", "IR2026000001.xml"},
                    CasoNome{"subida", "../../PRAVENTO.INI", "PRAVENTO.INI.xml"},
                    CasoNome{"absoluto", "/etc/passwd", "passwd.xml"},
                    CasoNome{"windows", "..\\..\\x.xml", "x.xml"},
                    CasoNome{"pontos", "..", "IR2026000001.xml"},
                    CasoNome{"vazio", "", "IR2026000001.xml"},
                    CasoNome{"oculto", ".xml", "xml.xml"},
                    CasoNome{"caracteres", "a<b>:c?.xml", "abc.xml"}),
    [](const auto &i) { return i.param.nome; });

// Neither the proposed name nor the protocol may leave the protocol folder, and when both clean
// to nothing the file still gets a name.
TEST(NomeSeguroRetorno, protocoloOuNomeFixoQuandoNadaSobra)
{
    struct Caso
    {
        QString proposto, protocolo, esperado;
    };
    // The protocol is cleaned the same way before it serves as the fallback. A drive prefix such
    // as "C:" is removed. When both the name and the protocol clean to nothing, the result is
    // "retorno.xml".
    const QList<Caso> casos = {
        {"", "", "retorno.xml"},
        {"..", "..", "retorno.xml"},
        {"/", "\\", "retorno.xml"},
        {"...", " . ", "retorno.xml"},
        {"", "../../IR2026000002", "IR2026000002.xml"},
        {"<>", "IR2026000002.XML", "IR2026000002.XML"},
        {"C:\\x.xml", "IR2026000002", "x.xml"},
        {"C:x.xml", "IR2026000002", "x.xml"},
        {"C:", "IR2026000002", "IR2026000002.xml"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(nomeSeguroRetorno(c.proposto, c.protocolo), c.esperado)
            << c.proposto.toStdString() << " / " << c.protocolo.toStdString();
}

class ArquivoLote : public TestePasta
{
};
// An empty result means the file is accepted, and any other text is the refusal. Actions 3 and 5
// read from the RAS folder and actions 4 and 7 from RVS. The file must be an existing .zip reached
// without "..".
TEST_F(ArquivoLote, soUmZipQueExisteNaPastaDoLado)
{
    const QString zip = escreve("RAS/IRLOTE.zip", "PK");
    const QString rvs = escreve("RVS/RVSLOTE.zip", "PK");
    const QString fora = escreve("OUTRA/IRLOTE.zip", "PK");
    const QString xml = escreve("RAS/IRLOTE.xml", "<x/>");
    EXPECT_EQ(recusaArquivoLote(3, zip), "");
    EXPECT_EQ(recusaArquivoLote(5, zip), "");
    EXPECT_EQ(recusaArquivoLote(7, rvs), "");
    EXPECT_NE(recusaArquivoLote(4, zip), ""); // the sale side's folder is RVS
    EXPECT_NE(recusaArquivoLote(3, fora), "");
    EXPECT_NE(recusaArquivoLote(3, xml), "");
    EXPECT_NE(recusaArquivoLote(3, arquivo("RAS/FALTA.zip")), "");
    EXPECT_NE(recusaArquivoLote(3, arquivo("RAS/../OUTRA/IRLOTE.zip")), "");
    // A PRAVENTO.INI in the test folder whose [PASTAS] XMLRAS entry ends in a backslash moves the
    // RAS folder to OUTRA. From then on OUTRA is accepted and the old RAS folder is refused.
    escreve("PRAVENTO.INI", "[PASTAS]\r\nXMLRAS=" + arquivo("OUTRA").toUtf8() + "\\\r\n");
    EXPECT_EQ(recusaArquivoLote(3, fora), "");
    EXPECT_NE(recusaArquivoLote(3, zip), "");
}

TEST(ModoManual, soEmTesteOuAdministrador)
{
    // A true first argument allows manual mode whatever the second holds. Otherwise only the exact
    // text "TOTAL" allows it, and an empty string or a list of numbers does not.
    EXPECT_TRUE(manualPermitido(true, "1;2;"));
    EXPECT_TRUE(manualPermitido(false, "TOTAL"));
    EXPECT_FALSE(manualPermitido(false, "1;2;"));
    EXPECT_FALSE(manualPermitido(false, ""));
}

} // namespace
