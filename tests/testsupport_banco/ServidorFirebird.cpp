/*
 * Provides a Firebird server shared by the tests of a run: a private root with its own
 * firebird.conf, lock and temp folders and links into the system install, a security database
 * holding one SYSDBA account with a random password, and a detached server process on a free
 * loopback port. Its port, pid, user and password are written to servidor.txt in the run folder
 * under a lock file, so other processes reuse a running server instead of starting their own.
 * daExecucao finds or starts it through a helper process; para stops it and deletes the folder.
 * ambienteEmbutidoCompartilhado prepares a Classic-mode root for embedded use across processes.
 */
#include "tests/testsupport_banco/ServidorFirebird.h"

#include "db/Banco.h"
#include "platform/Erros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Time limits of the fixture's own waits (none of them measures the code under test).
constexpr int esperaTravaMs = 180000; // another process of the run setting the server up
constexpr int esperaRespostaMs = 15000;
constexpr int esperaParadaMs = 10000;
// Polling step of esperaAte: each wait checks its condition every passoMs.
constexpr int passoMs = 50;
// Another program may take the free port between our pick and the server's bind.
constexpr int tentativasDePorta = 5;

// Under the tests' crowds of simultaneous inserts of one key, the engine now and then misses
// waking a waiter and finds it only on its deadlock scan: at the default 10 s, a handful of such
// naps among thousands of collisions would take most of the key routines' time budget.
const QString deadlockTimeout = QStringLiteral("DeadlockTimeout = 1");

// An environment variable can name another server binary; servidorVivo compares a pid's executable
// against this same path.
QString binarioServidor()
{
    const QString outro = qEnvironmentVariable("PRAVENTUM_FIREBIRD_SERVIDOR");
    return outro.isEmpty() ? QStringLiteral("/usr/sbin/firebird") : outro;
}

void confereBinario()
{
    if (!QFileInfo(binarioServidor()).isExecutable())
        throw Erro(QStringLiteral("Firebird server not found at %1: install the package "
                                  "firebird3.0-server; the tests that need a server cannot run "
                                  "without it")
                       .arg(binarioServidor()));
}

QString arquivoEstado(const QString &pasta)
{
    return QDir(pasta).filePath(QStringLiteral("servidor.txt"));
}

QString raizServidor(const QString &pasta)
{
    return QDir(pasta).filePath(QStringLiteral("raiz"));
}

void gravaArquivo(const QString &caminho, const QByteArray &conteudo)
{
    // QSaveFile writes to a temporary file and renames it on commit, so a reader never sees a
    // half-written state file; afterwards only the owner may read or write it, since it holds the
    // password.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        throw ErroArquivo(QStringLiteral("cannot write %1: %2").arg(caminho, f.errorString()));
    f.write(conteudo);
    if (!f.commit())
        throw ErroArquivo(QStringLiteral("cannot write %1: %2").arg(caminho, f.errorString()));
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A root for the FIREBIRD variable: its own firebird.conf and lock folder, the rest borrowed
// from the system install.
void montaRaiz(const QString &raiz, const QStringList &configuracao)
{
    // The lock and temp folders that FIREBIRD_LOCK and FIREBIRD_TMP point at.
    for (const char *sub : {"trava", "tmp"})
        if (!QDir().mkpath(QDir(raiz).filePath(QLatin1String(sub))))
            throw ErroArquivo(QStringLiteral("cannot create %1/%2").arg(raiz, QLatin1String(sub)));
    const QDir sistema(QStringLiteral(PRAVENTUM_FIREBIRD_RAIZ));
    for (const char *nome : {"plugins", "intl", "firebird.msg", "plugins.conf"}) {
        const QString origem = sistema.filePath(QLatin1String(nome));
        const QString destino = QDir(raiz).filePath(QLatin1String(nome));
        if (!QFileInfo::exists(origem))
            throw Erro(QStringLiteral("Firebird install incomplete: %1 is missing").arg(origem));
        // Any old link or file is removed first because QFile::link fails when the target name
        // exists.
        QFile::remove(destino);
        if (!QFile::link(origem, destino))
            throw ErroArquivo(QStringLiteral("cannot link %1 to %2").arg(destino, origem));
    }
    gravaArquivo(QDir(raiz).filePath(QStringLiteral("firebird.conf")),
                 (QStringLiteral("# Written by the test fixture; not the machine's settings.\n") +
                  configuracao.join('\n') + '\n')
                     .toUtf8());
}

QProcessEnvironment ambienteDaRaiz(const QString &raiz)
{
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("FIREBIRD"), raiz);
    amb.insert(QStringLiteral("FIREBIRD_LOCK"), QDir(raiz).filePath(QStringLiteral("trava")));
    amb.insert(QStringLiteral("FIREBIRD_TMP"), QDir(raiz).filePath(QStringLiteral("tmp")));
    // Dropping the login variables keeps the caller's own credentials out of the server and of
    // anything run with this environment.
    amb.remove(QStringLiteral("ISC_USER"));
    amb.remove(QStringLiteral("ISC_PASSWORD"));
    return amb;
}

