#include "portal/Lancador.h"

#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "portal/Lancador_Modulo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>

#include <unistd.h>

namespace {

const QString UnidadePortal = QStringLiteral("uBrowser10");
constexpr char SemSandbox[] = "--no-sandbox";

// The helper process the web engine starts its pages in, where the engine looks for it: named by
// QTWEBENGINEPROCESS_PATH when that is set, otherwise Qt's program folder or the executable's.
// Missing, the engine would end the process at its start.
void confereProcessoDoMotor()
{
    const QString nome = QStringLiteral("QtWebEngineProcess");
    const QString doAmbiente = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    const QStringList candidatos =
        !doAmbiente.isEmpty()
            ? QStringList{doAmbiente}
            : QStringList{
                  QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)).filePath(nome),
                  QDir(QCoreApplication::applicationDirPath()).filePath(nome)};
    for (const QString &c : candidatos)
        if (QFileInfo(c).isFile())
            return;
    throw Erro(QStringLiteral("O navegador do portal não pode ser iniciado: %1 não foi encontrado "
                              "(%2)")
                   .arg(nome, candidatos.join(QStringLiteral(", "))));
}

// Run as root, the engine's sandbox refuses to start and takes the process with it: the engine
// is told to run without it, before it starts, and the log says so.
void preparaMotorWeb()
{
    confereProcessoDoMotor();
    if (LancadorPortal::usuarioDoProcesso()() != 0)
        return;
    QByteArray opcoes = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    if (opcoes.split(' ').contains(SemSandbox))
        return; // given by whoever started the program: nothing to add, nothing to say
    opcoes = opcoes.isEmpty() ? QByteArray(SemSandbox) : opcoes + ' ' + SemSandbox;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", opcoes);
    GravaLogArquivo(QStringLiteral("ERRO_BROWSER.LOG"),
                    QStringLiteral("Navegador do portal iniciado sem a sandbox do motor web: o "
                                   "programa roda como root (QTWEBENGINE_CHROMIUM_FLAGS=%1)")
                        .arg(QString::fromLocal8Bit(opcoes)));
}

// Loads the module and prepares the engine. Throws Erro.
const MetodosPortal *carregaModulo()
{
    preparaMotorWeb();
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
    return entrada();
}

// The module's launch methods, loading it on the first call; it stays loaded for the rest of
// the run. A failure is shown and logged (avisa) and the launch gives up: null. It is tried
// again on the next launch.
const MetodosPortal *portal(bool avisa = true)
{
    static const MetodosPortal *metodos = nullptr;
    if (metodos)
        return metodos;
    if (!avisa) {
        try {
            metodos = carregaModulo();
        } catch (const Erro &) {
        }
        return metodos;
    }
    executaComAviso(QStringLiteral("INICIAR O NAVEGADOR DO PORTAL"), UnidadePortal, [] {
        metodos = carregaModulo();
    });
    return metodos;
}

} // namespace

