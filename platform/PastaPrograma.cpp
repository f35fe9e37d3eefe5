/*
 * Resolves the program folder and builds paths inside it. It takes PRAVENTUM_HOME when that is set
 * and non-empty, else the executable's folder, else the current directory before any application
 * object exists. Delivered files can also fall back to the executable's folder.
 */
#include "platform/PastaPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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

QString caminhoEntregue(const QString &relativo)
{
    const QString proprio = caminhoPrograma(relativo);
    // Without an application object there is no executable folder to try, so the program folder's
    // path is returned even when nothing is there.
    if (QFileInfo::exists(proprio) || !QCoreApplication::instance())
        return proprio;
    const QString entregue = QDir(QCoreApplication::applicationDirPath()).filePath(relativo);
    return QFileInfo::exists(entregue) ? entregue : proprio;
}
