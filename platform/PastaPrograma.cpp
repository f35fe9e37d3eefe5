#include "platform/PastaPrograma.h"

#include <QCoreApplication>
#include <QDir>

QString pastaPrograma()
{
    const QByteArray home = qgetenv("PRAVENTUM_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(home));
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString caminhoPrograma(const QString &relativo)
{
    return QDir(pastaPrograma()).filePath(relativo);
}
