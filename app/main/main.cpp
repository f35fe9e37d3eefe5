#include "acquisition/uDM2.h"
#include "app/principal/Principal_Servicos.h"
#include "app/principal/Principal_Sinais.h"
#include "app/principal/uPrincipal.h"
#include "app/principal/uVerificaException.h"
#include "base/dados/uDM.h"
#include "base/dados/uDM_Inat.h"
#include "db/Banco.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "platform/Memoria.h"
#include "sales/uDM3.h"

#include <QPointer>

int main(int argc, char *argv[])
{
    ajustaMemoriaDoProcesso();
    ajustaFusoDoProcesso();
    // No OpenGL context at start: the portal's launcher makes the web engine's shared one before
    // it loads the engine (loading a GL driver costs tens of milliseconds on X11).
    AplicacaoPraventum app(argc, argv);
    preparaAplicacao();

    // A signal or the end of the desktop session ends the run as a cancelled close would:
    // every event loop returns, pending edits are dropped unsaved, the database is detached.
    const auto encerra = [] {
        QCoreApplication::exit(0);
    };
    EncerramentoPorSinal sinais(encerra);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, encerra);

    // The data modules live for the whole run, created before the main window.
    TDM dm;
    TDM2 dm2;
    TDM3 dm3;
    TDM_Inat dmInat;

    TfrmPrincipal principal;
    bool iniciou = false;
    try {
        iniciou = principal.inicia(app.arguments().mid(1));
    } catch (const Abortar &) {
    } catch (const Erro &e) {
        TVerificaException::trata(e.texto());
    } catch (const std::exception &e) {
        TVerificaException::trata(QString::fromUtf8(e.what()));
    }
    if (!iniciou || EncerramentoPorSinal::pedido()) {
        dm.sqlCon.fecha();
        encerraMotorBanco();
        return 0;
    }
    principal.showMaximized();
    const int resultado = app.exec();
    // Task forms are closed without their questions (their edits are dropped) before the
    // connection they read from goes.
    QList<QPointer<QWidget>> janelas;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &principal && w->testAttribute(Qt::WA_DeleteOnClose))
            janelas << w;
    for (const QPointer<QWidget> &w : std::as_const(janelas))
        delete w.data();
    dm.sqlCon.fecha();
    encerraMotorBanco();
    return resultado;
}
