#include "portal/Lancador.h"

#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "portal/Lancador_Modulo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QOpenGLContext>

#include <unistd.h>

// Qt's slot for the context every GL context of the process shares with (what
// Qt::AA_ShareOpenGLContexts fills when it is set before the application object exists).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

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

// The web engine composes its pages in GL contexts shared with one of the process, and crashes
// the program at its first page when there is none. The program starts without any (making one
// loads the GL driver, tens of milliseconds on X11), so the shared context is made here, before
// the engine is loaded, as the engine would have found it had it been asked for at start. Where
// no GL can be had the context stays invalid and the engine draws in software.
void preparaContextoGL()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication *>(qApp))
        return;
    static QOpenGLContext *contexto = nullptr;
    contexto = new QOpenGLContext;
    contexto->create();
    qt_gl_set_global_share_context(contexto);
    // Deleted while the application object still exists: its destructor runs this first.
    qAddPostRoutine([] {
        if (QOpenGLContext::globalShareContext() == contexto)
            qt_gl_set_global_share_context(nullptr);
        delete contexto;
        contexto = nullptr;
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Loads the module and prepares the engine. Throws Erro.
EntradaLancamento carregaModulo()
{
    preparaMotorWeb();
    preparaContextoGL();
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

// The module's entry, loading it on the first call; it stays loaded for the rest of the run. A
// failure is shown and logged and the launch gives up: null. It is tried again on the next
// launch.
EntradaLancamento portal()
{
    static EntradaLancamento lanca = nullptr;
    if (lanca)
        return lanca;
    executaComAviso(QStringLiteral("INICIAR O NAVEGADOR DO PORTAL"), UnidadePortal, [] {
        lanca = carregaModulo();
    });
    return lanca;
}

} // namespace

namespace LancadorPortal {

bool Lanca(const PedidoPortal &pedido)
{
    const EntradaLancamento lanca = portal();
    return lanca && lanca(pedido);
}

std::function<unsigned()> &usuarioDoProcesso()
{
    static std::function<unsigned()> usuario = [] {
        return static_cast<unsigned>(getuid());
    };
    return usuario;
}

} // namespace LancadorPortal
