#pragma once

// The invoice settlement form of one side (TfrmRAS_Baixa, TfrmRVS_Baixa are its profiles): a
// client and a month, the records and payments (invoicings) with their invoice numbers, the
// numbers typed or inserted on every row, then applied or cleared. Decisions live in
// billing/nucleo/Baixa_Regras; the form only wires them.

#include "base/filtro/uFiltrarSelecao.h"
#include "billing/nucleo/Baixa_Regras.h"
#include "db/dataset/DataSet.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class ModeloBaixa;

class FormBaixa : public QWidget, public HostFiltro
{
    Q_OBJECT
public:
    explicit FormBaixa(const PerfilBaixa &perfil, QWidget *parent = nullptr);
    ~FormBaixa() override;

    const PerfilBaixa &perfil() const { return m_perfil; }

    QLineEdit *edID_Cliente; // edID_Adquirente / edID_Vendedor
    QToolButton *btnPesquisa;
    QLineEdit *edNome;
    QComboBox *cbMes;
    QComboBox *cbAno;
    QPushButton *btnCarregar;
    QCheckBox *cbFaturados;
    QTableView *dbgRegistros;  // dbgRAS / dbgRVS
    QTableView *dbgPagamentos; // dbgRP / dbgRF
    QLabel *lbSemNF;
    QLabel *lbComNF;
    QPushButton *btnInserir;
    QPushButton *btnApagar;
    QPushButton *btnAplicar;
    QPushButton *btnSair;

    ClientDataSet &registros() { return m_registros; }
    ClientDataSet &pagamentos() { return m_pagamentos; }

    // The invoice data dialog for this form's client: the invoice it hands back (key, number).
    std::function<std::optional<QPair<qint64, QString>>(qint64 cliente, const QString &numero)>
        dialogoNF;

    void nomeCliente();
    // Load (button, F5): false when refused or failed.
    bool carrega();
    // "Inserir Número de NF" and Insert.
    void insereNumero();
    void apagaNumeros();
    bool aplica();
    // The rows another user changed since the load, each "... - alterado por outro usuário": one
    // alone in its box, more in one refusals window.
    void avisaAlterados(const QStringList &linhas);
    // F2 in a grid.
    void pesquisa(QTableView *grade);
    // F3 in a grid.
    void filtra(QTableView *grade);
    // The number last handed back by the dialog or taken by an apply.
    QString nrNFAtual() const { return m_nrNFAtual; }

    // HostFiltro
    QWidget *formularioHost() override { return this; }
    TipoLista tipoLista(const ClientDataSet &lista) const override;
    // Settlement lists hold no batch files: nothing is kept out by a batch.
    bool retidaPeloLote(const QString &, const QString &) const override { return false; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void configuraGrades();
    void montaLayout();
    void configuraGrade(QTableView *grade, ModeloBaixa *modelo, const QStringList &visiveis);
    void editaNF(QTableView *grade);
    std::optional<qint64> cliente(bool avisa);

    const PerfilBaixa &m_perfil;
    ClientDataSet m_registros;
    ClientDataSet m_pagamentos;
    ModeloBaixa *m_modeloRegistros;
    ModeloBaixa *m_modeloPagamentos;
    QString m_nrNFAtual;
    bool m_alterado = false;
    bool m_mostrado = false;
};