bool leEstado(const QString &pasta, ServidorFirebird &s)
{
    QFile f(arquivoEstado(pasta));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    ServidorFirebird lido;
    for (const QByteArray &linha : f.readAll().split('\n')) {
        const int igual = linha.indexOf('=');
        if (igual < 0)
            continue;
        const QByteArray chave = linha.left(igual);
        const QString valor = QString::fromUtf8(linha.mid(igual + 1));
        if (chave == "porta")
            lido.porta = quint16(valor.toUInt());
        else if (chave == "pid")
            lido.pid = valor.toLongLong();
        else if (chave == "usuario")
            lido.usuario = valor;
        else if (chave == "senha")
            lido.senha = valor;
    }
    // Unknown keys and lines without '=' are skipped; s is only assigned when port, pid, user and
    // password are all present.
    if (lido.porta == 0 || lido.pid <= 0 || lido.usuario.isEmpty() || lido.senha.isEmpty())
        return false;
    s = lido;
    return true;
}

void gravaEstado(const QString &pasta, const ServidorFirebird &s)
{
    gravaArquivo(arquivoEstado(pasta),
                 QStringLiteral("porta=%1\npid=%2\nusuario=%3\nsenha=%4\n")
                     .arg(s.porta)
                     .arg(s.pid)
                     .arg(s.usuario, s.senha)
                     .toUtf8());
}

// Alive and still our server binary: a recorded pid may have been reused since.
bool servidorVivo(qint64 pid)
{
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    const int fim = s.lastIndexOf(')');
    // The process name in /proc/<pid>/stat is in parentheses and may itself contain spaces or ')',
    // so the state letter is taken two characters after the last ')'; 'Z' marks a zombie, which
    // counts as dead.
    if (fim < 0 || fim + 2 >= s.size() || s[fim + 2] == 'Z')
        return false;
    // canonicalFilePath resolves symlinks on both sides; an unreadable exe link gives an empty
    // path and counts as not our server.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
    return !exe.isEmpty() && exe == QFileInfo(binarioServidor()).canonicalFilePath();
}

sockaddr_in enderecoLocal(quint16 porta)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(porta);
    return a;
}

// Binding to port 0 lets the kernel pick a free port, read back by getsockname; the socket is
// closed at once, so the port may be taken before the server binds it, hence the retries in
// inicia.
quint16 portaLivre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        throw Erro(QStringLiteral("no socket for a free port"));
    sockaddr_in a = enderecoLocal(0);
    socklen_t n = sizeof a;
    const bool ok = ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) == 0;
    ::close(s);
    if (!ok)
        throw Erro(QStringLiteral("no free port on 127.0.0.1"));
    return ntohs(a.sin_port);
}

