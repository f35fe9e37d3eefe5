#pragma once

#include "app/pesquisa/Pesquisa_Regras.h"
#include "db/dataset/DataSet.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QDateEdit;
class DataSource;
class PainelEnquadramento;

// The RAS editor. Several may be open at once; each keeps the mode it was opened in and its own
// copy of the record, so one editor never writes another's pending changes.
class TfrmRAS_Dados : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmRAS_Dados(int modoRetificacao, QWidget *parent = nullptr);
    ~TfrmRAS_Dados() override;

    bool retificacao() const { return m_retificacao; }
    // The reference loaded, empty when none.
    QString referencia() const;

    // Load (or create) the reference in the field; what leaving the field does.
    void carrega();
    void incluir();
    bool salvar();
    void excluir();
    void pesquisaRAS();
    void pesquisaAdquirente();
    void pesquisaVendedor();
    void pesquisaMoeda();
    void pesquisaServico();
    void pesquisaNBS();
    void pesquisaPais();

    // Recomputes and shows VR_TOTAL and VR_PAGO from the stored rows; pending header edits stay
    // pending.
    void CalcTotal();

    // The operations page.
    void Dados_RAS();
    void incluirOperacao();
    bool salvarOperacao();
    void excluirOperacao();
    void freteQuilom();
    // Leaving the value: the totals with the value being edited, in memory; warns when the paid
    // value would exceed the total. Stores nothing.
    void confereValor();
    void confereDataInicio();
    void confereDataConclusao();
    int operacoes() const { return m_cdsOp.recordCount(); }
    // Leaving the service code: a code other than the operation's offers the service's data
    // and classifications; the classifications are replaced only after the operation is saved.
    void servicoSaida();
    void nbsSaida();
    void paisSaida();

protected:
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaTela();
    void reinicia();
    void mostraRegistro();
    void atualizaAdquirente();
    void atualizaVendedor(bool ajustaVinculo);
    void atualizaMoeda();
    void aplicaTravaMoeda();
    void marcaModificado();
    void montaOperacoes();
    void mostraOperacao();
    void limpaOperacao();
    void habilitaOperacoes();
    bool modificado() const { return m_modificado; }
    void leTelaNoRegistro();
    QString pesquisa(const QString &tabela,
                     const QString &chave,
                     const QList<OpcaoPesquisa> &opcoes,
                     const CondicaoSql &filtro = {},
                     const QString &itemIncluir = {});
    void restauraServico();
    void aplicaModeloServico(const QString &codigo);

    const bool m_retificacao;
    const bool m_mantemCaixa;
    bool m_refAutomatica = false;
    bool m_carregando = false;
    bool m_modificado = false;
    bool m_travaNBS = false;
    QString m_vendedorLembrado;

    SqlDataSet m_sqlRAS;
    ClientDataSet m_cdsRAS{QStringLiteral("cdsRAS")};
    SqlDataSet m_sqlOp;
    ClientDataSet m_cdsOp{QStringLiteral("cdsRAS_Operacao")};
    DataSource *m_dsOp = nullptr;
    bool m_mostrandoOp = false;
    QString m_servicoLembrado; // the operation's service code as stored

    QTableView *grdOperacoes = nullptr;
    QLineEdit *dbeID_Operacao = nullptr;
    QLineEdit *dbeID_RAS_Operacao = nullptr;
    QLineEdit *dbeID_Servico = nullptr;
    QPushButton *btnPesquisa_Servico = nullptr;
    QLineEdit *edServico = nullptr;
    QLineEdit *dbeID_NBS = nullptr;
    QPushButton *btnPesquisa_NBS = nullptr;
    QLineEdit *edNBS = nullptr;
    QLineEdit *dbeID_Pais = nullptr;
    QPushButton *btnPesquisa_Pais = nullptr;
    QLineEdit *edPais = nullptr;
    PainelEnquadramento *pnlRAS_Enquadramento = nullptr;
    QComboBox *cbModoPrestacao = nullptr;
    QLineEdit *dbeData_Inicio = nullptr;
    QLineEdit *dbeData_Conclusao = nullptr;
    QLineEdit *dbeValor = nullptr;
    QLabel *lbValor = nullptr;
    QLineEdit *dbeCNPJ_Empregador = nullptr;
    QPushButton *btnExcluir_Empregador = nullptr;
    QLabel *lbRetif_Operacoes = nullptr;
    QPushButton *btnIncluir_Operacao = nullptr;
    QPushButton *btnSalvar_Operacao = nullptr;
    QPushButton *btnExcluir_Operacao = nullptr;
    QPushButton *btnFrt_QUILOM = nullptr;
    QPushButton *btnProc_Vinc = nullptr;

    QTabWidget *pcRAS_Dados = nullptr;
    QWidget *tsRAS_Dados = nullptr;
    QWidget *tsOperacoes = nullptr;
    QLineEdit *edID_RAS = nullptr;
    QPushButton *btnPesquisa_RAS = nullptr;
    QLineEdit *dbeReferencia = nullptr;
    QLineEdit *dbeID_Adquirente = nullptr;
    QPushButton *btnPesquisa_Adquirente = nullptr;
    QLineEdit *edAdquirente = nullptr;
    QLineEdit *dbeID_Vendedor = nullptr;
    QPushButton *btnPesquisa_Vendedor = nullptr;
    QLineEdit *edVendedor = nullptr;
    QLineEdit *dbeID_Moeda = nullptr;
    QPushButton *btnPesquisa_Moeda = nullptr;
    QLineEdit *edMoeda = nullptr;
    QComboBox *cbVincEmpresa = nullptr;
    QLineEdit *dbeDocumento = nullptr;
    QLineEdit *dbeNR_RAS = nullptr;
    QLabel *lbVR_Total = nullptr;
    QLineEdit *dbeVR_Total = nullptr;
    QLabel *lbVR_Pago = nullptr;
    QLineEdit *dbeVR_Pago = nullptr;
    QLineEdit *dbeData_RAS = nullptr;
    QPlainTextEdit *dbmObservacoes = nullptr;
    QPlainTextEdit *dbmObs_Interna = nullptr;
    QLabel *lbRetif_Dados = nullptr;
    QPushButton *btnIncluir_RAS = nullptr;
    QPushButton *btnSalvar_RAS = nullptr;
    QPushButton *btnExcluir_RAS = nullptr;
    QPushButton *btnSair_RAS = nullptr;
};
