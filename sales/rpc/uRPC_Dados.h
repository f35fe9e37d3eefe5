#pragma once

#include <QVariant>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class DataSource;
class PainelEnquadramento;
class TDM3;
struct RegistroRPC;

// The RPC editor: the record page and the operations page (operations of the RPC with the
// classifications of the selected one, on the record editors' classification panel). Opened for
// inclusion or for rectification; the mode is fixed when the editor is created. The operation list
// is TDM3's chain, so the sale-side data-module rules on it apply to this editor too.
class TfrmRPC_Dados : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmRPC_Dados(int modoRetificacao, QWidget *parent = nullptr);
    ~TfrmRPC_Dados() override;

    bool retificacao() const { return m_retificacao; }
    // The reference of the record on the form, empty when none.
    QString referencia() const { return m_ref; }

    // Load (or start) the reference in the field; what leaving the field does.
    void carrega();
    void incluir();
    bool salvar();
    void cancelar();
    void excluir();
    void pesquisaRPC();
    void pesquisaVendedor();
    void pesquisaPresenca();

    // The operations page.
    void mostraPaginaOperacoes();
    void incluirOperacao();
    bool salvarOperacao();
    void excluirOperacao();
    void selecionaOperacao(int linha);
    void pesquisaNBS();
    // The classification panel shows the selected operation's list (none while an operation
    // is being started).
    void AtualizaEnquad();

protected:
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaTela();
    QWidget *montaDados();
    QWidget *montaOperacoes();
    void reinicia();
    void liberaCampos();
    void mostraRegistro(const RegistroRPC &r);
    RegistroRPC leTela() const;
    void atualizaVendedor();
    void atualizaPresenca();
    void formataTotal();
    void atualizaNBS();
    void paginaMudou(int pagina);
    void abreOperacoes();
    void mostraOperacao();
    void limpaOperacao();
    int operacaoAtual() const;
    void descartaOperacao();
    void marcaModificado();

    const bool m_retificacao;
    const bool m_mantemCaixa;
    TDM3 *m_dm3 = nullptr;        // the program's sale data module
    TDM3 *m_dm3Proprio = nullptr; // one of the form's own when the program has none
    DataSource *m_dsOp = nullptr;

    QString m_ref;            // the record on the form
    bool m_novo = false;      // started here and not saved yet
    bool m_incluindo = false; // "Incluir" pressed: the next unknown reference is a new RPC
    QString m_nrRpc;
    QVariant m_cancelado;
    bool m_carregando = false;
    bool m_modificado = false;
    bool m_opModificada = false; // the operation boxes hold what "Salvar" has not written

    QTabWidget *pcRPC_Dados = nullptr;
    QWidget *tsRPC_Dados = nullptr;
    QWidget *tsOperacoes = nullptr;

    QLineEdit *dbeID_RPC = nullptr;
    QPushButton *btnPesquisa_RPC = nullptr;
    QLineEdit *dbeID_Vendedor = nullptr;
    QPushButton *btnPesquisa_Vendedor = nullptr;
    QLineEdit *edVendedor = nullptr;
    QLineEdit *dbeID_Presenca = nullptr;
    QPushButton *btnPesquisa_Presenca = nullptr;
    QLineEdit *edPresenca = nullptr;
    QComboBox *cbTipoEmpresa = nullptr;
    QComboBox *cbAno_Apuracao = nullptr;
    QLineEdit *dbeVr_Total = nullptr;
    QLineEdit *dbeParticipacao = nullptr;
    QLineEdit *dbeNR_RPC = nullptr;
    QLineEdit *dtData_RPC = nullptr;
    QPlainTextEdit *dbmObservacoes = nullptr;
    QLabel *lbRetif_Dados = nullptr;
    QPushButton *btnIncluir_RPC = nullptr;
    QPushButton *btnSalvar_RPC = nullptr;
    QPushButton *btnCancelar_RPC = nullptr;
    QPushButton *btnExcluir_RPC = nullptr;
    QPushButton *btnSair_RPC = nullptr;

    QLineEdit *dbeID_Operacao = nullptr;
    QLineEdit *dbeID_RPC_Operacao = nullptr;
    QLineEdit *dbeID_NBS = nullptr;
    QPushButton *btnPesquisa_NBS = nullptr;
    QLineEdit *edNBS = nullptr;
    QLineEdit *dbeVr_Fatura = nullptr;
    QTableView *dbgOperacao = nullptr;
    QLabel *lbRetif_Operacoes = nullptr;
    QPushButton *btnIncluir_Operacao = nullptr;
    QPushButton *btnSalvar_Operacao = nullptr;
    QPushButton *btnExcluir_Operacao = nullptr;
    QPushButton *btnSair_Operacao = nullptr;

    PainelEnquadramento *pnlEnquadramento = nullptr;
};
