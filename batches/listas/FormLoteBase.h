#pragma once

// What the batch forms of a side share over the tick list: the side, "&Gerar Lote" and
// "&Registrar", the grid's pop-up menu with "Retif. Manual", F5 (the list selected again and what
// a killed run left taken up), the same taken up when the form is first shown, and the date
// asked for a manual rectification. Each form gives its list, its runs and its
// portal hand-off.

#include "base/dados/LadoLote.h"
#include "records/listas/ListaMarcada.h"

#include <QDate>

#include <functional>
#include <optional>

class QMenu;

// The configuration every batch form starts from: the tick column, the names of the list, the
// grid and the run button, the exit button, the selected cell's background and the list
// selected again after each run. The form adds its caption, columns, order and legends.
FormListaMarcada::Configuracao configuracaoFormLote(const QString &nome,
                                                    const QList<int> &permissoes);

class FormLoteBase : public FormListaMarcada
{
    Q_OBJECT
public:
    const LadoLote &lado() const { return m_lado; }

    // "&Gerar Lote" and "&Registrar" as their buttons run them (guarded, list rebuilt after).
    void btnGerarXMLClick();
    void btnRegistrarClick();
    // "Retif. Manual" on the current row.
    virtual void RetifManual1Click() = 0;

    QMenu *menuRetificacao() const { return m_menu; }

protected:
    // dicaRegistrar: the hint of "&Registrar", which runs registra; nomeMenu: the object name of
    // the grid's pop-up menu.
    FormLoteBase(const FormListaMarcada::Configuracao &c,
                 const LadoLote &lado,
                 const QString &dicaRegistrar,
                 std::function<bool()> registra,
                 const QString &nomeMenu,
                 QWidget *parent);

    void showEvent(QShowEvent *e) override;

    QPushButton *botaoRegistrar() const { return m_registrar; }
    // The current row, within the list; -1 when it is empty.
    int linhaAtual() const;
    // The current row's record key; empty when the list is.
    QString idAtual() const;
    // "Data da Retificação:" (or the label given) asked with today's date. Nothing when the box
    // is cancelled; a text that is not a date is refused with its message, and nothing comes.
    std::optional<QDate>
    perguntaDataRetificacao(const QString &rotulo = QStringLiteral("Data da Retificação:"));

private:
    // recolheSobrasLote on the side's batch folder; a failure is shown and logged.
    void recolheSobras();

    const LadoLote &m_lado;
    QMenu *m_menu = nullptr;
    QPushButton *m_registrar = nullptr;
    bool m_limpou = false;
};
