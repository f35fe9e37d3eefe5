// Start-up as the user sees it: launch -> login window on screen, and login (password check
// included) -> main window on screen. Each run is a fresh process started the way the program
// is, linked with the same libraries, on a prepared program folder. Prints milliseconds (median
// of several runs), without a screen and, when DISPLAY is set, on X11 (scripts/bench.sh starts
// an Xvfb when there is none). The portal's web engine must not be loaded by then, nor a GL
// context made (the portal's launcher makes the engine's): a run that finds either fails.
// Run: ./bin/bench_inicio
// One start alone, for a profiler: ./bin/bench_inicio --prepara DIR, then
// PRAVENTUM_HOME=DIR ./bin/bench_inicio --filho (it prints the raw clock readings).
#include "acquisition/uDM2.h"
#include "app/principal/Principal_Servicos.h"
#include "app/principal/uLogin.h"
#include "app/principal/uPrincipal.h"
#include "app/principal/uVerificaException.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/dados/uDM_Inat.h"
#include "base/funcoes/Senha.h"
#include "bench/ApoioBench.h"
#include "db/Banco.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Memoria.h"
#include "sales/uDM3.h"

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kRodadas = 7;
// The goals: launch -> login window, and login -> main window.
constexpr double kLimiteLoginMs = 200;
constexpr double kLimiteJanelaMs = 100;
const char kSenha[] = "bench-2026";

// System-wide monotonic clock, so that the parent and the child read the same time line.
qint64 agora()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void executa(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        std::fprintf(stderr, "falhou: %s\n", qPrintable(sql));
}

// A program folder after its first start: database, user ADMIN, client name, today's clean-up
// done.
void preparaPasta()
{
    ParametrosBanco p;
    p.database = Ajustes::databasePadrao();
    criaBancoDoEsquema(p); // as the program creates it at its first start
    Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("Database"), p.database);
    {
        QSqlDatabase db = abreConexao(QStringLiteral("prepara"), p);
        QSqlQuery q(db);
        executa(db,
                QStringLiteral("UPDATE OR INSERT INTO PERFIL (ID_PERFIL, DESCRICAO, PERMISSOES) "
                               "VALUES (1, 'ADMIN', '') MATCHING (ID_PERFIL)"));
        q.prepare(QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) "
                                 "VALUES (1, 'ADMIN', ?, 1)"));
        q.bindValue(0, geraHashSenha(QString::fromLatin1(kSenha)));
        if (!q.exec())
            std::fprintf(stderr, "USUARIO: falhou\n");
        q.prepare(QStringLiteral("UPDATE CONFIG SET NOME_CLIENTE = 'Bench Ltda', VERSAO = ?, "
                                 "CTRLDATA = ?"));
        q.bindValue(0, versaoPrograma());
        q.bindValue(1, QDate::currentDate().addDays(1));
        if (!q.exec())
            std::fprintf(stderr, "CONFIG: falhou\n");
    }
    fechaConexao(QStringLiteral("prepara"));
}

bool motorWebCarregado()
{
    QFile mapa(QStringLiteral("/proc/self/maps"));
    return mapa.open(QIODevice::ReadOnly) && mapa.readAll().contains("libQt6WebEngineCore");
}

// One start, as the program's own entry does it, with the login typed in at once.
int filho(int argc, char **argv)
{
    const qint64 tMain = agora();
    ajustaMemoriaDoProcesso();
    ajustaFusoDoProcesso();
    AplicacaoPraventum app(argc, argv);
    preparaAplicacao();
    const qint64 tApp = agora();
    TDM dm;
    TDM2 dm2;
    TDM3 dm3;
    TDM_Inat dmInat;
    TfrmPrincipal principal;
    const qint64 tJanela = agora();
    qint64 tLogin = 0, tEntrar = 0, tBanco = 0;
    principal.mostraLogin = [&] {
        tBanco = agora();
        TfrmLogin login(bancoConectado());
        login.show();
        if (!QTest::qWaitForWindowExposed(&login))
            return false;
        tLogin = agora();
        login.findChild<QLineEdit *>(QStringLiteral("edUsuario"))->setText(QStringLiteral("ADMIN"));
        login.findChild<QLineEdit *>(QStringLiteral("edSenha"))
            ->setText(QString::fromLatin1(kSenha));
        tEntrar = agora();
        login.btnEntrarClick();
        principal.configLogin = login.configLida(); // as the window's own login step does
        return sessao().lLogado;
    };
    if (!principal.inicia({}))
        return 1;
    principal.showMaximized();
    if (!QTest::qWaitForWindowExposed(&principal))
        return 1;
    const qint64 tPrincipal = agora();
    if (motorWebCarregado()) {
        std::fprintf(stderr, "o motor web foi carregado no início\n");
        return 1;
    }
    if (QOpenGLContext::globalShareContext()) {
        std::fprintf(stderr, "um contexto OpenGL foi criado no início\n");
        return 1;
    }
    std::printf("%lld %lld %lld %lld %lld %lld %lld\n",
                tLogin,
                tEntrar,
                tPrincipal,
                tMain,
                tApp,
                tJanela,
                tBanco);
    return 0;
}

