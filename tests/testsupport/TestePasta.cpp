/*
 * Each test points the shared Ambiente at its scripted messages and recorded progress at
 * construction, and in SetUp gets a fresh temporary folder set as the program's home variable.
 * TearDown restores the variable's earlier value, or unsets it, before deleting the folder.
 */
#include "tests/testsupport/TestePasta.h"

#include <QDir>
#include <QFile>

TestePasta::TestePasta()
{
    ambiente().mensagens = &roteiro;
    ambiente().progresso = &andamento;
}

void TestePasta::SetUp()
{
    m_pasta = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_pasta->isValid());
    m_homeAnterior = qgetenv("PRAVENTUM_HOME");
    qputenv("PRAVENTUM_HOME", m_pasta->path().toLocal8Bit());
}

void TestePasta::TearDown()
{
    // A variable that was set but empty comes back unset.
    if (m_homeAnterior.isEmpty())
        qunsetenv("PRAVENTUM_HOME");
    else
        qputenv("PRAVENTUM_HOME", m_homeAnterior);
    m_pasta.reset();
}

QString TestePasta::arquivo(const QString &relativo) const
{
    return QDir(m_pasta->path()).filePath(relativo);
}

QString TestePasta::escreve(const QString &relativo, const QByteArray &conteudo) const
{
    const QString caminho = arquivo(relativo);
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    // A failure to open is reported, but the path is still returned.
    if (!f.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << caminho.toStdString();
    f.write(conteudo);
    return caminho;
}
