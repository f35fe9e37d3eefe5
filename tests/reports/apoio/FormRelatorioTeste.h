#pragma once

// The report forms' tests: the records of RegistrosRelatorio (or the test's own), every report
// form registered with the launcher as the program registers them, and the preview replaced by
// one that keeps what each run handed it.

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "reports/base/ExecucaoRelatorio.h"
#include "reports/base/FormFiltroRelatorio.h"
#include "tests/reports/apoio/Interacao.h"
#include "tests/reports/apoio/RegistrosRelatorio.h"

#include <QApplication>
#include <QDateEdit>
#include <QHash>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <optional>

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
        // The state of the run while the preview opened (through gera()).
        bool gerarLigado = true;
        bool barraAberta = true;
    };

    void SetUp() override
    {
        RegistrosRelatorio::SetUp();
        // The lookups' usual order: the record key first.
        sessao().nPosRefCliente = 1;
        sessao().nPosCodigo = 0;
        registraRelatoriosConferencia();
        registraRelatoriosPrazosLotes();
    }

    void TearDown() override
    {
        for (const char *chave : {"TfrmConf_RAS",
                                  "TfrmConf_RVS",
                                  "TfrmRelat_RAS_Adquirente",
                                  "TfrmRelat_RVS_Vendedor",
                                  "TfrmRelat_RAS_Registro",
                                  "TfrmRelat_RVS_Registro",
                                  "TfrmRelat_RAS_Prazos",
                                  "TfrmRelat_RVS_Prazos",
                                  "TfrmRelat_RAS_Lotes",
                                  "TfrmRelat_RVS_Lotes"})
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

    // Clicks "&Gerar"; the preview notes whether the button and the progress bar were on.
    void gera(FormFiltroRelatorio *f)
    {
        m_gerando = f;
        QTest::mouseClick(f->btnGerar, Qt::LeftButton);
        m_gerando = nullptr;
    }

    // A logo in the program's settings, for the reports that print it.
    void gravaLogotipo()
    {
        const QString logo = arquivo("logo.png");
        QImage figura(8, 8, QImage::Format_RGB32);
        figura.fill(Qt::red);
        ASSERT_TRUE(figura.save(logo));
        executa("UPDATE CONFIG SET LOGOTIPO = '" + logo + "'");
    }

    // The shared period, as typed into a form's boxes (an invalid date clears the box).
    static void poePeriodo(FormFiltroRelatorio *f, const QDate &inicial, const QDate &final)
    {
        f->dtData_Inicial->setDate(inicial.isValid() ? inicial : QDate(1899, 12, 30));
        f->dtData_Final->setDate(final.isValid() ? final : QDate(1899, 12, 30));
    }

    // The last run's report as the user saves it: exported as PDF and read back by pdftotext,
    // one page per prepared page, with each of `presentes` and none of `ausentes`. The text
    // read, pages joined; nullopt when pdftotext is not installed.
    std::optional<QString> confereNoPdf(const QStringList &presentes,
                                        const QStringList &ausentes = {})
    {
        const std::optional<QStringList> pdf =
            paginasDoPdf(visto.paginas, arquivo(visto.nomeArquivo + ".pdf"));
        if (!pdf)
            return std::nullopt;
        EXPECT_EQ(pdf->size(), visto.paginas.quantas());
        const QString texto = pdf->join(u'\n');
        for (const QString &t : presentes)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        for (const QString &t : ausentes)
            EXPECT_FALSE(texto.contains(t)) << t.toStdString();
        return texto;
    }

    // The rows the last run bound to bridge `n`.
    int linhasDaPonte(int n) const
    {
        return int(visto.linhas.value(DadosRelatorio::ponte(n)).linhas.size());
    }

    // PRAVENTUM_CAPTURA=<prefix>: where the captures go; empty when none is asked for.
    static QString destinoCaptura() { return qEnvironmentVariable("PRAVENTUM_CAPTURA"); }

    // The form, filled in, and the first page of its report saved as <prefix><nome>.png and
    // <prefix><nome>_pagina.png, to look at.
    void capturaDaJanela(FormFiltroRelatorio *f, const QString &nome)
    {
        const QString destino = destinoCaptura();
        QTest::qWait(200);
        EXPECT_TRUE(f->grab().save(destino + nome + ".png"));
        const int vezes = visto.vezes;
        gera(f);
        ASSERT_EQ(visto.vezes, vezes + 1);
        EXPECT_TRUE(salvaPaginaPng(visto.paginas.paginas.value(0), destino + nome + "_pagina.png"));
    }

    Visto visto;

private:
    FormFiltroRelatorio *m_gerando = nullptr;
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
        visto.gerarLigado = !m_gerando || m_gerando->btnGerar->isEnabled();
        visto.barraAberta = andamento.barraAberta();
    }};
};
