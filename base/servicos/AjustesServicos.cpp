#include "base/servicos/AjustesServicos.h"

#include "platform/Ajustes.h"

#include <QUuid>

namespace AjustesServicos {

namespace {
const QString secao = QStringLiteral("SERVICOS");
}

QString enderecoTabSisco()
{
    return Ajustes::le(secao, QStringLiteral("TABSISCO")).trimmed();
}

QString enderecoCNPJ()
{
    return Ajustes::le(secao, QStringLiteral("CNPJ")).trimmed();
}

QString arquivoCA()
{
    return Ajustes::le(secao, QStringLiteral("CA")).trimmed();
}

int tempoLimite()
{
    bool ok = false;
    const int v = Ajustes::le(secao, QStringLiteral("TEMPO_LIMITE")).trimmed().toInt(&ok);
    return ok && v > 0 ? v : 30000;
}

QString idInstalacao()
{
    QString id = Ajustes::le(secao, QStringLiteral("INSTALACAO")).trimmed();
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        Ajustes::grava(secao, QStringLiteral("INSTALACAO"), id);
    }
    return id;
}

} // namespace AjustesServicos
