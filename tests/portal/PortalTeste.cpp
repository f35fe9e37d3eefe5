// The fake registry portal on its own, for a person to try the batch cycle by hand: the logon
// and application hosts start on two free local ports with every page the tests use (batches,
// protocol queries and return files, RPC, registration, amendments, invoicing), the two
// addresses are printed as the PRAVENTO.INI lines that point the program at them, and it serves
// until stopped (Ctrl+C).
#include "tests/portal/fake/PortalAditivo.h"
#include "tests/portal/fake/PortalFalso.h"
#include "tests/portal/fake/PortalFaturamento.h"
#include "tests/portal/fake/PortalLotes.h"
#include "tests/portal/fake/PortalRPC.h"
#include "tests/portal/fake/PortalRegistro.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PortalFalso portal;
    PortalLotes lotes(portal);
    PortalRPC rpc(portal);
    PortalRegistro registro(portal);
    PortalAditivo aditivo(portal, registro);
    PortalFaturamento faturamento(portal);

    QTextStream saida(stdout);
    saida << "Portal de teste em 127.0.0.1 (Ctrl+C encerra). No PRAVENTO.INI do programa:\n\n"
          << "[PORTAL]\n"
          << "LOGON_HOM=" << portal.hostLogon() << '\n'
          << "APLICACAO_HOM=" << portal.hostAplicacao() << "\n\n"
          << "e inicie o programa com a opção /HOM.\n";
    saida.flush();
    return app.exec();
}
