#pragma once

// The payment (invoicing) registration form of one side (TfrmRAS_RP_Registro,
// TfrmRVS_RF_Registro): a record loaded by its reference, the list of its RP (RF) rows where
// the registry's number and date are typed, "&Salvar" (every row validated, then all written
// in one transaction), the Insert key (the protocol of the selected row's batch) and
// "&Registrar" (the selected row sent to the portal's web forms, flow 12 or 13).
//
// The form owns its list: what is typed stays in the form until "&Salvar" and is dropped on a
// discarding close; the list never gains nor loses a row. The data module's guards find the
// form by its class name while it is open.

#include "base/dados/LadoLote.h"
#include "db/dataset/DataSet.h"
#include "followup/registro/RegistroAditivo_Regras.h" // RegistroParaAditivo: the record as shown
#include "followup/registro/RegistroPagamento_Regras.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class FormRegistroPagamento : public QWidget
{
    Q_OBJECT
public:
    // How "&Registrar" reaches the portal; by default the portal launcher.
    using EnvioPortal = std::function<bool(const LadoLote &, const ChamadaPagamentoPortal &)>;

    ~FormRegistroPagamento() override;

    const LadoLote &lado() const { return m_lado; }
    // The list's rows as typed (the database changes on "&Salvar" and the Insert key only).
    const ClientDataSet &pagamentos() const { return m_cdsPagamento; }
    bool modificado() const { return m_modificado; }
    void setEnvioPortal(EnvioPortal envio) { m_envio = std::move(envio); }

    // Loads the record typed in the reference box (leaving it, Enter, the lookup).
    void carrega();
    void pesquisaRegistro();
    // The Insert key: asks the protocol of the current row's batch and stores it.
    void informaProtocolo();
    // "&Registrar": refuses a row with a number, asks, sends the current row.
    void registrar();
    // "&Salvar": true when everything was written (or there was nothing to write).
    bool salvar();

protected:
    explicit FormRegistroPagamento(const LadoLote &lado, QWidget *parent = nullptr);

    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaTela();
    void trava();
    // Keeps each payment's number as loaded (or last saved): only a number typed since is checked.
    void guardaNumerosCarregados();
    void apresentaLista();
    void aposMover();
    void vaiParaNumero(bool editar);
    int coluna(const QString &nome) const;
    QString pagamentoAtual() const;

    const LadoLote &m_lado;
    const TextosRegistroPagamento m_textos;
    bool m_modificado = false;
    bool m_carregando = false;
    std::optional<RegistroParaAditivo> m_registro;
    EnvioPortal m_envio;

    SqlDataSet m_sqlLeitura;
    ClientDataSet m_leitura;
    ClientDataSet m_cdsPagamento;
    QHash<QString, QString> m_numerosCarregados; // payment reference -> number
    DataSource *m_dsPagamento = nullptr;

    QLineEdit *edID = nullptr;
    QPushButton *btnPesquisa = nullptr;
    QLineEdit *dbeReferencia = nullptr;
    QLabel *lbVR_Total = nullptr;
    QLineEdit *dbeVR_Total = nullptr;
    QTableView *dbgPagamento = nullptr;
    QPushButton *btnRegistrar = nullptr;
    QPushButton *btnSalvar = nullptr;
    QPushButton *btnSair = nullptr;
};