// A successful TCP connect on loopback counts as the server answering; nothing is sent.
bool atende(quint16 porta)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    const sockaddr_in a = enderecoLocal(porta);
    const bool ok = ::connect(s, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// Polls every passoMs until pronto holds or limiteMs passes, then checks once more, so a limit of
// 0 still gives one check. Example: 15000 ms gives up to 300 sleeps and 301 checks.
bool esperaAte(int limiteMs, const std::function<bool()> &pronto)
{
    for (int gasto = 0; gasto < limiteMs; gasto += passoMs) {
        if (pronto())
            return true;
        QThread::msleep(passoMs);
    }
    return pronto();
}

// SIGTERM first, SIGKILL only if the server is still alive after esperaParadaMs; a pid that is not
// alive or not our binary is left alone.
void encerra(qint64 pid)
{
    if (!servidorVivo(pid))
        return;
    ::kill(pid_t(pid), SIGTERM);
    if (esperaAte(esperaParadaMs, [pid] { return !servidorVivo(pid); }))
        return;
    ::kill(pid_t(pid), SIGKILL);
    esperaAte(esperaParadaMs, [pid] { return !servidorVivo(pid); });
}

QString senhaSorteada()
{
    // sizeof alfabeto counts the terminating zero, hence the - 1: indices 0 to 61 over the 62
    // letters and digits.
    static const char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString senha;
    for (int i = 0; i < 24; ++i)
        senha +=
            QLatin1Char(alfabeto[QRandomGenerator::system()->bounded(int(sizeof alfabeto) - 1)]);
    return senha;
}

// The security database the server checks logins against, with the one account of the run.
void criaSeguranca(const QString &arquivo, const QString &usuario, const QString &senha)
{
    ParametrosBanco p;
    p.database = arquivo;
    p.usuario = usuario;
    criaArquivoBanco(p);
    const QString nome = QStringLiteral("praventum_seguranca");
    {
        // Opened under its own connection name, so it cannot clash with the tests' connections.
        QSqlDatabase db = abreConexao(nome, p);
        QSqlQuery q(db);
        // DDL takes no parameters; both names come from this file, the password from the
        // letters and digits of senhaSorteada().
        if (!q.exec(QStringLiteral("CREATE USER %1 PASSWORD '%2' USING PLUGIN Srp")
                        .arg(usuario, senha))) {
            const QString texto = q.lastError().text();
            // The query and database handles are released before fechaConexao so the connection is
            // not removed while still in use; the error text was copied beforehand.
            q = QSqlQuery();
            db = QSqlDatabase();
            fechaConexao(nome);
            throw ErroBanco(QStringLiteral("cannot create the server's account: %1").arg(texto));
        }
    }
    fechaConexao(nome);
}

qint64 lancaServidor(const QString &raiz)
{
    // startDetached keeps the server running after this process exits; p only carries the
    // settings.
    QProcess p;
    p.setProgram(binarioServidor());
    p.setWorkingDirectory(raiz);
    p.setProcessEnvironment(ambienteDaRaiz(raiz));
    // Never the caller's pipes: ctest waits for them to close.
    const QString registro = QDir(raiz).filePath(QStringLiteral("servidor.log"));
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(registro, QIODevice::Append);
    p.setStandardErrorFile(registro, QIODevice::Append);
    qint64 pid = 0;
    if (!p.startDetached(&pid))
        throw Erro(QStringLiteral("cannot start %1: %2").arg(binarioServidor(), p.errorString()));
    return pid;
}

void apagaRaiz(const QString &raiz)
{
    // Links first, so nothing below can reach the system install.
    for (const char *nome : {"plugins", "intl", "firebird.msg", "plugins.conf"})
        QFile::remove(QDir(raiz).filePath(QLatin1String(nome)));
    QDir(raiz).removeRecursively();
}

// Folder of the server started by this process when no run folder is given; empty until first
// needed.
QString pastaPropria;

void paraServidorProprio()
{
    ServidorFirebird::para(pastaPropria);
}

} // namespace

QString ServidorFirebird::endereco(const QString &arquivo) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(porta).arg(QFileInfo(arquivo).absoluteFilePath());
}

ServidorFirebird ServidorFirebird::inicia(const QString &pasta)
{
    confereBinario();
    if (!QDir().mkpath(pasta))
        throw ErroArquivo(QStringLiteral("cannot create %1").arg(pasta));
    // Held until return, so setup runs in one process of the run at a time; with a stale time of 0
    // the lock is not broken by age.
    QLockFile trava(QDir(pasta).filePath(QStringLiteral("trava")));
    trava.setStaleLockTime(0);
    if (!trava.tryLock(esperaTravaMs))
        throw Erro(
            QStringLiteral("the Firebird server of %1 stays locked by another process").arg(pasta));

    ServidorFirebird s;
    // Reused only when the recorded pid is alive, still our binary, and its port answers;
    // otherwise whatever the pid was is stopped and the state discarded.
    if (leEstado(pasta, s) && servidorVivo(s.pid) && atende(s.porta))
        return s;
    encerra(s.pid);
    QFile::remove(arquivoEstado(pasta));

    const QString raiz = raizServidor(pasta);
    // A fresh root on each start, so no earlier security database or configuration survives.
    apagaRaiz(raiz);
    const QString seguranca = QDir(raiz).filePath(QStringLiteral("security3.fdb"));
    s = ServidorFirebird{};
    s.usuario = QStringLiteral("SYSDBA");
    s.senha = senhaSorteada();
    // The settings are the same on every write; only the port changes, 0 for the first write
    // before a port is chosen.
    auto configuracao = [&](quint16 porta) {
        return QStringList{QStringLiteral("ServerMode = Super"),
                           deadlockTimeout,
                           QStringLiteral("RemoteServicePort = %1").arg(porta),
                           QStringLiteral("RemoteBindAddress = 127.0.0.1"),
                           QStringLiteral("SecurityDatabase = %1").arg(seguranca),
                           QStringLiteral("AuthServer = Srp"),
                           QStringLiteral("UserManager = Srp")};
    };
    // The account must land in this root's security database, never the machine's: the
    // embedded engine of this process reads SecurityDatabase from the root on first use.
    montaRaiz(raiz, configuracao(0));
    const QProcessEnvironment amb = ambienteDaRaiz(raiz);
    // Set in this process's own environment, not only the server's, before criaSeguranca makes the
    // first database call.
    for (const char *var : {"FIREBIRD", "FIREBIRD_LOCK", "FIREBIRD_TMP"})
        qputenv(var, amb.value(QLatin1String(var)).toLocal8Bit());
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
    criaSeguranca(seguranca, s.usuario, s.senha);

    QString motivo;
    // Each attempt takes a fresh port and rewrites the configuration with it; a server that dies
    // or stays silent for esperaRespostaMs is stopped and at most the last 2000 bytes of its log
    // are kept for the final error.
    for (int tentativa = 0; tentativa < tentativasDePorta; ++tentativa) {
        s.porta = portaLivre();
        montaRaiz(raiz, configuracao(s.porta));
        s.pid = lancaServidor(raiz);
        const qint64 pid = s.pid;
        const quint16 porta = s.porta;
        // The wait ends early when the process dies; the second servidorVivo tells a quick death
        // apart from an answer.
        if (esperaAte(esperaRespostaMs, [&] { return !servidorVivo(pid) || atende(porta); }) &&
            servidorVivo(pid)) {
            gravaEstado(pasta, s);
            return s;
        }
        encerra(pid);
        QFile registro(QDir(raiz).filePath(QStringLiteral("servidor.log")));
        registro.open(QIODevice::ReadOnly);
        motivo = QString::fromLocal8Bit(registro.readAll().right(2000)).trimmed();
    }
    throw Erro(
        QStringLiteral("the Firebird server at %1 did not answer on 127.0.0.1: %2")
            .arg(binarioServidor(), motivo.isEmpty() ? QStringLiteral("(no output)") : motivo));
}

