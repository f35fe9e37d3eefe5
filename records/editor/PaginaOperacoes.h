#pragma once

#include "base/dados/LadoLote.h"
#include "db/dataset/DataSet.h"
#include "records/nucleo/GravacaoRegistro.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class DataSource;
class PainelEnquadramento;

// The operations page of the record editor, on both sides: the record's operations (amendment
// rows in green, shown and never changed here), the fields of the selected one, its service
// template, dates, the single payment row question, its classifications and linked DI/RE
// numbers. It reads the fields, calls the record writes (GravacaoRegistro) and shows; the
// editor that holds it shows the record's totals and currency lock when the page says so.
class PaginaOperacoes : public QWidget
{
    Q_OBJECT
public:
    struct Config
    {
        const LadoLote *lado = &ladoRAS();
        bool retificacao = false;     // the editor's mode, fixed when it was opened
        QString unidade;              // "uRAS_Dados": the error log's unit
        QString avisoValorPagamentos; // leaving the value with the total below the paid one
        bool empregador = false;      // the operation's employer number and its exclusion button
        std::function<QSqlDatabase()> banco;
        // The record's currency as its page shows it: a template in another one asks first.
        std::function<QString()> moedaRegistro;
    };
    explicit PaginaOperacoes(const Config &config, QWidget *parent = nullptr);

    // The record whose operations are listed; empty when none.
    const QString &referencia() const { return m_ref; }
    bool carregada() const { return m_cdsOp.ativo(); }
    int operacoes() const { return m_cdsOp.recordCount(); }

    // The list reloaded for the record, its first operation shown.
    void recarrega(const QString &ref);
    // No record: the list closed and the fields emptied.
    void reinicia();
    // After the window unlocked every control: the shown operation's own locks again.
    void reaplicaTravas();
    // The value's caption takes the record's currency symbol.
    void setSimboloMoeda(const QString &simbolo);

    void incluir();
    bool salvar();
    void excluir();
    // Leaving the value: the record's total with the value being edited, in memory; warns when
    // the paid (invoiced) value would exceed it. Stores nothing.
    void confereValor();
    void confereDataInicio();
    void confereDataConclusao();
    // Leaving the service code: a code other than the operation's offers the service's data
    // and classifications; the classifications are replaced only after the operation is saved.
    void servicoSaida();
    void nbsSaida();
    void paisSaida();
    void pesquisaServico();
    void pesquisaNBS();
    void pesquisaPais();

    // For a side's own controls.
    QHBoxLayout *botoes() const { return m_botoes; }
    QLineEdit *campoOperacao() const { return dbeID_Operacao; }
    QLineEdit *campoValor() const { return dbeValor; }

signals:
    void sair();
    // The stored operations or payment rows changed: the record's totals are to be stored and
    // shown again.
    void totaisAlterados();
    // The record's total with the value being edited, not stored.
    void totalEmEdicao(qint64 centavos);
    // The currency lock of the operation shown.
    void moedaBloqueada(bool travada);
    // An operation is shown; an amendment is locked.
    void operacaoMostrada(bool aditivo);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaGrade(QGridLayout *g);
    int montaCampos(QGridLayout *g, int linha);
    int montaBotoes(QGridLayout *g, int linha);
    void montaModoPrestacao();
    void conecta();
    QSqlDatabase banco() const { return m_config.banco(); }
    void mostraOperacao();
    void limpaOperacao();
    void habilitaOperacoes();
    void habilitaCampos(bool habilita);
    void mostraNa(int numero);
    std::optional<OperacaoDados> operacaoLida() const;
    OperacaoDados leTela(const std::optional<OperacaoDados> &lida, qint64 valor) const;
    void perguntaPagamentoUnico(int numero, qint64 valor);
    void restauraServico();
    void aplicaModeloServico(const QString &codigo);

    const Config m_config;
    const LadoLote &m_lado;
    QString m_ref;
    SqlDataSet m_sqlOp;
    ClientDataSet m_cdsOp;
    DataSource *m_dsOp = nullptr;
    bool m_mostrandoOp = false;
    bool m_conferindoServico = false;
    bool m_travaNBS = false;
    bool m_empregadorExcluido = false; // pending until the operation is saved
    QString m_servicoLembrado;         // the operation's service code as stored

    QHBoxLayout *m_botoes = nullptr;
    QTableView *grdOperacoes = nullptr;
    QLineEdit *dbeID_Operacao = nullptr;
    QLineEdit *dbeID_Registro_Operacao = nullptr;
    QLineEdit *dbeID_Servico = nullptr;
    QPushButton *btnPesquisa_Servico = nullptr;
    QLineEdit *edServico = nullptr;
    QLineEdit *dbeID_NBS = nullptr;
    QPushButton *btnPesquisa_NBS = nullptr;
    QLineEdit *edNBS = nullptr;
    QLineEdit *dbeID_Pais = nullptr;
    QPushButton *btnPesquisa_Pais = nullptr;
    QLineEdit *edPais = nullptr;
    PainelEnquadramento *pnlEnquadramento = nullptr;
    QComboBox *cbModoPrestacao = nullptr;
    QLineEdit *dbeData_Inicio = nullptr;
    QLineEdit *dbeData_Conclusao = nullptr;
    QLabel *lbValor = nullptr;
    QLineEdit *dbeValor = nullptr;
    QLineEdit *dbeCNPJ_Empregador = nullptr;
    QPushButton *btnExcluir_Empregador = nullptr;
    QLabel *lbRetif_Operacoes = nullptr;
    QPushButton *btnIncluir_Operacao = nullptr;
    QPushButton *btnSalvar_Operacao = nullptr;
    QPushButton *btnExcluir_Operacao = nullptr;
    QPushButton *btnSair_Operacao = nullptr;
    QPushButton *btnProc_Vinc = nullptr;
};
