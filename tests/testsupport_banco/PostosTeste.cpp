/*
 * Drives several workstation child processes through a shared start: inicia launches each with its
 * environment and its error output sent to a file, esperaProntos reads each one's "pronto" line,
 * larga writes the newline the child waits for, and termina waits for exit code 0. One deadline
 * timer, started at construction, bounds all these waits together, so later workstations get only
 * the time earlier ones left. The destructor kills whatever is still running.
 */
#include "tests/testsupport_banco/PostosTeste.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

struct PostosTeste::Posto
{
    // Held through unique_ptr in m_postos because QProcess cannot be copied or moved.
    QProcess processo;
    QString erros;
};

PostosTeste::PostosTeste(std::chrono::minutes prazo)
    : m_prazo(prazo)
{
}

PostosTeste::~PostosTeste()
{
    for (const auto &p : m_postos) {
        if (p->processo.state() != QProcess::NotRunning) {
            p->processo.kill();
            p->processo.waitForFinished();
        }
    }
}

void PostosTeste::inicia(const QString &programa,
                         const QStringList &args,
                         const QProcessEnvironment &ambiente,
                         const QString &erros)
{
    auto p = std::make_unique<Posto>();
    p->erros = erros;
    p->processo.setProcessEnvironment(ambiente);
    p->processo.setStandardErrorFile(erros);
    p->processo.start(programa, args);
    m_postos.push_back(std::move(p));
}

std::string PostosTeste::erros(int i) const
{
    // Read afresh on each call, so it shows everything written up to then; a file that cannot be
    // opened yields an empty string.
    QFile f(m_postos.at(std::size_t(i))->erros);
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

void PostosTeste::esperaProntos()
{
    for (int i = 0; i < quantos(); ++i) {
        QProcess &p = m_postos.at(std::size_t(i))->processo;
        // Waits until a full line is buffered or the remaining deadline runs out; only the first
        // line is checked.
        while (!p.canReadLine() && p.waitForReadyRead(int(m_prazo.remainingTime()))) {
        }
        if (!p.canReadLine() || p.readLine().trimmed() != "pronto")
            ADD_FAILURE() << "workstation " << i << " did not reach its start: " << erros(i);
    }
}

void PostosTeste::larga(int i)
{
    QProcess &p = m_postos.at(std::size_t(i))->processo;
    p.write("\n");
    p.waitForBytesWritten(10000);
    p.closeWriteChannel();
}

void PostosTeste::larga()
{
    // Written to all first, not when each one's turn to be closed comes.
    for (const auto &p : m_postos) {
        p->processo.write("\n");
        p->processo.waitForBytesWritten(10000);
    }
    for (const auto &p : m_postos)
        p->processo.closeWriteChannel();
}

void PostosTeste::termina(int i)
{
    QProcess &p = m_postos.at(std::size_t(i))->processo;
    if (!p.waitForFinished(int(m_prazo.remainingTime()))) {
        ADD_FAILURE() << "workstation " << i << " did not finish";
        p.kill();
        p.waitForFinished();
    }
    EXPECT_EQ(p.exitCode(), 0) << "workstation " << i << ": " << erros(i);
}

void PostosTeste::termina()
{
    for (int i = 0; i < quantos(); ++i)
        termina(i);
}

QStringList PostosTeste::linhas(const QString &arquivo)
{
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly | QIODevice::Text);
    // Empty lines, including the one after a final newline, are dropped.
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}
