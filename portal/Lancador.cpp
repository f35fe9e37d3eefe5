#include "portal/Lancador.h"

#include "platform/Erros.h"
#include "portal/Lancador_Modulo.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

// The module's launch methods, loading it on the first call. The module stays loaded for the
// rest of the run. A failed load throws and is tried again on the next launch.
const MetodosPortal &portal()
{
    static const MetodosPortal *metodos = nullptr;
    if (metodos)
        return *metodos;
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
    metodos = entrada();
    return *metodos;
}

} // namespace

namespace LancadorPortal {

void AbrePortal(const PedidoPortal &pedido)
{
    portal().AbrePortal(pedido);
}

bool EnviarLote(int nTipoAcao,
                TipoLote tipoLote,
                const QString &sURL,
                const QString &sArq_Lote,
                const QString &sAdq_Lote,
                int nID_Lote,
                bool lMsg)
{
    return portal().EnviarLote(nTipoAcao, tipoLote, sURL, sArq_Lote, sAdq_Lote, nID_Lote, lMsg);
}

bool ConsultaProtocolo(int nTipoAcao,
                       TipoLote tipoLote,
                       const QString &sURL,
                       const QString &sArq_Lote,
                       const QString &sProtocolo,
                       const QString &sAdq_Lote,
                       bool lMsg,
                       int nID_Lote)
{
    return portal().ConsultaProtocolo(
        nTipoAcao, tipoLote, sURL, sArq_Lote, sProtocolo, sAdq_Lote, lMsg, nID_Lote);
}

bool ConsultaProtocoloFat(int nTipoAcao,
                          TipoLote tipoLote,
                          const QString &sURL,
                          const QString &sArq_Lote,
                          const QString &sProtocolo,
                          const QString &sAdq_Lote,
                          bool lMsg,
                          int nID_Lote)
{
    return portal().ConsultaProtocoloFat(
        nTipoAcao, tipoLote, sURL, sArq_Lote, sProtocolo, sAdq_Lote, lMsg, nID_Lote);
}

bool ImportaRetorno(int nTipoAcao,
                    TipoLote tipoLote,
                    const QString &sArq_Lote,
                    const QString &sArqRetorno,
                    bool lMsg,
                    int nID_Lote)
{
    return portal().ImportaRetorno(nTipoAcao, tipoLote, sArq_Lote, sArqRetorno, lMsg, nID_Lote);
}

bool EnviarRAS(
    int nTipoAcao, const QString &sURL, const QString &sID_RAS, const QString &sAdq_RAS, bool lMsg)
{
    return portal().EnviarRAS(nTipoAcao, sURL, sID_RAS, sAdq_RAS, lMsg);
}

bool EnviarRVS(
    int nTipoAcao, const QString &sURL, const QString &sID_RVS, const QString &sVend_RVS, bool lMsg)
{
    return portal().EnviarRVS(nTipoAcao, sURL, sID_RVS, sVend_RVS, lMsg);
}

bool RetificarRAS(int nTipoAcao,
                  const QString &sURL,
                  const QString &sID_RAS,
                  const QString &sNR_RAS,
                  const QString &sAdq_RAS,
                  bool lMsg)
{
    return portal().RetificarRAS(nTipoAcao, sURL, sID_RAS, sNR_RAS, sAdq_RAS, lMsg);
}

bool RetificarRVS(int nTipoAcao,
                  const QString &sURL,
                  const QString &sID_RVS,
                  const QString &sNR_RVS,
                  const QString &sAdq_RVS,
                  bool lMsg)
{
    return portal().RetificarRVS(nTipoAcao, sURL, sID_RVS, sNR_RVS, sAdq_RVS, lMsg);
}

bool EnviarAditivoRAS(int nTipoAcao,
                      const QString &sURL,
                      const QString &sAdquirente,
                      const QString &sID_RAS,
                      const QString &sNr_RAS,
                      const QString &sID_Operacao,
                      bool lMsg)
{
    return portal().EnviarAditivoRAS(
        nTipoAcao, sURL, sAdquirente, sID_RAS, sNr_RAS, sID_Operacao, lMsg);
}

bool EnviarAditivoRVS(int nTipoAcao,
                      const QString &sURL,
                      const QString &sVendedor,
                      const QString &sID_RVS,
                      const QString &sNr_RVS,
                      const QString &sID_Operacao,
                      bool lMsg)
{
    return portal().EnviarAditivoRVS(
        nTipoAcao, sURL, sVendedor, sID_RVS, sNr_RVS, sID_Operacao, lMsg);
}

bool EnviarRP(int nTipoAcao,
              const QString &sURL,
              const QString &sID_RAS,
              const QString &sNr_RAS,
              const QString &sID_RP,
              bool lMsg)
{
    return portal().EnviarRP(nTipoAcao, sURL, sID_RAS, sNr_RAS, sID_RP, lMsg);
}

bool EnviarRF(int nTipoAcao,
              const QString &sURL,
              const QString &sID_RVS,
              const QString &sNr_RVS,
              const QString &sID_RF,
              bool lMsg)
{
    return portal().EnviarRF(nTipoAcao, sURL, sID_RVS, sNr_RVS, sID_RF, lMsg);
}

void EnviarRPC(const QString &sID_RPC, bool janelaAntiga)
{
    portal().EnviarRPC(sID_RPC, janelaAntiga);
}

bool janelaAntigaDoArgumento(const QStringList &argumentos)
{
    return portal().janelaAntigaDoArgumento(argumentos);
}

} // namespace LancadorPortal
