#pragma once

// The report forms' tests: the records of RegistrosRelatorio, the six forms registered with
// the launcher as the program registers them, and the preview replaced by one that keeps what
// each run handed it.

#include "app/dados/Sessao.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "reports/base/ExecucaoRelatorio.h"
#include "tests/reports/apoio/RegistrosRelatorio.h"

#include <QApplication>
#include <QDateEdit>
#include <QHash>
#include <QLineEdit>
#include <QTest>

class FormRelatorioTeste : public RegistrosRelatorio
{
protected:
    // What the preview was handed by the last run.
    struct Visto
    {
        int vezes = 0;
        QString nomeArquivo;
        QHash<QString, QString> variaveis;
        bool converteNulos = true;
        bool logotipo = false;
        QStringList pontes;
        QHash<QString, LinhasRelatorio> linhas;
        PaginasPreparadas paginas;
    };

    void SetUp() override
    {
        RegistrosRelatorio::SetUp();
        // The lookups' usual order: the record key first.
        sessao().nPosRefCliente = 1;
        sessao().nPosCodigo = 0;
        registraRelatoriosConferencia();
    }

    void TearDown() override
    {
        for (const char *chave : {"TfrmConf_RAS",
                                  "TfrmConf_RVS",
                                  "TfrmRelat_RAS_Adquirente",
                                  "TfrmRelat_RVS_Vendedor",
                                  "TfrmRelat_RAS_Registro",
                                  "TfrmRelat_RVS_Registro"})
            removeForm(QLatin1String(chave));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->testAttribute(Qt::WA_DeleteOnClose))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sessao() = Sessao{};
        RegistrosRelatorio::TearDown();
    }

    // The form of the launch key, opened as the menu opens it.
    template<class T> T *abre(const QString &chave)
    {
        auto *f = dynamic_cast<T *>(lancaForm(chave));
        EXPECT_NE(f, nullptr) << chave.toStdString();
        if (f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }

    // Types over the box's text and presses Enter, as a user confirms a code.
    static void confirma(QLineEdit *e, const QString &texto)
    {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }

    // The shared period, as typed into a form's boxes (an invalid date clears the box).
    static void poePeriodo(FormFiltroRelatorio *f, const QDate &inicial, const QDate &final)
    {
        f->dtData_Inicial->setDate(inicial.isValid() ? inicial : QDate(1899, 12, 30));
        f->dtData_Final->setDate(final.isValid() ? final : QDate(1899, 12, 30));
    }

    Visto visto;

private:
    TrocaVisualizador m_troca{[this](const RelatorioPronto &r) {
        visto.vezes++;
        visto.nomeArquivo = r.nomeArquivo;
        visto.variaveis = r.variaveis;
        visto.converteNulos = r.converteNulos;
        visto.logotipo = r.logotipoCarregado;
        visto.pontes = r.dados.pontes();
        visto.linhas.clear();
        for (const QString &p : visto.pontes)
            visto.linhas.insert(p, *r.dados.linhasDe(p));
        visto.paginas = r.paginas;
    }};
};
