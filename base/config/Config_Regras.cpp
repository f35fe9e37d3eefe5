#include "base/config/Config_Regras.h"

#include "base/funcoes/FuncoesTexto.h"
#include "platform/PastaPrograma.h"

#include <QDir>
#include <QFileInfo>

QString pastaInicial(const QString &configurada)
{
    const QString c = configurada.trimmed();
    if (!c.isEmpty()) {
        // A relative path is read from the program folder, never from the working folder.
        const QFileInfo i(QDir(pastaPrograma()), c);
        if (i.isDir())
            return QDir::cleanPath(i.absoluteFilePath());
        if (i.exists() || QFileInfo(i.absolutePath()).isDir())
            return i.absolutePath();
    }
    return pastaPrograma();
}
