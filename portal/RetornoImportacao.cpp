/*
 * Tells which flow kinds import a return file; importing and saving a return throw Erro, and the
 * progress title and summary message are empty.
 */
#include "portal/RetornoImportacao.h"

#include "platform/Erros.h"

// The return-file import applies only to flow kinds 1, 2, 6 and 8; any other kind gives false.
bool tipoImportaRetorno(int nTipoAcao)
{
    return nTipoAcao == 1 || nTipoAcao == 2 || nTipoAcao == 6 || nTipoAcao == 8;
}

ResultadoRetorno importaRetorno(QSqlDatabase, const PedidoRetorno &)
{
    throw Erro(QStringLiteral("not yet"));
}

ResultadoRetorno gravaRetorno(QSqlDatabase,
                              const PedidoRetorno &,
                              const QList<RegistroRetorno> &,
                              const std::function<void(int, int, const QString &)> &)
{
    throw Erro(QStringLiteral("not yet"));
}

QString tituloAndamentoRetorno(int)
{
    return {};
}

QString mensagemRetorno(int, const ResultadoRetorno &)
{
    return {};
}
