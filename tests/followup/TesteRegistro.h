#pragma once

// What the registration suites share: the database fixture with an empty session and the status
// panel's texts kept, the suite's forms closed at the end, a form's child found by name, the
// names of its enabled controls, and a statement's rows as texts.

#include "base/dados/Sessao.h"
#include "platform/Ambiente.h"
#include "platform/Mensagens.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

// Every row of a statement, its columns "|"-joined (null as "-", blanks trimmed).
inline QStringList linhasDaConsulta(const QSqlDatabase &banco, const QString &sql)
{
    QSqlQuery q(banco);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList r;
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i)
            v << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString().trimmed());
        r << v.join(QLatin1Char('|'));
    }
    return r;
}

// Closes every open window of the given form classes, a window with typed edits dropped when
// `respostas` is given (the question answered "No"), and lets the closed windows go.
template<typename... Forms> void fechaJanelas(QList<QVariant> *respostas = nullptr)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if ((qobject_cast<Forms *>(w) || ...)) {
            if (respostas)
                *respostas << QVariant::fromValue(Mensagens::Resposta::Nao);
            w->close();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The offscreen registration suites: a fresh session, the status panel's texts in `status`;
// at the end the windows of `Form` closed, their edits dropped, and the session emptied again.
template<typename Form> class TesteRegistro : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        sessao() = Sessao{};
        ambiente().painelStatus = [this](const QString &t) {
            status << t;
        };
    }
    void TearDown() override
    {
        fechaJanelas<Form>(&roteiro.respostas);
        roteiro.respostas.clear();
        sessao() = Sessao{};
        TesteBanco::TearDown();
    }

    QStringList linhasDe(const QString &sql) const { return linhasDaConsulta(banco(), sql); }
    template<typename T> static T *campo(QWidget *f, const QString &nome)
    {
        T *w = f->findChild<T *>(nome);
        EXPECT_NE(w, nullptr) << nome.toStdString();
        return w;
    }
    // The object names of the form's enabled controls of the given classes, sorted.
    template<typename... Tipos> static QStringList habilitadosDe(QWidget *f)
    {
        QStringList r;
        for (QWidget *w : f->findChildren<QWidget *>())
            if ((qobject_cast<Tipos *>(w) || ...) && !w->objectName().isEmpty() &&
                !w->objectName().startsWith(QLatin1String("qt_")) && w->isEnabled())
                r << w->objectName();
        r.sort();
        return r;
    }

    QStringList status;
};
