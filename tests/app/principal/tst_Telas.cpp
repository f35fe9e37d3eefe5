#include "app/dados/Sessao.h"
#include "app/dados/uDM.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "app/principal/uPrincipal.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include "acquisition/uDM2.h"
#include "app/dados/uDM_Inat.h"
#include "sales/uDM3.h"
#include <QHeaderView>
#include <QTableView>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class Telas : public TesteBanco
{
};

TEST_F(Telas, sonda)
{
    registraFormsShell();
    registraFormsAquisicao();
    registraFormsVendas();
    registraFormsCadastros();
    TDM2 dm2;
    TDM3 dm3;
    TDM_Inat dmInat;
    TfrmPrincipal principal;
    principal.showMaximized();
    QTimer fecha;
    fecha.setInterval(0);
    QObject::connect(&fecha, &QTimer::timeout, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
    fecha.start();
    qDebug() << "screen" << QGuiApplication::primaryScreen()->geometry() << principal.geometry() << principal.frameGeometry();
    for (int i = 0; i < 100; ++i) roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Nao);
    QStringList vistos;
    for (const ItemMenu &i : itensMenu()) {
        const QString abre = QLatin1String(i.abre);
        if (!formRegistrado(abre))
            continue;
        const ModoForm m = modoDoItem(i);
        const QString chave = abre + QString::number(m.modoRetificacao) + QString::number(m.modoArquivamento);
        if (vistos.contains(chave))
            continue;
        vistos << chave;
        QWidget *w = lancaForm(abre, m);
        if (!w) { qDebug() << "NULL" << chave; continue; }
        QTest::qWait(1);
        qDebug() << chave << w->frameGeometry() << w->minimumSizeHint() << w->sizeHint();
        for (QTableView *t : w->findChildren<QTableView *>()) {
            if (!t->isVisible()) continue;
            QHeaderView *h = t->horizontalHeader();
            for (int c = 0; c < h->count(); ++c)
                if (!h->isSectionHidden(c) && h->sectionSize(c) < h->sectionSizeHint(c))
                    qDebug() << "   corta" << t->objectName() << t->model()->headerData(c, Qt::Horizontal).toString() << h->sectionSize(c) << h->sectionSizeHint(c);
        }
        w->close();
    }
}

} // namespace
