#pragma once

#include "base/dados/LadoLote.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "db/dataset/DataSet.h"

#include <QWidget>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class PaginaOperacoes;
struct RegistroDados;

// What the editor of one side shows that the other side's does not.
struct PerfilEditor
{
    QString unidade;              // "uRAS_Dados": the error log's unit
    QString nomeValorPagamentos;  // "dbeVR_Pago": the paid (invoiced) total's box
    QString gravado;              // "gravada": the status after a save ("RAS X gravada ...")
    QString avisoValorPagamentos; // leaving the value with the total below the paid one
    bool empregador = false;      // the operation's employer number and its exclusion button
};

// The record editor shared by the RAS and RVS sides: the data page (load, include, save,
// delete, lookups, Alt+T texts, the currency lock) and the operations page (PaginaOperacoes:
// operations, classifications, service template, dates, the single payment row question, the
// linked DI/RE numbers). It reads the screen, calls the record writes (GravacaoRegistro) and
// shows. Several may be open at once; each keeps the mode it was opened in and its own copy
// of the record, so one editor never writes another's pending changes. Controls carry the
// side's names (edID_RAS / edID_RVS ...).
class EditorRegistro : public QWidget
{
    Q_OBJECT
public:
    ~EditorRegistro() override;

    const LadoLote &lado() const { return m_lado; }
    bool retificacao() const { return m_retificacao; }
    // The reference loaded, empty when none.
    QString referencia() const;

    // Load (or create) the reference in the field; what leaving the field does.
    void carrega();
    void incluir();
    bool salvar();
    void excluir();
    void pesquisaRegistro();
    void pesquisaAdquirente();
    void pesquisaVendedor();
    void pesquisaMoeda();
    void pesquisaServico();
    void pesquisaNBS();
    void pesquisaPais();

    // Recomputes and shows VR_TOTAL and the paid (invoiced) total from the stored rows;
    // pending header edits stay pending.
    void CalcTotal();

    // The operations page: the list reloaded for the record.
    void recarregaOperacoes();
    void incluirOperacao();
    bool salvarOperacao();
    void excluirOperacao();
    // Leaving the value: the totals with the value being edited, in memory; warns when the paid
    // (invoiced) value would exceed the total. Stores nothing.
    void confereValor();
    void confereDataInicio();
    void confereDataConclusao();
    int operacoes() const;
    // Leaving the service code: a code other than the operation's offers the service's data
    // and classifications; the classifications are replaced only after the operation is saved.
    void servicoSaida();
    void nbsSaida();
    void paisSaida();

protected:
    EditorRegistro(const LadoLote &lado,
                   const PerfilEditor &perfil,
                   int modoRetificacao,
                   QWidget *parent = nullptr);

    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    // A side's own controls of the shown operation follow its amendment lock.
    virtual void operacaoMostrada(bool aditivo) { Q_UNUSED(aditivo) }
    void reinicia();
    QSqlDatabase banco() const;

    const LadoLote &m_lado;
    const PerfilEditor m_perfil;

    // For a side's own controls of the operations page.
    QHBoxLayout *m_botoesOperacao = nullptr;
    QLineEdit *dbeID_Operacao = nullptr;
    QLineEdit *dbeValor = nullptr;
    QLineEdit *dbeID_Moeda = nullptr;

private:
    void montaTela();
    void montaCabecalho(QGridLayout *g, int &l);
    void montaValores(QGridLayout *g, int &l);
    void montaPaginaOperacoes();
    void conecta();
    void mostraRegistro();
    void atualizaParte();
    void atualizaContraparte(bool ajustaVinculo);
    void atualizaMoeda();
    void aplicaTravaMoeda();
    void travaMoeda(bool travada);
    void marcaModificado();
    RegistroDados leTela() const;
    void pesquisaParte(bool contraparte);
    QString nome(const char *prefixo, const char *sufixo = "") const;

    const bool m_retificacao;
    const bool m_mantemCaixa;
    bool m_refAutomatica = false;
    bool m_incluindo = false; // Incluir pressed: the next new reference needs no question
    bool m_carregando = false;
    bool m_modificado = false;
    QString m_contraparteLembrada;

    // The record as read: the boxes show it, a save changes what differs from it.
    SqlDataSet m_sqlReg;
    ClientDataSet m_cdsReg;

    QTabWidget *pcDados = nullptr;
    QWidget *tsDados = nullptr;
    PaginaOperacoes *tsOperacoes = nullptr;
    QLineEdit *edID = nullptr;
    QPushButton *btnPesquisa = nullptr;
    QLineEdit *dbeReferencia = nullptr;
    // The client's own party first (the acquirer of a RAS, the seller of an RVS); the company
    // link follows the other one.
    QLineEdit *dbeID_Parte = nullptr;
    QPushButton *btnPesquisa_Parte = nullptr;
    QLineEdit *edParte = nullptr;
    QLineEdit *dbeID_Contraparte = nullptr;
    QPushButton *btnPesquisa_Contraparte = nullptr;
    QLineEdit *edContraparte = nullptr;
    QPushButton *btnPesquisa_Moeda = nullptr;
    QLineEdit *edMoeda = nullptr;
    QComboBox *cbVincEmpresa = nullptr;
    QLineEdit *dbeDocumento = nullptr;
    QLineEdit *dbeNR = nullptr;
    QLabel *lbVR_Total = nullptr;
    QLineEdit *dbeVR_Total = nullptr;
    QLabel *lbVR_Pagamentos = nullptr;
    QLineEdit *dbeVR_Pagamentos = nullptr;
    QLineEdit *dbeData_Registro = nullptr;
    QPlainTextEdit *dbmObservacoes = nullptr;
    QPlainTextEdit *dbmObs_Interna = nullptr;
    QLabel *lbRetif_Dados = nullptr;
    QPushButton *btnIncluir = nullptr;
    QPushButton *btnSalvar = nullptr;
    QPushButton *btnExcluir = nullptr;
    QPushButton *btnSair = nullptr;
};
