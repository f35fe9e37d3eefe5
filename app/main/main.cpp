#include "acquisition/uDM2.h"
#include "app/dados/uDM.h"
#include "app/dados/uDM_Inat.h"
#include "app/principal/Principal_Servicos.h"
#include "app/principal/uAssertionErro.h"
#include "app/principal/uPrincipal.h"
#include "app/principal/uVerificaException.h"
#include "platform/Erros.h"
#include "sales/uDM3.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    // The portal's web engine shares its GL contexts with the widgets; Qt wants that said
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    AplicacaoPraventum app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Praventum"));
    // Qt's own dialog texts ("Cancelar", file dialogs) in the user's language.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTranslator traducaoQt;
    if (traducaoQt.load(QLocale(),
                        QStringLiteral("qtbase"),
                        QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&traducaoQt);
    instalaAssertionErro();
    ligaServicosPadrao();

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
    if (!iniciou)
        return 0;
    principal.showMaximized();
    return app.exec();
}
