/*
 * Operating-system facts and actions for the shared library on a POSIX host where Windows-style
 * paths go through a Wine prefix. It covers version texts from the build constant and the kernel,
 * the prefix's Windows folder and drive mapping, the login and host names, deleting files by mask,
 * and running a child process under a time limit. The functions keep no shared state, but
 * pastaLocalDoWindows relies on DiretorioWindows keeping its <prefix>/drive_c/windows shape.
 */
#include "base/funcoes/FuncoesSistema.h"

#include "platform/Erros.h"
#include "platform/Mensagens.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVersionNumber>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

QString FormataVersao(int maior, int menor, int revisao, int compilacao)
{
    QStringList partes;
    for (const int p : {maior, menor, revisao, compilacao})
        partes << QString::number(p).left(2);
    return partes.join(QLatin1Char('.'));
}

QString VersaoArquivo(const QString &arquivo)
{
    const QString executavel =
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // A non-empty path that resolves to a different file than the running executable gives empty
    // text; canonicalFilePath follows symbolic links before the comparison.
    if (!arquivo.isEmpty() &&
        QFileInfo(arquivo).canonicalFilePath() != QFileInfo(executavel).canonicalFilePath())
        return {};
    const QVersionNumber v = QVersionNumber::fromString(QStringLiteral(PRAVENTUM_VERSAO));
    return FormataVersao(v.segmentAt(0), v.segmentAt(1), v.segmentAt(2), v.segmentAt(3));
}

QString VersaoWindows(int &maior, int &menor, int &compilacao)
{
    // A kernel text such as "6.5.0-14-generic" is read up to the "-", giving 6, 5 and 0; the
    // returned name is always empty here.
    const QVersionNumber v = QVersionNumber::fromString(QSysInfo::kernelVersion());
    maior = v.segmentAt(0);
    menor = v.segmentAt(1);
    compilacao = v.segmentAt(2);
    return {};
}

QString DiretorioWindows()
{
    QString prefixo = qEnvironmentVariable("WINEPREFIX");
    if (prefixo.isEmpty())
        prefixo = QDir::home().filePath(QStringLiteral(".wine"));
    return QDir(prefixo).filePath(QStringLiteral("drive_c/windows")).left(260);
}

QString pastaLocalDoWindows(const QString &caminho)
{
    QString c = caminho.trimmed();
    if (c.isEmpty())
        return c;
    c.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (c.size() >= 2 && c[1] == QLatin1Char(':') && c[0].isLetter()) {
        // DiretorioWindows() is <prefix>/drive_c/windows; the prefix maps every drive letter.
        const QString prefixo = QFileInfo(QFileInfo(DiretorioWindows()).path()).path();
        // "C:\Quilom\" becomes <prefix>/dosdevices/c:/Quilom/ here: only the drive letter is
        // lower-cased, and the rest keeps its case.
        c = QDir(prefixo).filePath(QStringLiteral("dosdevices/") + c.left(2).toLower() + c.mid(2));
    }
    if (!c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    // cleanPath removes doubled slashes and "." or ".." parts, and it also drops the trailing
    // slash, which is why the slash is added back.
    return QDir::cleanPath(c) + QLatin1Char('/');
}

QString UsuarioWindows()
{
    // getpwuid leaves errno unchanged when the user has no entry, so errno is cleared first; a
    // nonzero code read afterwards then comes from this call.
    errno = 0;
    const passwd *pw = getpwuid(geteuid());
    QString nome = pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
    const int codigo = errno;
    // When the password database gives no name, the USER environment variable is used.
    if (nome.isEmpty())
        nome = qEnvironmentVariable("USER");
    if (nome.isEmpty()) {
        mensagens().erro(
            QStringLiteral("Ocorreu o erro %1 ao procurar o nome do computador!").arg(codigo),
            QStringLiteral("ERRO"));
        return {};
    }
    return nome.left(20);
}

QString NomeComputador()
{
    return QSysInfo::machineHostName().left(255);
}

int ApagaArquivos(const QString &mascara, const QString &pasta)
{
    QString m = mascara;
    // Leading separators are stripped, so "\*.tmp" matches as "*.tmp" inside the folder instead of
    // being read as a path.
    while (m.startsWith(QLatin1Char('\\')) || m.startsWith(QLatin1Char('/')))
        m.remove(0, 1);
    QString p = pasta;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QDir dir(p);
    int apagados = 0;
    // Only files are listed, with no subfolders. Hidden and system files are included, and without
    // QDir::CaseSensitive the mask matches regardless of case.
    const QFileInfoList lista = dir.entryInfoList({m}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : lista)
        if (QFile::remove(fi.absoluteFilePath()))
            ++apagados;
    return apagados;
}

ResultadoPrograma
ExecutaEsperando(const QString &programa, const QStringList &argumentos, int limiteMs)
{
    ResultadoPrograma r;
    QString caminho = programa;
    // A bare name is looked up on PATH; when it is not found, it is kept as given and the start
    // below fails with the process error.
    if (!caminho.contains(QLatin1Char('/'))) {
        const QString achado = QStandardPaths::findExecutable(caminho);
        if (!achado.isEmpty())
            caminho = achado;
    }
    QProcess p;
    p.setProgram(caminho);
    p.setArguments(argumentos);
    p.setWorkingDirectory(QFileInfo(caminho).absolutePath());
    // The tools talk on their error channel; their chatter on the output channel is not kept.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    // QProcess waits forever on a negative limit, so qMax keeps a zero or negative limiteMs from
    // meaning no limit.
    if (!p.waitForStarted(qMax(limiteMs, 1))) {
        r.erro = QStringLiteral("Não foi possível executar %1: %2").arg(programa, p.errorString());
        return r;
    }
    r.iniciou = true;
    if (!p.waitForFinished(qMax(limiteMs, 1))) {
        // After the kill, a short wait lets the process be reaped before the QProcess object is
        // destroyed.
        p.kill();
        p.waitForFinished(5000);
        r.erro = QStringLiteral("%1 não terminou em %2 segundos e foi interrompido")
                     .arg(QFileInfo(programa).fileName())
                     .arg(limiteMs / 1000.0, 0, 'f', 1);
        return r;
    }
    r.terminou = true;
    // A program ended by a signal has no meaningful exit code, so the abnormal case is reported
    // before the code is checked.
    r.normal = p.exitStatus() == QProcess::NormalExit;
    r.codigoSaida = p.exitCode();
    if (!r.normal)
        r.erro = QStringLiteral("%1 terminou de forma anormal").arg(QFileInfo(programa).fileName());
    else if (r.codigoSaida != 0)
        r.erro = QStringLiteral("%1 terminou com o código %2")
                     .arg(QFileInfo(programa).fileName())
                     .arg(r.codigoSaida);
    return r;
}
