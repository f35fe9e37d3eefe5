#pragma once

// The simplified editor of a side: one record with its single operation on one screen. The
// RAS and RVS forms (TfrmRAS_Simplificado, TfrmRVS_Simplificado) are this window with their
// side; the decisions are in Simplificado_Regras.

#include "records/nucleo/Simplificado_Regras.h"

#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FormSimplificado : public QWidget
{
    Q_OBJECT
public:
    ~FormSimplificado() override;

    const LadoLote &lado() const { return m_lado; }
    // The record open (stored or new), empty when none.
    QString referencia() const { return m_aberto ? m_dados.id : QString(); }
    bool modificado() const { return m_modificado; }
    // The service code remembered when the service field was entered.
    QString servicoAnterior() const { return m_servicoAnterior; }

    // What the controls do; the event handlers call these.
    void reinicia();
    void incluir();
    void carrega(); // leaving the reference field
    bool salvar();
    void excluir();
    void servicoEntrada();
    void servicoSaida();
    void parteSaida(); // the client's own party: the acquirer of a RAS, the seller of an RVS
    void contraparteSaida();
    void moedaSaida();
    void paisSaida();
    void confereDataInicio();
    void confereDataConclusao();
    void pesquisaRegistro();
    void pesquisaParte();
    void pesquisaContraparte();
    void pesquisaMoeda();
    void pesquisaPais();
    void pesquisaServico();
    void procVinc();
    void insereTexto();

protected:
    FormSimplificado(const LadoLote &lado, const QString &titulo, QWidget *parent);

    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaTela();
    QGridLayout *montaCampos();
    QHBoxLayout *montaBotoes();
    void ordenaTabulacao();
    void ligaSinais();
    void abre();
    void mostra(const DadosSimplificado &d);
    std::optional<SimplificadoLido> lido() const;
    // The screen over the values it does not show (NBS code and mode of supply). Empty when a
    // typed value or date cannot be read; the warning has been shown then.
    std::optional<DadosSimplificado> leTela();
    void importa(const ModeloServico &m);
    void recusaServico();
    void mostraServico(const QString &codigo);
    void marcaModificado();
    // Enter in a field: its exit handler, then the focus to the field named.
    void saiComEnter(QLineEdit *campo, QWidget *proximo);
    void executaSaida(QObject *campo);
    QLineEdit *campoParte(bool propria) const;

    const LadoLote &m_lado;
    const QString m_unidade;
    const bool m_mantemCaixa;

    bool m_aberto = false;
    bool m_registroGravado = false;
    bool m_operacaoGravada = false;
    bool m_modificado = false;
    bool m_carregando = false;
    bool m_ofereceServico = false;
    QString m_servicoAnterior;
    QObject *m_saidaFeita = nullptr; // Enter already ran this field's exit
    DadosSimplificado m_dados;

    QLineEdit *edID = nullptr;
    QPushButton *btnPesquisa = nullptr;
    QLineEdit *dbeReferencia = nullptr;
    QLineEdit *dbeDocumento = nullptr;
    QLineEdit *dbeID_Adquirente = nullptr;
    QPushButton *btnPesquisa_Adquirente = nullptr;
    QLineEdit *edAdquirente = nullptr;
    QLineEdit *dbeID_Vendedor = nullptr;
    QPushButton *btnPesquisa_Vendedor = nullptr;
    QLineEdit *edVendedor = nullptr;
    QLineEdit *dbeID_Moeda = nullptr;
    QPushButton *btnPesquisa_Moeda = nullptr;
    QLineEdit *edMoeda = nullptr;
    QPlainTextEdit *dbmObservacoes = nullptr;
    QLineEdit *dbeID_Servico = nullptr;
    QPushButton *btnPesquisa_Servico = nullptr;
    QLineEdit *edServico = nullptr;
    QLineEdit *dbeID_Pais = nullptr;
    QPushButton *btnPesquisa_Pais = nullptr;
    QLineEdit *edPais = nullptr;
    QLineEdit *dtDataInicio = nullptr;
    QLineEdit *dtDataConclusao = nullptr;
    QLabel *lbValor = nullptr;
    QLineEdit *dbeValor = nullptr;
    QPushButton *btnProc_Vinc = nullptr;
    QPushButton *btnIncluir = nullptr;
    QPushButton *btnSalvar = nullptr;
    QPushButton *btnExcluir = nullptr;
    QPushButton *btnSair = nullptr;
};
