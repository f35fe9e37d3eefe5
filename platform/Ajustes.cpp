#include "platform/Ajustes.h"

#include "platform/IniArquivo.h"
#include "platform/PastaPrograma.h"

namespace Ajustes {

QString arquivoIni()
{
    return caminhoPrograma(QStringLiteral("PRAVENTO.INI"));
}

QString le(const QString &secao, const QString &chave)
{
    return IniArquivo(arquivoIni()).le(secao, chave);
}

void grava(const QString &secao, const QString &chave, const QString &valor)
{
    IniArquivo(arquivoIni()).grava(secao, chave, valor);
}

bool chave(const QString &secao, const QString &nome)
{
    return le(secao, nome).trimmed().toUpper() == QLatin1String("TRUE");
}

QString database()
{
    return le(QStringLiteral("GERAL"), QStringLiteral("Database")).trimmed();
}

QString databasePadrao()
{
    return caminhoPrograma(QStringLiteral("PRAVENTO.FDB"));
}

QString usuarioBanco()
{
    const QString v = le(QStringLiteral("BANCO"), QStringLiteral("Usuario")).trimmed();
    return v.isEmpty() ? QStringLiteral("SYSDBA") : v;
}

QString senhaBanco()
{
    IniArquivo ini(arquivoIni());
    if (ini.existe(QStringLiteral("BANCO"), QStringLiteral("Senha")))
        return ini.le(QStringLiteral("BANCO"), QStringLiteral("Senha"));
    return QStringLiteral("qorvintal");
}

QString roleBanco()
{
    return le(QStringLiteral("BANCO"), QStringLiteral("Role")).trimmed();
}

int timerBrowser()
{
    bool ok = false;
    const int v = le(QStringLiteral("BROWSER"), QStringLiteral("TIMER")).trimmed().toInt(&ok);
    return ok && v > 0 ? v : 4000;
}

bool mantemCaixaReferencia()
{
    return le(QStringLiteral("GERAL"), QStringLiteral("NO_UPPER")).trimmed() ==
           QLatin1String("TRUE");
}

bool limitaDataPagamento(const QString &lado)
{
    return chave(lado, QStringLiteral("LIMDTPG"));
}

bool copiaDocumento(const QString &ladoPagamento)
{
    return chave(ladoPagamento, QStringLiteral("COPIADOCTO"));
}

bool semEstadoNoEndereco()
{
    return chave(QStringLiteral("GERAL"), QStringLiteral("EXSEMESTADO"));
}

bool operadorGestor()
{
    return chave(QStringLiteral("GERAL"), QStringLiteral("OPER_GEST"));
}

} // namespace Ajustes
