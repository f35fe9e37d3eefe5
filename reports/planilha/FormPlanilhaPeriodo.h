#pragma once

#include <QWidget>

struct PerfilPlanilha;
struct FiltrosPlanilha;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The period workbook form, the same on both sides: the client, the shared period, the date the
// period applies to, the registration situation and the balance condition; "&Gerar" writes the
// workbook and offers to open it or its folder. Several may be open at once.
class FormPlanilhaPeriodo : public QWidget
{
    Q_OBJECT
public:
    explicit FormPlanilhaPeriodo(const PerfilPlanilha &perfil, QWidget *parent = nullptr);

    // The paid (invoiced) value of one operation of a record; a failure is shown and gives 0.
    double CalcVrPago(const QString &chave, int operacao) const;

    // What leaving the client code does, the lookup button, leaving a date box, "&Gerar" (public
    // for tests).
    void saiCliente();
    void pesquisaCliente();
    void saiData();
    void gera();
    FiltrosPlanilha filtros() const;
    bool emExecucao() const { return m_emExecucao; }

    QLineEdit *edID_Cliente = nullptr; // edID_Adquirente / edID_Vendedor
    QToolButton *btnPesquisa_Cliente = nullptr;
    QLineEdit *edCliente = nullptr; // edAdquirente / edVendedor
    QDateEdit *dtData_Inicial = nullptr;
    QDateEdit *dtData_Final = nullptr;
    QGroupBox *rgFiltroData = nullptr;
    QButtonGroup *grupoFiltroData = nullptr;
    QComboBox *cbSituacao = nullptr;
    QComboBox *cbSaldo = nullptr;
    QPushButton *btnGerar = nullptr;
    QPushButton *btnSair = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    const PerfilPlanilha &m_perfil;
    bool m_emExecucao = false;
};
