#pragma once

#include "registers/usuarios/Usuario_Regras.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QTableWidget;

// The profile editor: the options of the main menu, ticked per profile. A changed profile takes
// effect at its users' next login. The ADMIN profile grants everything and is shown read-only.
class TfrmPerfis : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPerfis(QWidget *parent = nullptr);

    QComboBox *cbPerfis;
    QTableWidget *dbgPermissoes;
    QPushButton *btnMarcarTodos;
    QPushButton *btnDesmarcarTodos;
    QPushButton *btnIncluir;
    QPushButton *btnSalvar;
    QPushButton *btnExcluir;
    QPushButton *btnSair;

    const QList<OpcaoPermissao> &opcoes() const { return m_opcoes; }
    bool alterado() const { return m_alterado; }

    void CarregaPermissao();
    void btnIncluirClick();
    bool btnSalvarClick();
    void btnExcluirClick();
    // Flips the tick of a row of the list.
    void inverte(int linha);
    void marcaTodos(bool permitir);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void mostra();
    void escolhePerfil();
    void mostraOpcoes();

    QList<OpcaoPermissao> m_opcoes;
    bool m_alterado = false;
    bool m_mostrado = false;
    bool m_pularSoltura = false; // the release that ends a double click
};
