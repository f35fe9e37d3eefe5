/*
 * Tests IniArquivo and the Ajustes settings built on it, using files in the per-test folder
 * TestePasta provides. Reads ignore the case of sections and keys, trim values, skip comments and
 * accept CRLF or LF; writes change one key in place, add missing keys and sections, and keep the
 * file's encoding when it can hold the new text. Content that cannot be read whole, and paths that
 * are not regular files, read as empty and make grava throw ErroArquivo with the path left as it
 * was. Written files end up readable and writable by the owner only.
 */
#include "platform/Ajustes.h"
#include "platform/Erros.h"
#include "platform/IniArquivo.h"
#include "platform/TextoArquivo.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport/TestePasta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

// Plain fixture so TEST_F gets TestePasta's folder, where arquivo gives a path and escreve writes
// bytes and returns the path.
class Ini : public TestePasta
{
};

TEST_F(Ini, arquivoAusenteLeVazio)
{
    IniArquivo ini(arquivo("PRAVENTO.INI"));
    EXPECT_EQ(ini.le("GERAL", "Database"), QString());
    EXPECT_FALSE(ini.existe("GERAL", "Database"));
}

TEST_F(Ini, leCrlfSemCaixaEComentarios)
{
    escreve("PRAVENTO.INI",
            "; comentario\r\n[Geral]\r\nDatabase = /dados/x.fdb \r\nMSGBROWSER=false\r\n"
            "[RAS]\r\nREFAUTO=\r\n");
    IniArquivo ini(arquivo("PRAVENTO.INI"));
    // Section and key match regardless of case, and the value loses the spaces around it, so "
    // /dados/x.fdb " reads without them.
    EXPECT_EQ(ini.le("GERAL", "database"), "/dados/x.fdb");
    EXPECT_EQ(ini.le("geral", "MSGBROWSER"), "false");
    // REFAUTO exists with an empty value while RVS has no such section: le gives empty for both,
    // so only existe tells them apart.
    EXPECT_TRUE(ini.existe("RAS", "REFAUTO"));
    EXPECT_EQ(ini.le("RAS", "REFAUTO"), QString());
    EXPECT_EQ(ini.le("RVS", "REFAUTO"), QString());
}

