#include "Ajustes.h"
#include "Erros.h"
#include "Mensagens.h"
#include "uDM.h"
#include "uDM2.h"
#include "uDM3.h"
#include "uDM_Inat.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Praventum"));

    TDM dm;
    TDM2 dm2;
    TDM3 dm3;
    TDM_Inat dmInat;

    QString database = Ajustes::database();
    if (database.isEmpty())
        database = Ajustes::databasePadrao();
    try {
        conectaBanco(dm.sqlCon, database);
    } catch (const Erro &e) {
        mensagens().erro(e.texto());
        return 1;
    }

    QMainWindow janela;
    janela.setWindowTitle(QStringLiteral("Praventum"));
    janela.setCentralWidget(new QLabel(QStringLiteral("Praventum"), &janela));
    janela.resize(1024, 700);
    janela.show();
    return app.exec();
}
