#pragma once

// What the batch-form tests share: the side's names written as {tokens}, a session with no
// period, the currency, the client company 1 (CLIENTE BR) and the foreign party 2 (ACME), the
// form made as the launcher makes it and shown with its list filled by the filter, and the
// grid, counter and single values read back. Each suite says which side it runs on and which
// form it opens.

#include "base/dados/LadoLote.h"
#include "batches/listas/FormLoteBase.h"
#include "tests/base/filtro/AtendeFiltro.h"
#include "tests/testsupport/MensagensRoteiro.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QTableView;

// The script of the tests, with a look at the forms each time a box comes up (the form behind
// it is what the user sees meanwhile).
class MensagensOlhadas : public MensagensRoteiro
{
public:
    std::function<void()> olhar;

    void informacao(const QString &texto, const QString &titulo) override;
    void aviso(const QString &texto, const QString &titulo) override;
    void erro(const QString &texto, const QString &titulo) override;
    Resposta pergunta(const QString &texto,
                      Resposta padrao,
                      const QString &titulo,
                      bool comCancelar,
                      Icone icone) override;
    int mensagem(const QString &titulo,
                 const QString &texto,
                 const QStringList &botoes,
                 const QString &imagem) override;

private:
    void olha() const;
};

// A step of a user's session in a batch form: how rows get ticked, what is done then, the form
// as seen behind each box that comes up and as left afterwards (each as TesteFormLote::vista
// gives it).
struct PassoContador
{
    const char *nome;
    std::function<void(FormLoteBase &)> marca;
    std::function<void(FormLoteBase &)> acao;
    QList<QVariant> respostas;
    QStringList durante;
    QString depois;
    // Done behind each box, before the form is looked at.
    std::function<void(FormLoteBase &)> noQuadro = {};
};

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

    // The form opened from the menu (the launcher), its list selected by the filter, for a user
    // whose profile grants every item (the form asks it again at each run).
    FormLoteBase *abrePeloMenu();
    // The steps, one after the other on the form, each checked: the form behind each box, the
    // form afterwards, the grid's columns as configured.
    void percorre(FormLoteBase &f, MensagensOlhadas &mensagens, const QList<PassoContador> &passos);
    // The registry takes every batch written so far (as the upload does): their rows leave the
    // lists selected from now on.
    void enviaLotes() const;
    // A click on a row of the grid.
    static void clicaLinha(FormListaMarcada &f, int linha);
    // A click on the form's button of that name.
    static std::function<void(FormLoteBase &)> clica(const char *botao);

    // The rows as "<record key>/<the column's value>", in list order; only the ticked ones when
    // asked.
    QStringList
    linhasDaLista(FormListaMarcada &f, const QString &coluna, bool soMarcadas = false) const;

    static QTableView *grade(FormListaMarcada &f);
    // The number lbNumSel shows.
    static QString contador(FormListaMarcada &f);
    // What the user sees: "<rows in the grid>/<rows ticked in the grid>/<the counter>".
    static QString vista(FormListaMarcada &f);
};