void ServidorFirebird::para(const QString &pasta)
{
    if (pasta.isEmpty() || !QFileInfo::exists(pasta))
        return;
    {
        // The lock is taken but cleanup goes on even if the wait fails; it is released at the end
        // of the block, before the folder holding the lock file is removed.
        QLockFile trava(QDir(pasta).filePath(QStringLiteral("trava")));
        trava.setStaleLockTime(0);
        trava.tryLock(esperaTravaMs);
        ServidorFirebird s;
        if (leEstado(pasta, s))
            encerra(s.pid);
        apagaRaiz(raizServidor(pasta));
        QFile::remove(arquivoEstado(pasta));
    }
    QDir(pasta).removeRecursively();
}

ServidorFirebird ServidorFirebird::daExecucao()
{
    // Cached for this process; rechecked by pid on each call, so a server that died is looked up
    // again.
    static ServidorFirebird conhecido;
    if (servidorVivo(conhecido.pid))
        return conhecido;
    QString pasta = qEnvironmentVariable("PRAVENTUM_SERVIDOR_FIREBIRD");
    if (pasta.isEmpty()) {
        // Outside ctest: a server of this process alone, gone when it exits.
        if (pastaPropria.isEmpty()) {
            pastaPropria = QDir::temp().filePath(
                QStringLiteral("praventum-servidor-%1").arg(QCoreApplication::applicationPid()));
            // Registered once, so the private server is stopped and its folder removed at normal
            // exit.
            std::atexit(paraServidorProprio);
        }
        pasta = pastaPropria;
    }
    ServidorFirebird s;
    if (!(leEstado(pasta, s) && servidorVivo(s.pid) && atende(s.porta))) {
        confereBinario();
        // This process's engine already runs with the machine's configuration: the server's
        // account is set up by the helper, in a process of its own.
        QProcess auxiliar;
        auxiliar.start(QStringLiteral(PRAVENTUM_SERVIDOR_AUXILIAR),
                       {QStringLiteral("inicia"), pasta});
        // Allows the helper the lock wait plus one response wait per port attempt.
        if (!auxiliar.waitForFinished(esperaTravaMs + esperaRespostaMs * tentativasDePorta)) {
            auxiliar.kill();
            auxiliar.waitForFinished();
            throw Erro(QStringLiteral("%1 did not finish").arg(auxiliar.program()));
        }
        if (auxiliar.exitStatus() != QProcess::NormalExit || auxiliar.exitCode() != 0)
            throw Erro(QStringLiteral("%1 inicia: %2")
                           .arg(auxiliar.program(),
                                QString::fromLocal8Bit(auxiliar.readAllStandardError()).trimmed()));
        // Even after a zero exit, a missing or incomplete state file is an error.
        if (!leEstado(pasta, s))
            throw Erro(QStringLiteral("the Firebird server of %1 left no state").arg(pasta));
    }
    conhecido = s;
    return s;
}

QProcessEnvironment ambienteEmbutidoCompartilhado(const QString &pasta)
{
    // A folder of its own under the caller's; only the mode and deadlock timeout are set, with no
    // port or security settings.
    const QString raiz = QDir(pasta).filePath(QStringLiteral("firebird"));
    // Classic: each process keeps its own cache and the lock folder arbitrates the pages.
    montaRaiz(raiz, {QStringLiteral("ServerMode = Classic"), deadlockTimeout});
    return ambienteDaRaiz(raiz);
}
