#pragma once

#include "registers/grupos/Grupo_Clientes_Regras.h"

#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

// Client groups: a principal client and the members tied to it. The list is edited on screen and
// Salvar replaces the stored group by it.
class TfrmGrupo_Clientes : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmGrupo_Clientes(QWidget *parent = nullptr);
    ~TfrmGrupo_Clientes() override;

    QLineEdit *edID_ClientePrincipal;
    QToolButton *btnPesquisa;
    QLineEdit *edClientePrincipal;
    QLineEdit *edCNPJ_CPF;
    QTableWidget *dbgGrupo;
    QPushButton *btnIncluir;
    QPushButton *btnSalvar;
    QPushButton *btnExcluir;
    QPushButton *btnSair;

    std::optional<int> principal() const { return m_principal; }
    // The member codes on screen, in list order (rows without a code left out).
    QList<int> membros() const;
    bool alterado() const { return m_alterado; }

    void carregaPrincipal();
    void btnPesquisaClick();
    void btnIncluirClick();
    bool btnSalvarClick();
    void btnExcluirClick();
    // F2 in the list.
    void pesquisaMembro();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void reinicia();
    void limpaLista();
    void acrescenta(const ClienteGrupo &c);
    void preencheLinha(int linha, const ClienteGrupo &c);
    void confereLinha(int linha);
    QList<int> codigosExceto(int linha) const;

    std::optional<int> m_principal;
    bool m_alterado = false;
    bool m_preenchendo = false;
    bool m_mostrado = false;
    bool m_codigoProcessado = true; // nothing typed in the principal's box since it was loaded
};
