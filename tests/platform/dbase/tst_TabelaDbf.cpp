#include "platform/Erros.h"
#include "platform/dbase/TabelaDbf.h"
#include "tests/platform/dbase/DbfTeste.h"
#include "tests/testsupport/Impressao.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

const QList<CampoDbfTeste> campos{
    {"NR_DI", FTString, 10, 0}, {"NOME", FTString, 20, 0}, {"COLLECT", FTDouble, 15, 2}};

struct CasoPagina
{
    const char *nome;
    int idioma;
    QByteArray bytes;
    QString texto;
    QString pagina;
};

class PaginaDbf : public testing::TestWithParam<CasoPagina>
{
};

// The same word stored by programs of different code pages reads the same.
TEST_P(PaginaDbf, textoDecodificadoPeloByteDeIdioma)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("t.dbf");
    criaDbfTeste(arq, GetParam().idioma, campos, {{"1", GetParam().bytes, "0"}});
    const TabelaDbf t(arq);
    EXPECT_EQ(t.paginaDeCodigo(), GetParam().pagina);
    EXPECT_EQ(t.texto(0, t.indiceCampo("nome")), GetParam().texto);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    PaginaDbf,
    testing::Values(CasoPagina{"cp850", 0x02, "A\x80\xC7O", QStringLiteral("AÇÃO"), "CP850"},
                    CasoPagina{"cp437", 0x01, "\x80\x82", QStringLiteral("Çé"), "CP437"},
                    CasoPagina{"cp860", 0x24, "\x84\x94", QStringLiteral("ãõ"), "CP860"},
                    CasoPagina{"ansi", 0x57, "A\xC7\xC3O", QStringLiteral("AÇÃO"), "CP1252"},
                    CasoPagina{"semIdiomaUtf8", 0, "AÇÃO", QStringLiteral("AÇÃO"), ""},
                    CasoPagina{"semIdioma1252", 0, "A\xC7\xC3O", QStringLiteral("AÇÃO"), ""}),
    [](const auto &i) { return i.param.nome; });

TEST(TabelaDbf, localizaSemCaixaPulaExcluidosELeDecimalExato)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("t.dbf");
    criaDbfTeste(
        arq,
        0x03,
        campos,
        {{"ab1", "velho", "9.99"}, {"AB1", "novo", "1234567890.07"}, {"X", "vazio", QByteArray()}},
        {0});
    const TabelaDbf t(arq);
    const int di = t.indiceCampo("NR_DI");
    const int v = t.indiceCampo("collect");
    EXPECT_EQ(t.localiza(di, " Ab1 "), 1); // the deleted first record is passed over
    EXPECT_EQ(t.decimal(1, v, 2), std::optional<qint64>(123456789007));
    EXPECT_EQ(t.decimal(2, v, 2), std::nullopt);
    EXPECT_EQ(t.localiza(di, "nada"), -1);
    EXPECT_EQ(t.indiceCampo("FALTA"), -1);
    EXPECT_THROW(t.campoObrigatorio("FALTA"), ErroArquivo);
}

TEST(TabelaDbf, arquivoAusenteOuInvalidoEErroDeArquivo)
{
    QTemporaryDir dir;
    EXPECT_THROW(TabelaDbf(dir.filePath("nao.dbf")), ErroArquivo);
    QFile lixo(dir.filePath("lixo.dbf"));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("isto não é uma tabela");
    lixo.close();
    EXPECT_THROW(TabelaDbf(dir.filePath("lixo.dbf")), ErroArquivo);
}

TEST(TabelaDbf, nomeDoArquivoSemCaixa)
{
    QTemporaryDir dir;
    criaDbfTeste(dir.filePath("QxProc.dbf"), 0x02, campos, {});
    EXPECT_EQ(arquivoSemCaixa(dir.path(), "QXPROC.DBF"), dir.filePath("QxProc.dbf"));
    EXPECT_EQ(arquivoSemCaixa(dir.path(), "OUTRO.DBF"), QString());
}

} // namespace