// The runs on one platform plugin ("offscreen", "xcb"), each a fresh process. False when a run
// fails.
bool serie(const QString &plataforma)
{
    std::vector<double> ateLogin, ateJanela, ateMain, aplicacao, janela, banco, dialogo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), plataforma);
    for (int i = 0; i <= kRodadas; ++i) {
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 t0 = agora();
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--filho")});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            std::fprintf(stderr, "%s: a execução %d falhou\n", qPrintable(plataforma), i);
            return false;
        }
        const QList<QByteArray> campos = p.readAllStandardOutput().trimmed().split(' ');
        if (campos.size() != 7)
            return false;
        if (i == 0)
            continue; // warms the page cache
        const auto t = [&](int k) {
            return campos[k].toLongLong();
        };
        ateLogin.push_back((t(0) - t0) / 1e6);
        ateJanela.push_back((t(2) - t(1)) / 1e6);
        ateMain.push_back((t(3) - t0) / 1e6);
        aplicacao.push_back((t(4) - t(3)) / 1e6);
        janela.push_back((t(5) - t(4)) / 1e6);
        banco.push_back((t(6) - t(5)) / 1e6);
        dialogo.push_back((t(0) - t(6)) / 1e6);
    }
    const auto limite = [](double ms, double limiteMs) {
        return ms <= limiteMs ? "" : "   ACIMA DO LIMITE";
    };
    std::printf("plataforma %s\n", qPrintable(plataforma));
    std::printf("  carga do programa até main      %7.1f ms\n", mediana(ateMain));
    std::printf("  aplicação e serviços            %7.1f ms\n", mediana(aplicacao));
    std::printf("  módulos de dados, janela        %7.1f ms\n", mediana(janela));
    std::printf("  preparação do banco             %7.1f ms\n", mediana(banco));
    std::printf("  janela de login na tela         %7.1f ms\n", mediana(dialogo));
    std::printf("início -> janela de login      %7.1f ms%s\n",
                mediana(ateLogin),
                limite(mediana(ateLogin), kLimiteLoginMs));
    std::printf("login  -> janela principal     %7.1f ms%s   (mediana de %d execuções)\n",
                mediana(ateJanela),
                limite(mediana(ateJanela), kLimiteJanelaMs),
                kRodadas);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--filho") == 0)
        return filho(argc, argv);
    // A program folder for one start measured by hand (perf stat, callgrind, strace):
    //   bench_inicio --prepara DIR; PRAVENTUM_HOME=DIR bench_inicio --filho
    if (argc > 2 && qstrcmp(argv[1], "--prepara") == 0) {
        QCoreApplication app(argc, argv);
        qputenv("PRAVENTUM_HOME", argv[2]);
        preparaPasta();
        return 0;
    }

    // Always without a screen; on X11 too when there is one (DISPLAY, an Xvfb of the bench
    // script included). A platform set by the caller is the only one run.
    QStringList plataformas{QStringLiteral("offscreen")};
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        plataformas = {qEnvironmentVariable("QT_QPA_PLATFORM")};
    else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        plataformas << QStringLiteral("xcb");
    else
        std::printf("(sem DISPLAY: só offscreen)\n");

    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    qputenv("PRAVENTUM_HOME", pasta.path().toLocal8Bit());
    preparaPasta();
    for (const QString &p : std::as_const(plataformas))
        if (!serie(p))
            return 1;
    return 0;
}