TEST_F(Ini, gravaCriaSecaoEMantemOResto)
{
    escreve("PRAVENTO.INI",
            "[GERAL]\r\n; nota\r\nOPER_GEST=TRUE\r\n\r\n[BROWSER]\r\nTIMER=100\r\n");
    IniArquivo ini(arquivo("PRAVENTO.INI"));
    // Three writes: a new key in an existing section, an existing key named in other case, and a
    // key in a section not yet in the file.
    ini.grava("GERAL", "Database", "/a/b.fdb");
    ini.grava("browser", "timer", "200");
    ini.grava("PASTAS", "XMLRAS", "/x/");
    EXPECT_EQ(ini.le("GERAL", "Database"), "/a/b.fdb");
    EXPECT_EQ(ini.le("GERAL", "OPER_GEST"), "TRUE");
    EXPECT_EQ(ini.le("BROWSER", "TIMER"), "200");
    EXPECT_EQ(ini.le("PASTAS", "XMLRAS"), "/x/");
    QFile f(arquivo("PRAVENTO.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray texto = f.readAll();
    EXPECT_TRUE(texto.contains("; nota\r\n"));
    // The new key goes right after the section's last key, before the blank line that precedes
    // [BROWSER], and the comment stays in place.
    EXPECT_TRUE(texto.contains("[GERAL]\r\n; nota\r\nOPER_GEST=TRUE\r\nDatabase=/a/b.fdb\r\n"));
    EXPECT_EQ(texto.count("[BROWSER]"), 1);
}

TEST_F(Ini, acentosEmUtf8ELatin1)
{
    escreve("A.INI", "[X]\nNOME=Informática\n");
    // B.INI holds the same text with the single byte 0xE1 for the accented letter, which is not
    // valid UTF-8 and reads as Latin-1.
    escreve("B.INI", QByteArray("[X]\nNOME=Inform") + char(0xE1) + "tica\n");
    EXPECT_EQ(IniArquivo(arquivo("A.INI")).le("X", "NOME"), QString::fromUtf8("Informática"));
    EXPECT_EQ(IniArquivo(arquivo("B.INI")).le("X", "NOME"), QString::fromUtf8("Informática"));
}

struct CasoChave
{
    const char *nome;
    QByteArray valor;
    bool ligada;
};
class ChaveIni : public TestePasta, public testing::WithParamInterface<CasoChave>
{
};

TEST_P(ChaveIni, comparaAparadaEMaiuscula)
{
    escreve("PRAVENTO.INI", "[GERAL]\nOPER_GEST=" + GetParam().valor + "\n");
    // chave compares the value trimmed and uppercased with TRUE, so "  true " counts while "SIM"
    // and an empty value do not.
    EXPECT_EQ(Ajustes::chave("GERAL", "OPER_GEST"), GetParam().ligada);
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         ChaveIni,
                         testing::Values(CasoChave{"maiuscula", "TRUE", true},
                                         CasoChave{"minusculaComEspacos", "  true ", true},
                                         CasoChave{"falso", "FALSE", false},
                                         CasoChave{"vazio", "", false},
                                         CasoChave{"outro", "SIM", false}),
                         [](const auto &i) { return i.param.nome; });

TEST_F(Ini, ajustesPadroes)
{
    // With no PRAVENTO.INI in the folder the defaults apply; a TIMER that is not a number falls
    // back to 4000 instead of giving 0.
    EXPECT_EQ(Ajustes::timerBrowser(), 4000);
    EXPECT_EQ(Ajustes::usuarioBanco(), "SYSDBA");
    EXPECT_EQ(Ajustes::databasePadrao(), QDir(pasta()).filePath("PRAVENTO.FDB"));
    Ajustes::grava("BROWSER", "TIMER", "250");
    EXPECT_EQ(Ajustes::timerBrowser(), 250);
    Ajustes::grava("BROWSER", "TIMER", "abc");
    EXPECT_EQ(Ajustes::timerBrowser(), 4000);
}

// --- encodings and refusals ----------------------------------------------------------------

namespace {

// The bytes of a literal, NULs included.
template<qsizetype N> QByteArray bytes(const char (&b)[N])
{
    // N counts the literal's terminating NUL, so N - 1 keeps every byte written, embedded NULs
    // included.
    return QByteArray(b, N - 1);
}

QByteArray conteudo(const QString &caminho)
{
    QFile f(caminho);
    // A marker instead of empty bytes, so a missing file cannot pass a comparison with empty
    // expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

struct CasoCodificacao
{
    const char *nome;
    CodificacaoTexto codificacao;
};

class IniCodificado : public TestePasta, public testing::WithParamInterface<CasoCodificacao>
{
};

// A file saved as "Unicode" by a Windows editor used to read as empty, and the next write
// replaced it with a UTF-8 file holding only the key written.
TEST_P(IniCodificado, leEGravaSemMudarACodificacao)
{
    const CodificacaoTexto cod = GetParam().codificacao;
    const QString antes = QStringLiteral("[GERAL]\r\nDatabase=/dados/Informática.fdb\r\n"
                                         "[BROWSER]\r\nTIMER=100\r\n");
    const QString caminho = escreve("PRAVENTO.INI", codificaTexto(antes, cod).value());
    IniArquivo ini(caminho);
    EXPECT_EQ(ini.le("GERAL", "Database"), QStringLiteral("/dados/Informática.fdb"));
    EXPECT_EQ(ini.chaves("BROWSER"), QStringList{"TIMER"});

    ini.grava("BROWSER", "TIMER", "250");
    ini.grava("GERAL", "OPER_GEST", "TRUE");
    const QString depois = QStringLiteral("[GERAL]\r\nDatabase=/dados/Informática.fdb\r\n"
                                          "OPER_GEST=TRUE\r\n[BROWSER]\r\nTIMER=250\r\n");
    // Comparing the whole file's bytes checks that encoding, byte-order mark and CRLF endings
    // survive, and that OPER_GEST lands after Database in GERAL.
    EXPECT_EQ(conteudo(caminho), codificaTexto(depois, cod).value());
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    IniCodificado,
    testing::Values(CasoCodificacao{"utf16le", CodificacaoTexto::Utf16LE},
                    CasoCodificacao{"utf16be", CodificacaoTexto::Utf16BE},
                    CasoCodificacao{"utf8ComMarca", CodificacaoTexto::Utf8ComBom},
                    CasoCodificacao{"windows1252", CodificacaoTexto::Windows1252}),
    [](const auto &i) { return i.param.nome; });

TEST_F(Ini, windows1252QueNaoComportaOValorViraUtf8Inteiro)
{
    // The lone 0xE1 byte makes the file read as Windows-1252; U+2713 has no Windows-1252 byte, so
    // the whole file is rewritten as UTF-8 without a mark.
    const QString caminho = escreve("A.INI", QByteArray("[X]\r\nNOME=Inform\xE1tica\r\n"));
    IniArquivo(caminho).grava("X", "SINAL", QString::fromUtf16(u"\u2713"));
    EXPECT_EQ(conteudo(caminho),
              QString::fromUtf16(u"[X]\r\nNOME=Informática\r\nSINAL=\u2713\r\n").toUtf8());
}

// Its one invalid byte replaced, a Windows-1252 file would read as UTF-8 and change its values.
TEST_F(Ini, windows1252QueFormariaUtf8MantemOTexto)
{
    // A's bytes form valid UTF-8 but B's 0xFF does not, so the file is read as Windows-1252 and A
    // is two characters.
    const QString caminho = escreve("A.INI", QByteArray("[X]\r\nA=\xC3\xA9\r\nB=\xFF\r\n"));
    IniArquivo ini(caminho);
    ASSERT_EQ(ini.le("X", "A"), QString::fromUtf16(u"\u00C3\u00A9"));
    ini.grava("X", "B", "1");
    EXPECT_EQ(ini.le("X", "A"), QString::fromUtf16(u"\u00C3\u00A9"));
    EXPECT_EQ(ini.le("X", "B"), "1");
}

struct CasoIlegivel
{
    const char *nome;
    QByteArray bytes;
};

class IniIlegivel : public TestePasta, public testing::WithParamInterface<CasoIlegivel>
{
};

// What cannot be read whole is never rewritten: the write would keep only the key written.
TEST_P(IniIlegivel, leVazioERecusaGravar)
{
    // The cases are UTF-16 with a mark but an odd byte count, UTF-16 without a mark, and a file
    // larger than IniArquivo::maiorArquivo bytes.
    const QString caminho = escreve("PRAVENTO.INI", GetParam().bytes);
    IniArquivo ini(caminho);
    EXPECT_EQ(ini.le("GERAL", "Database"), QString());
    EXPECT_THROW(ini.grava("GERAL", "Database", "/x.fdb"), ErroArquivo);
    EXPECT_EQ(conteudo(caminho), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    IniIlegivel,
    testing::Values(CasoIlegivel{"utf16Impar", bytes("\xFF\xFE[\0G\0]\0\n\0D\0=\0x\0\n")},
                    CasoIlegivel{"utf16SemMarca", bytes("[\0G\0]\0\n\0D\0=\0x\0\n\0")},
                    CasoIlegivel{"grandeDemais",
                                 "[GERAL]\nDatabase=/x\n" +
                                     QByteArray(IniArquivo::maiorArquivo, ';')}),
    [](const auto &i) { return i.param.nome; });

// Something else in the INI's place reads as empty, at once, and is left alone.
class IniQueNaoEArquivo : public TestePasta, public testing::WithParamInterface<bool>
{
};

TEST_P(IniQueNaoEArquivo, leVazioSemEsperarENaoESubstituido)
{
    const QString caminho = arquivo("PRAVENTO.INI");
    const QByteArray nome = QFile::encodeName(caminho);
    // The parameter picks a FIFO when true and a directory when false; either sits at the INI's
    // path.
    if (GetParam())
        ASSERT_EQ(::mkfifo(nome.constData(), 0600), 0); // a read would wait for a writer
    else
        ASSERT_EQ(::mkdir(nome.constData(), 0700), 0);
    IniArquivo ini(caminho);
    EXPECT_EQ(ini.le("GERAL", "Database"), QString());
    EXPECT_THROW(ini.grava("GERAL", "Database", "/x"), ErroArquivo);
    // Still not a regular file: the refused write did not replace it.
    EXPECT_FALSE(QFileInfo(caminho).isFile());
}

INSTANTIATE_TEST_SUITE_P(Casos, IniQueNaoEArquivo, testing::Bool(), [](const auto &i) {
    return i.param ? "fifo" : "pasta";
});

// The INI holds the database password.
TEST_F(Ini, gravadoSoPodeSerLidoPeloDono)
{
    const auto dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto aberto = dono | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto somenteDono = [](const QString &c) {
        // Masks the nine owner, group and other bits, dropping the user bits QFile::permissions
        // also reports, so only the mode is compared.
        return QFile::permissions(c) &
               (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    };
    IniArquivo novo(arquivo("PRAVENTO.INI"));
    novo.grava("BANCO", "Senha", "s");
    EXPECT_EQ(somenteDono(novo.caminho()), dono);

    const QString antigo = escreve("OUTRO.INI", "[BANCO]\r\nSenha=a\r\n");
    // An existing file readable by group and others must be narrowed to the owner on the next
    // write.
    ASSERT_TRUE(QFile::setPermissions(antigo, aberto));
    IniArquivo(antigo).grava("BANCO", "Senha", "b");
    EXPECT_EQ(somenteDono(antigo), dono);
}

TEST_F(Ini, nomeOuValorComQuebraDeLinhaERecusado)
{
    IniArquivo ini(arquivo("PRAVENTO.INI"));
    EXPECT_THROW(ini.grava("GERAL", "A", "x\r\n[BANCO]"), ErroArquivo);
    EXPECT_THROW(ini.grava("GERAL", "A\nSenha", "x"), ErroArquivo);
    EXPECT_THROW(ini.grava("GERAL]\n[BANCO", "A", "x"), ErroArquivo);
    // Each refused write stopped before anything was created on disk.
    EXPECT_FALSE(QFile::exists(ini.caminho()));
}

} // namespace
