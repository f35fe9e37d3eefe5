#include "portal/Lancador.h"

#include "platform/Erros.h"
#include "portal/Lancador_Modulo.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

// The module's entry, loading it on the first call. The module stays loaded for the rest of
// the run. A failed load throws and is tried again on the next launch.
EntradaLancamento portal()
{
    static EntradaLancamento lanca = nullptr;
    if (lanca)
        return lanca;
    QLibrary modulo(QDir(QCoreApplication::applicationDirPath())
                        .filePath(QString::fromLatin1(ArquivoModuloPortal)));
    // Every symbol is bound now: a module that does not match the program fails here, with
    // the name of what is missing, rather than in the middle of a flow.
    modulo.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!modulo.load())
        throw Erro(
            QStringLiteral("Não foi possível carregar o portal: %1").arg(modulo.errorString()));
    const auto entrada = reinterpret_cast<EntradaPortal>(modulo.resolve(EntradaModuloPortal));
    if (!entrada)
        throw Erro(QStringLiteral("O módulo do portal não tem o ponto de entrada %1 (%2)")
                       .arg(QString::fromLatin1(EntradaModuloPortal), modulo.fileName()));
    lanca = entrada();
    return lanca;
}

} // namespace

namespace LancadorPortal {

bool Lanca(const PedidoPortal &pedido)
{
    return portal()(pedido);
}

} // namespace LancadorPortal
