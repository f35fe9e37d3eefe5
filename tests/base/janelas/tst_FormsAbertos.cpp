#include "base/janelas/FormsAbertos.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class TfrmTesteAberto : public QWidget
{
    Q_OBJECT
public:
    bool recusa = false; // a close refused (the user kept the window)

protected:
    void closeEvent(QCloseEvent *e) override { recusa ? e->ignore() : e->accept(); }
};

// A subclass is the same form for its callers.
class TfrmTesteAbertoFilho : public TfrmTesteAberto
{
    Q_OBJECT
};

} // namespace

TEST(RegistroFormsAbertos, contaTodaInstanciaEEsqueceAFechadaAntesDeLiberada)
{
    EXPECT_FALSE(formAberto("TfrmTesteAberto"));
    auto *a = new TfrmTesteAberto;
    auto *b = new TfrmTesteAbertoFilho;
    QWidget outra;
    for (QWidget *w : {static_cast<QWidget *>(a), static_cast<QWidget *>(b), &outra}) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    EXPECT_EQ(formsAbertos("TfrmTesteAberto").size(), 2);
    EXPECT_EQ(formsAbertos("TfrmTesteAbertoFilho"), QList<QWidget *>{b});

    b->recusa = true;
    b->close();
    EXPECT_EQ(formsAbertos("TfrmTesteAberto").size(), 2); // it stayed open

    QPointer<QWidget> fechado(a);
    a->close();
    ASSERT_FALSE(fechado.isNull()); // its deletion is still pending...
    EXPECT_EQ(formsAbertos("TfrmTesteAberto"), QList<QWidget *>{b}); // ...yet it has left
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fechado.isNull());

    b->recusa = false;
    b->close();
    EXPECT_FALSE(formAberto("TfrmTesteAberto"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#include "tst_FormsAbertos.moc"
