#pragma once

// The amendment editor's window, one class for both sides: the record's operations with the
// amendments in green, the selected operation's fields, its classifications and its linked
// DI/RE numbers. The side forms (TfrmRAS_Aditivo, TfrmRVS_Aditivo) only name the side; the
// decisions are in Aditivo_Regras.

#include "records/nucleo/Aditivo_Regras.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class PainelEnquadramento;

class FormAditivo : public QWidget
{
    Q_OBJECT
public:
    // The mode is the one of the menu item that opened the editor, kept for its whole life.
    FormAditivo(const LadoLote &lado, int modoRetificacao, QWidget *parent = nullptr);
    ~FormAditivo() override;

    const LadoLote &lado() const { return m_lado; }
    bool retificacao() const { return m_retificacao; }
    // The key of the loaded record, empty when none.
    QString referencia() const { return m_registro.encontrado ? m_registro.chave : QString(); }
    int operacoes() const { return int(m_operacoes.size()); }

    // Leaving the reference field (or Enter): loads a registered record.
    void carrega();
    void pesquisaRegistro();

    // Selects the operation whose number stands in edID_Operacao and sets the NBS lock.
    void ChecaOperacao();
    void AtualizaEnquad();
    // The operation given becomes the selected one and its lock rules are applied; what a
    // move of the operation list does, whoever moves it.
    Q_INVOKABLE void atualizaOperacao(const QString &idOperacao);
    // True while the selected operation's NBS code is held by a registered payment (invoicing).
    Q_INVOKABLE bool NBSBloqueada() const { return m_nbsBloqueada; }

    void incluirOperacao();
    bool salvarOperacao();
    void excluirOperacao();
    void procVinc();

    // Leaving the service code: a changed code offers the service's data; its classifications
    // replace the operation's only once the operation is saved.
    void servicoSaida();
    void nbsSaida();
    void paisSaida();
    void pesquisaServico();
    void pesquisaNBS();
    void pesquisaPais();
    void confereDataInicio();
    void confereDataConclusao();

protected:
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaTela();
    void reinicia();
    void recarregaOperacoes(int selecionar);
    void mostraOperacao(const OperacaoAditivo *op);
    void aplicaTrava();
    const OperacaoAditivo *operacaoAtual() const;
    int linhaDaOperacao(int id) const;
    OperacaoAditivo leTela(bool &valido) const;
    void restauraServico();
    void marcaModificado();
    QString unidade() const;

    const LadoLote &m_lado;
    const bool m_retificacao;
    const bool m_mantemCaixa;
    RegistroAditivo m_registro;
    QList<OperacaoAditivo> m_operacoes;
    int m_idAtual = 0;   // the selected operation, 0 when none
    bool m_nova = false; // a new amendment not yet saved
    bool m_modificado = false;
    bool m_mostrando = false;
    bool m_nbsBloqueada = false;
    QString m_servicoAnterior;

    QLineEdit *edID_Registro = nullptr;
    QPushButton *btnPesquisa_Registro = nullptr;
    QLineEdit *dbeReferencia = nullptr;
    QLabel *lbRetif_Aditivo = nullptr;
    QTableWidget *dbgOperacao = nullptr;
    QLineEdit *edID_Operacao = nullptr;
    QLineEdit *dbeID_Servico = nullptr;
    QPushButton *btnPesquisa_Servico = nullptr;
    QLineEdit *edServico = nullptr;
    QLineEdit *dbeID_NBS = nullptr;
    QPushButton *btnPesquisa_NBS = nullptr;
    QLineEdit *edNBS = nullptr;
    QLineEdit *dbeID_Pais = nullptr;
    QPushButton *btnPesquisa_Pais = nullptr;
    QLineEdit *edPais = nullptr;
    QComboBox *cbModoPrestacao = nullptr;
    QLineEdit *dtDataInicio = nullptr;
    QLineEdit *dtDataConclusao = nullptr;
    QLabel *lbValor = nullptr;
    QLineEdit *dbeValor = nullptr;
    QLineEdit *dbeNR_Aditivo = nullptr;
    QPushButton *btnIncluir_Operacao = nullptr;
    QPushButton *btnSalvar_Operacao = nullptr;
    QPushButton *btnExcluir_Operacao = nullptr;
    QPushButton *btnSair_Operacao = nullptr;
    QPushButton *btnProc_Vinc = nullptr;
    PainelEnquadramento *pnlEnquadramento = nullptr;
};
