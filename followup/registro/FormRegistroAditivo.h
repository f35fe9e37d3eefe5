#pragma once

// The amendment registration form of one side (TfrmRAS_Aditivo_Registro, TfrmRVS_Aditivo_Registro):
// a record loaded by its reference, the list of its amendment operations (ADITIVO -1) where the
// registry's number and date are typed, the details of the selected one, "&Salvar" (numbers,
// dates and the operations' child rows taken as sent, in one transaction) and "&Registrar"
// (the selected amendment sent to the portal's web forms, flow 16 or 17).
//
// The form owns its list: what is typed stays in the form until "&Salvar" and is dropped on a
// discarding close; the list never gains nor loses a row, and "&Registrar" follows its current
// row. The data module's guards find the form by its class name while it is open.

#include "base/dados/LadoLote.h"
#include "db/dataset/DataSet.h"
#include "followup/registro/RegistroAditivo_Regras.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class FormRegistroAditivo : public QWidget
{
    Q_OBJECT
public:
    // How "&Registrar" reaches the portal; by default the portal launcher.
    using EnvioPortal = std::function<bool(const LadoLote &, const ChamadaAditivoPortal &)>;

    ~FormRegistroAditivo() override;

    const LadoLote &lado() const { return m_lado; }
    // The list's rows as typed (an in-memory list; the database changes on "&Salvar" only).
    const ClientDataSet &operacoes() const { return m_cdsOperacao; }
    bool modificado() const { return m_modificado; }
    void setEnvioPortal(EnvioPortal envio) { m_envio = std::move(envio); }

    // Loads the record typed in the reference box (leaving it, Enter, the lookup).
    void carrega();
    void pesquisaRegistro();
    // Fills the detail boxes from the operation box's amendment.
    void ChecaOperacao();
    // "&Registrar": asks, sends the current amendment, then locks the form.
    void registrar();
    // "&Salvar": true when everything was written.
    bool salvar();

protected:
    explicit FormRegistroAditivo(const LadoLote &lado, QWidget *parent = nullptr);

    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaTela();
    void trava();
    void limpaDetalhes();
    void apresentaLista();
    void aposMover();
    void vaiParaNumero(bool editar);
    int coluna(const QString &nome) const;

    const LadoLote &m_lado;
    const TextosRegistroAditivo m_textos;
    bool m_pronto = false;
    bool m_modificado = false;
    bool m_carregando = false;
    bool m_checando = false;
    std::optional<RegistroParaAditivo> m_registro;
    EnvioPortal m_envio;

    SqlDataSet m_sqlLeitura;
    ClientDataSet m_leitura;
    ClientDataSet m_cdsOperacao;
    // Number and date of each amendment (ID_OPERACAO) as loaded.
    QHash<int, QPair<QString, QDate>> m_carregados;
    DataSource *m_dsOperacao = nullptr;

    QLineEdit *edID = nullptr;
    QPushButton *btnPesquisa = nullptr;
    QLineEdit *dbeReferencia = nullptr;
    QLabel *lbVR_Total = nullptr;
    QLineEdit *dbeVR_Total = nullptr;
    QLineEdit *dbeID_Operacao = nullptr;
    QComboBox *cbModoPrestacao = nullptr;
    QLineEdit *edServico = nullptr;
    QLineEdit *edNBS = nullptr;
    QLineEdit *edPais = nullptr;
    QLineEdit *dtDataInicio = nullptr;
    QLineEdit *dtDataConclusao = nullptr;
    QLabel *lbValor = nullptr;
    QLineEdit *dbeValor = nullptr;
    QTableView *dbgOperacao = nullptr;
    QPushButton *btnRegistrar = nullptr;
    QPushButton *btnSalvar = nullptr;
    QPushButton *btnSair = nullptr;
};
