/*
 * Fixture for the monthly report windows. It fixes the clock at 10 April 2024, so the month and
 * year combos have known defaults. It records in abertos every local path the code asks to open,
 * instead of opening it, and registers the monthly forms. TearDown deletes the top-level windows
 * still flagged delete-on-close, then unregisters both reports.
 */
#pragma once

#include "billing/mensal/FormMensal.h"
#include "tests/billing/nucleo/MesCobrado.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "platform/Ambiente.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

// The monthly forms opened through the launcher, on a clock in April 2024.
class FormsMensais : public MesCobrado
{
protected:
    void SetUp() override
    {
        MesCobrado::SetUp();
        ambiente().relogio = [] {
            return QDateTime(QDate(2024, 4, 10), QTime(9, 0));
        };
        ambiente().abridorUrl = [this](const QUrl &u) {
            abertos << u.toLocalFile();
            return true;
        };
        registraFormsMensais();
    }
    void TearDown() override
    {
        // The windows are held as QPointers, so a window already destroyed by an earlier delete is
        // skipped rather than deleted twice.
        QList<QPointer<QWidget>> janelas;
        for (QWidget *w : QApplication::topLevelWidgets())
            janelas << w;
        for (const QPointer<QWidget> &w : std::as_const(janelas))
            if (w && w->testAttribute(Qt::WA_DeleteOnClose))
                delete w.data();
        removeForm(QStringLiteral("TfrmRelat_Comissao"));
        removeForm(QStringLiteral("TfrmRelat_Fechamento"));
        MesCobrado::TearDown();
    }
    template<typename T> T *abre(const char *chave)
    {
        auto *f = qobject_cast<T *>(lancaForm(QLatin1String(chave)));
        EXPECT_NE(f, nullptr);
        if (f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }
    // Month index 2 with year 2024 gives March 2024, the month the report tests generate.
    static void marco(FormMensal *f)
    {
        f->cbMes->setCurrentIndex(2);
        f->cbAno->setCurrentText(QStringLiteral("2024"));
    }
    QStringList abertos;
};
