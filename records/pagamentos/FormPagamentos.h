#pragma once

#include "records/nucleo/Pagamentos_Regras.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTableWidget;

// What one side's editor calls its window and controls; everything else comes from the side.
struct TelaPagamentos
{
    QString nomeForm;            // frmRP_Dados
    QString titulo;              // " RP (Registro de Pagamento)"
    QString sufixoLinha;         // Pagto: btnIncluir_Pagto, ...
    QString valorLinha;          // dbeVr_Pago
    QString exteriorLinha;       // dbeVr_Pago_Ext
    QString rotuloValor;         // "Valor Pago: "
    QString rotuloExterior;      // "Vr.Rec.Mant.Exterior: "
    QString tituloDataLista;     // "Data Pagto "
    QString tituloValorLista;    // "Valor Pago"
    QString tituloExteriorLista; // "Vr.Pago Rec. Mant. Exterior"
    // Names and titles that the two sides spell differently.
    QString nomeTotal = QStringLiteral("dbeVR_Total");
    QString nomeNumero = {};        // dbeNR_RP when empty
    QString tituloNumeroLista = {}; // "Nº Reg. RP " when empty
    QString rotuloLinhas = {};      // the caption over the row grid, none when empty
    // The charge items of the payment grid's popup set or clear the mark only; otherwise they
    // run the whole cancellation first.
    bool cobrancaSoMarca = false;
    // Insert and Delete in the two grids act only while the button they stand for is enabled;
    // otherwise they reach the action, which refuses with its own message.
    bool teclasSeguemBotoes = false;
};

// The payment (invoicing) editor of one side: a record's payments with their rows per operation
// and each operation's balance. Opened in normal or rectification mode, kept for the window's
// life. The side's form only names itself.
class FormPagamentos : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool retificacao READ retificacao CONSTANT)
public:
    FormPagamentos(const LadoLote &lado,
                   const TelaPagamentos &tela,
                   int modoRetificacao,
                   EditorPagamentos::Servicos servicos,
                   QWidget *parent = nullptr);
    ~FormPagamentos() override;

    bool retificacao() const { return m_editor.retificacao(); }
    const EditorPagamentos &editor() const { return m_editor; }

    // Loads the reference typed (leaving the field, Enter).
    void carrega();
    void pesquisa();
    // Recomputes the balances shown and warns about the negative ones. A reference given must
    // be the record loaded (nothing happens otherwise); empty means the record loaded.
    Q_INVOKABLE void CalcSaldo(const QString &referencia = {});

    // Called by the events of the shared record chains (records/eventos) when another form or
    // routine moves the current payment: makes `idPagamento` current, reads its rows again from
    // the database and sets the controls. False, changing nothing, when the record loaded has
    // no such payment or the window holds changes not saved yet (they are never dropped).
    Q_INVOKABLE bool recarregaPagamento(const QString &idPagamento);
    // True when the record loaded has an operation numbered `numero` (blanks ignored).
    Q_INVOKABLE bool temOperacao(const QString &numero) const;

    void incluirPagamento();
    bool salvarPagamento();
    void excluirPagamento();
    // True when the payment ends cancelled.
    bool cancelarPagamento();
    void cancelamentoCobranca(bool comCobranca);
    void desfazerCancelamento();
    void confereData();

    void incluirLinha();
    bool salvarLinha();
    void excluirLinha();
    // Leaving the operation field of the row.
    bool confereOperacao();

    void selecionaPagamento(int indice);
    void selecionaLinha(int indice);
    void selecionaOperacao(int indice);

protected:
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaTela();
    void reinicia();
    void mostraOperacoes();
    void mostraPagamentos();
    void mostraPagamento();
    void mostraLinhas(int atual);
    void mostraLinha();
    void aplicaEstado();
    bool salvaPendentes();
    void mostraAvisos(const QStringList &avisos);
    int linhaAtual() const;
    QString nome(const QString &prefixo, const QString &sufixo) const;

    const LadoLote &m_lado;
    const TelaPagamentos m_tela;
    const TextosPagamento &m_textos;
    const bool m_mantemCaixa;
    EditorPagamentos m_editor;
    QString m_tentada; // the reference last loaded or refused
    bool m_mostrando = false;
    bool m_pagamentoModificado = false;
    bool m_linhaModificada = false;

    QLineEdit *edID = nullptr;
    QPushButton *btnPesquisa = nullptr;
    QLineEdit *dbeReferencia = nullptr;
    QLineEdit *dbeVR_Total = nullptr;
    QLabel *lbVr_Total = nullptr;
    QLabel *lbVr_Pago = nullptr;
    QLabel *lbVr_Pago_Ext = nullptr;
    QLabel *lbRetif_Dados = nullptr;
    QTableWidget *dbgOperacao = nullptr;
    QTableWidget *dbgPagamento = nullptr;
    QMenu *popPagamento = nullptr;
    QAction *acDesfazer = nullptr;
    QAction *acSemCobranca = nullptr;
    QAction *acComCobranca = nullptr;
    QLineEdit *dbeNumero = nullptr;
    QLineEdit *dtDataRegistro = nullptr;
    QLineEdit *dbeDocumento = nullptr;
    QLineEdit *dtData = nullptr;
    QPushButton *btnIncluir = nullptr;
    QPushButton *btnSalvar = nullptr;
    QPushButton *btnExcluir = nullptr;
    QPushButton *btnCancelar = nullptr;
    QTableWidget *dbgLinhas = nullptr;
    QLineEdit *dbeID_Operacao = nullptr;
    QLineEdit *dbeValor = nullptr;
    QLineEdit *dbeExterior = nullptr;
    QPushButton *btnIncluirLinha = nullptr;
    QPushButton *btnSalvarLinha = nullptr;
    QPushButton *btnExcluirLinha = nullptr;
    QPushButton *btnSair = nullptr;
};
