/*
 * Tests executaComAviso, which runs an action and returns whether it finished. When the action
 * throws, it shows one error box, recorded in roteiro, and appends a line naming the unit and the
 * message to ERRO.LOG in the test folder. The parameterised cases cover success, trimmed messages,
 * library exceptions, the silent Abortar, a missing unit and a custom box form. The last test puts
 * a folder where the log should be, so the log writer's own failure can be seen.
 */
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport/TestePasta.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <stdexcept>

namespace {

// The clock stands still, so the ERRO.LOG line is known exactly.
class Aviso : public TestePasta
{
protected:
    Aviso()
    {
        // The clock is fixed in the constructor, before any test body runs, so every log line ends
        // with the same timestamp.
        ambiente().relogio = [] {
            return QDateTime(QDate(2026, 12, 11), QTime(7, 35, 2));
        };
    }
    QString erroLog() const
    {
        QFile f(arquivo("ERRO.LOG"));
        // A missing or unreadable file gives an empty string, which matches the cases that expect
        // no log.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

struct CasoAviso
{
    const char *nome;
    std::function<void()> acao;
    // Starts the log line. When it is empty, the box is still shown, but no line is written.
    QString unidade;
    // Title and line separator of the box. The default gives the title "Praventum" and "\r".
    FormaAviso forma;
    bool concluiu;
    QString titulo;   // of the box; no box expected when empty
    QString texto;    // of the box
    QString linhaLog; // the whole of ERRO.LOG, empty when it must not exist
};

class ExecutaComAviso : public Aviso, public testing::WithParamInterface<CasoAviso>
{
};

TEST_P(ExecutaComAviso, mostraERegistraSoOQueFalhou)
{
    const CasoAviso &c = GetParam();
    // Every case passes the same operation, which the box text repeats after "AO".
    EXPECT_EQ(executaComAviso("GRAVAR O REGISTRO", c.unidade, c.acao, c.forma), c.concluiu);
    if (c.titulo.isEmpty()) {
        // On failure, the texts of any boxes that were shown are printed.
        EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('|').toStdString();
    } else {
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
        EXPECT_EQ(roteiro.vistas[0].titulo, c.titulo);
        EXPECT_EQ(roteiro.vistas[0].texto, c.texto);
    }
    // Existence is checked apart from the content, so an empty file cannot pass for no file.
    EXPECT_EQ(QFile::exists(arquivo("ERRO.LOG")), !c.linhaLog.isEmpty());
    EXPECT_EQ(erroLog(), c.linhaLog);
}

// Middle line of every error box.
const QString suporte = "Por favor entre em contato com o suporte técnico";

INSTANTIATE_TEST_SUITE_P(
    Casos,
    ExecutaComAviso,
    testing::Values(
        CasoAviso{"concluidoNaoMostraNada", [] {}, "uTeste", {}, true, {}, {}, {}},
        CasoAviso{"erroDaFamiliaAparado",
                  [] { throw ErroBanco("  violação de chave  ", "INSERT INTO PAIS"); },
                  "uTeste",
                  {},
                  false,
                  "Praventum",
                  "OCORREU UM ERRO AO GRAVAR O REGISTRO\r" + suporte + "\rERRO: violação de chave",
                  "uTeste - ERRO: violação de chave | 11/12/2026 07:35:02\r\n"},
        // Library exceptions carry UTF-8 in what().
        CasoAviso{"excecaoDaBiblioteca",
                  [] { throw std::runtime_error("Conexão recusada"); },
                  "uConfig",
                  {},
                  false,
                  "Praventum",
                  "OCORREU UM ERRO AO GRAVAR O REGISTRO\r" + suporte + "\rERRO: Conexão recusada",
                  "uConfig - ERRO: Conexão recusada | 11/12/2026 07:35:02\r\n"},
        CasoAviso{"abortarSilencioso", [] { throw Abortar(); }, "uTeste", {}, false, {}, {}, {}},
        CasoAviso{"semUnidadeNaoGravaLinha",
                  [] { throw Erro("falhou"); },
                  QString(),
                  FormaAviso{"Pravex"},
                  false,
                  "Pravex",
                  "OCORREU UM ERRO AO GRAVAR O REGISTRO\r" + suporte + "\rERRO: falhou",
                  {}},
        CasoAviso{"formaPropria",
                  [] { throw Erro("falhou"); },
                  "uFunctionsX",
                  FormaAviso{"Erro", "\n"},
                  false,
                  "Erro",
                  "OCORREU UM ERRO AO GRAVAR O REGISTRO\n" + suporte + "\nERRO: falhou",
                  "uFunctionsX - ERRO: falhou | 11/12/2026 07:35:02\r\n"}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST_F(Aviso, erroLogQueNaoGravaNaoEscapaDoTratamento)
{
    // A folder at the log's path makes the log write fail.
    QDir().mkpath(arquivo("ERRO.LOG")); // a folder where the log should be
    bool concluiu = true;
    EXPECT_NO_THROW(
        concluiu = executaComAviso("GRAVAR O REGISTRO", "uTeste", [] { throw Erro("falhou"); }));
    // The action's failure is still reported as not finished, even though writing the log failed
    // too.
    EXPECT_FALSE(concluiu);
    // The action's box, then the log writer's own, once: ERRO.LOG is also where it would
    // report its own failure, and the same failure is not shown twice.
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith("OCORREU UM ERRO AO GRAVAR O REGISTRO\r"));
    EXPECT_EQ(roteiro.vistas[1].titulo, "Erro na gravação");
}

} // namespace
