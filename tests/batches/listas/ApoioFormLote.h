#pragma once

// What the batch-form tests share: the side's names written as {tokens}, a session with no
// period, the currency, the client company 1 (CLIENTE BR) and the foreign party 2 (ACME), the
// form made as the launcher makes it and shown with its list filled by the filter, and the
// grid, counter and single values read back. Each suite says which side it runs on and which
// form it opens.

#include "base/dados/LadoLote.h"
#include "batches/listas/FormLoteBase.h"
#include "tests/base/filtro/AtendeFiltro.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class QTableView;

class TesteFormLote : public TesteBanco
{
protected:
    virtual const LadoLote &lado() const = 0;
    // The launcher's key of the form the suite opens.
    virtual QString chaveForm() const = 0;

    // {reg} {chave} {parte} {contra} {op} {nr} {lote} {pag} {idpag} {datapag} {nrpag} and the
    // texts {S} (RAS, RVS) and {P} (RP, RF).
    QString doLado(QString t) const;
    void executaNoLado(const QString &sql) const { executa(doLado(sql)); }
    // The first value of the statement, written with the side's names.
    QString valor(const QString &sql) const;

    void SetUp() override;
    void TearDown() override;

    // The form shown, its list filled by the filter's "Selecionar".
    template<class Form> std::unique_ptr<Form> abreForm(Form *novo) const
    {
        auto f = std::unique_ptr<Form>(novo);
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        AtendeFiltro atende;
        f->show();
        EXPECT_EQ(atende.vezes, 1);
        return f;
    }

    // The rows as "<record key>/<the column's value>", in list order; only the ticked ones when
    // asked.
    QStringList
    linhasDaLista(FormListaMarcada &f, const QString &coluna, bool soMarcadas = false) const;

    static QTableView *grade(FormListaMarcada &f);
    // The number lbNumSel shows.
    static QString contador(FormListaMarcada &f);
};
