#include "tests/app/principal/Apoio.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include "app/principal/Login_Regras.h"
#include "base/dados/uDM.h"
#include "db/Banco.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

struct CasoSinal
{
    const char *nome;
    int sinal;
};

// The program itself, run on this test's program folder.
class Processo : public TesteBanco
{
protected:
    // True once the process holds the database file open (the login window comes next).
    bool abriuOBanco(qint64 pid) const
    {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        const QString alvo = QFileInfo(caminhoBanco()).canonicalFilePath();
        for (const QFileInfo &f :
             fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (f.symLinkTarget() == alvo)
                return true;
        return false;
    }
    void iniciaPrograma(QProcess &programa);
};

class Sinais : public Processo, public testing::WithParamInterface<CasoSinal>
{
};

// A program folder ready for the login, the program started on it and holding the database.
void Processo::iniciaPrograma(QProcess &programa)
{
    executa(QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) "
                           "VALUES (1, 'X', 'x', 1)"));
    executa(QStringLiteral("UPDATE CONFIG SET NOME_CLIENTE = 'ACME', CTRLDATA = CURRENT_DATE, "
                           "VERSAO = '%1'")
                .arg(versaoPrograma()));
    Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("Database"), caminhoBanco());
    dm().sqlCon.fecha(); // the program opens the file itself

    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("PRAVENTUM_HOME"), pasta());
    amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The Firebird client's own allocations are not this test's concern.
    amb.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    programa.setProcessEnvironment(amb);
    programa.setWorkingDirectory(pasta());
    programa.start(QStringLiteral(PRAVENTUM_EXE), {});
    ASSERT_TRUE(programa.waitForStarted(10000));
    QElapsedTimer espera;
    espera.start();
    while (!abriuOBanco(programa.processId()) && espera.elapsed() < 60000 &&
           programa.state() == QProcess::Running)
        QTest::qWait(50);
    ASSERT_TRUE(abriuOBanco(programa.processId())) << programa.readAllStandardError().toStdString();
    QTest::qWait(1500); // on to the login window, though any moment must end as well
}

TEST_P(Sinais, encerraEmOrdemEDesligaOBanco)
{
    QProcess programa;
    ASSERT_NO_FATAL_FAILURE(iniciaPrograma(programa));

    ::kill(pid_t(programa.processId()), GetParam().sinal);
    // A hang check, not a measure: a loaded two-core machine under the sanitizers is slow to
    // unwind Qt and the engine.
    ASSERT_TRUE(programa.waitForFinished(15000)) << "still running after the signal";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit); // not ended by the signal itself
    const QByteArray erros = programa.readAllStandardError();
    EXPECT_EQ(programa.exitCode(), 0) << erros.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("ERRO.LOG")))) << [this] {
        QFile f(arquivo(QStringLiteral("ERRO.LOG")));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }();

    // Detached: the embedded engine of this process takes the file at once.
    EXPECT_NO_THROW(dm().sqlCon.abre(caminhoBanco()));
}

TEST_F(Processo, segundoProgramaNoMesmoBancoEmbutidoDizPorQue)
{
    QProcess programa;
    ASSERT_NO_FATAL_FAILURE(iniciaPrograma(programa));

    // This process is the second program: its open is refused, in plain words.
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Nao)};
    EXPECT_FALSE(preparaBanco(dm(), versaoPrograma()));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(
        QStringLiteral("em uso por outro Praventum; para vários usuários é necessário um "
                       "servidor Firebird")))
        << roteiro.vistas[0].texto.toStdString();
    // The path as the INI has it, not upper-cased.
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(Ajustes::database()));

    ::kill(pid_t(programa.processId()), SIGTERM);
    EXPECT_TRUE(programa.waitForFinished(15000));
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         Sinais,
                         testing::Values(CasoSinal{"sigterm", SIGTERM},
                                         CasoSinal{"sigint", SIGINT}),
                         [](const auto &i) { return i.param.nome; });

} // namespace