namespace LancadorPortal {

void AbrePortal(const PedidoPortal &pedido)
{
    if (const MetodosPortal *p = portal())
        p->AbrePortal(pedido);
}

bool EnviarLote(int nTipoAcao,
                TipoLote tipoLote,
                const QString &sURL,
                const QString &sArq_Lote,
                const QString &sAdq_Lote,
                int nID_Lote,
                bool lMsg)
{
    const MetodosPortal *p = portal();
    return p && p->EnviarLote(nTipoAcao, tipoLote, sURL, sArq_Lote, sAdq_Lote, nID_Lote, lMsg);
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
    const MetodosPortal *p = portal();
    return p && p->ConsultaProtocolo(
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
    const MetodosPortal *p = portal();
    return p && p->ConsultaProtocoloFat(
                    nTipoAcao, tipoLote, sURL, sArq_Lote, sProtocolo, sAdq_Lote, lMsg, nID_Lote);
}

bool ImportaRetorno(int nTipoAcao,
                    TipoLote tipoLote,
                    const QString &sArq_Lote,
                    const QString &sArqRetorno,
                    bool lMsg,
                    int nID_Lote)
{
    const MetodosPortal *p = portal();
    return p && p->ImportaRetorno(nTipoAcao, tipoLote, sArq_Lote, sArqRetorno, lMsg, nID_Lote);
}

bool EnviarRAS(
    int nTipoAcao, const QString &sURL, const QString &sID_RAS, const QString &sAdq_RAS, bool lMsg)
{
    const MetodosPortal *p = portal();
    return p && p->EnviarRAS(nTipoAcao, sURL, sID_RAS, sAdq_RAS, lMsg);
}

bool EnviarRVS(
    int nTipoAcao, const QString &sURL, const QString &sID_RVS, const QString &sVend_RVS, bool lMsg)
{
    const MetodosPortal *p = portal();
    return p && p->EnviarRVS(nTipoAcao, sURL, sID_RVS, sVend_RVS, lMsg);
}

bool RetificarRAS(int nTipoAcao,
                  const QString &sURL,
                  const QString &sID_RAS,
                  const QString &sNR_RAS,
                  const QString &sAdq_RAS,
                  bool lMsg)
{
    const MetodosPortal *p = portal();
    return p && p->RetificarRAS(nTipoAcao, sURL, sID_RAS, sNR_RAS, sAdq_RAS, lMsg);
}

bool RetificarRVS(int nTipoAcao,
                  const QString &sURL,
                  const QString &sID_RVS,
                  const QString &sNR_RVS,
                  const QString &sAdq_RVS,
                  bool lMsg)
{
    const MetodosPortal *p = portal();
    return p && p->RetificarRVS(nTipoAcao, sURL, sID_RVS, sNR_RVS, sAdq_RVS, lMsg);
}

bool EnviarAditivoRAS(int nTipoAcao,
                      const QString &sURL,
                      const QString &sAdquirente,
                      const QString &sID_RAS,
                      const QString &sNr_RAS,
                      const QString &sID_Operacao,
                      bool lMsg)
{
    const MetodosPortal *p = portal();
    return p &&
           p->EnviarAditivoRAS(nTipoAcao, sURL, sAdquirente, sID_RAS, sNr_RAS, sID_Operacao, lMsg);
}

bool EnviarAditivoRVS(int nTipoAcao,
                      const QString &sURL,
                      const QString &sVendedor,
                      const QString &sID_RVS,
                      const QString &sNr_RVS,
                      const QString &sID_Operacao,
                      bool lMsg)
{
    const MetodosPortal *p = portal();
    return p &&
           p->EnviarAditivoRVS(nTipoAcao, sURL, sVendedor, sID_RVS, sNr_RVS, sID_Operacao, lMsg);
}

bool EnviarRP(int nTipoAcao,
              const QString &sURL,
              const QString &sID_RAS,
              const QString &sNr_RAS,
              const QString &sID_RP,
              bool lMsg)
{
    const MetodosPortal *p = portal();
    return p && p->EnviarRP(nTipoAcao, sURL, sID_RAS, sNr_RAS, sID_RP, lMsg);
}

bool EnviarRF(int nTipoAcao,
              const QString &sURL,
              const QString &sID_RVS,
              const QString &sNr_RVS,
              const QString &sID_RF,
              bool lMsg)
{
    const MetodosPortal *p = portal();
    return p && p->EnviarRF(nTipoAcao, sURL, sID_RVS, sNr_RVS, sID_RF, lMsg);
}

void EnviarRPC(const QString &sID_RPC, bool janelaAntiga)
{
    if (const MetodosPortal *p = portal())
        p->EnviarRPC(sID_RPC, janelaAntiga);
}

bool janelaAntigaDoArgumento(const QStringList &argumentos)
{
    // Asked before EnviarRPC, which says why when the portal cannot start.
    const MetodosPortal *p = portal(false);
    return p && p->janelaAntigaDoArgumento(argumentos);
}

std::function<unsigned()> &usuarioDoProcesso()
{
    static std::function<unsigned()> usuario = [] {
        return static_cast<unsigned>(getuid());
    };
    return usuario;
}

} // namespace LancadorPortal
