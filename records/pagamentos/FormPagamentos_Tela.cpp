/*
 * Builds the payment editor's window as three stacked group boxes: the record with its operations
 * grid, the payments with their grid, popup and buttons, and the current payment's rows with their
 * grid and buttons. It then wires the controls to the editor's actions and sets the tab order.
 * montaTela runs the three builders first because ligaSinais and ordenaTabulacao use the widget
 * pointers those builders fill in. Object names and captions come from the side's abbreviations
 * and the TelaPagamentos strings, so one builder serves both sides. Grid selection and text edits
 * reach the actions and the modified flags only while m_mostrando is false, so controls filled by
 * code are not taken as the user's own choice or typing.
 */
#include "records/pagamentos/FormPagamentos.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Chaves.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "base/pesquisa/uPesquisaX.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "platform/Mensagens.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// The payment editor's screen: the record, its payments and their rows, the signals and the tab
// order.

void FormPagamentos::montaTela()
{
    // Each of the three panels gets stretch factor 2, so extra height is shared equally among
    // them.
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(montaRegistro(), 2);
    raiz->addWidget(montaPagamentos(), 2);
    raiz->addWidget(montaLinhas(), 2);
    // Installing the form as event filter means every event of these grids reaches eventFilter
    // before the grid itself handles it.
    for (QTableWidget *t : {dbgOperacao, dbgPagamento, dbgLinhas})
        t->installEventFilter(this);
    // Called only after all three builders have run: the connections dereference widgets from
    // every panel, and earlier they would still be null.
    ligaSinais();
    ordenaTabulacao();
    resize(980, 620); // fits a 1366 x 768 screen below the main window's bars
}

// The record and its operations.
QGroupBox *FormPagamentos::montaRegistro()
{
    auto *pnlRegistro = new QGroupBox(this);
    pnlRegistro->setObjectName(nome(QStringLiteral("pnl"), m_lado.sigla));
    auto *g = new QGridLayout(pnlRegistro);
    // The reference field takes at most 20 characters, and its events also pass through
    // eventFilter.
    edID = CaixaTexto(pnlRegistro, nome(QStringLiteral("edID_"), m_lado.sigla));
    edID->setMaxLength(20);
    edID->setToolTip(QStringLiteral("Referência do ") + m_lado.sigla);
    RecusaCaracteresInvalidos(edID);
    edID->installEventFilter(this);
    btnPesquisa = BotaoPesquisa(pnlRegistro, nome(QStringLiteral("btnPesquisa_"), m_lado.sigla));
    btnPesquisa->setToolTip(QStringLiteral("Pesquisar ") + m_lado.sigla);
    btnPesquisa->setMaximumWidth(30);
    dbeReferencia = CaixaTexto(pnlRegistro, QStringLiteral("dbeReferencia"), true);
    dbeVR_Total = CaixaTexto(pnlRegistro, m_tela.nomeTotal, true);
    dbeVR_Total->setAlignment(Qt::AlignRight);
    lbVr_Total = new QLabel(QStringLiteral("Valor Total: "), pnlRegistro);
    lbVr_Total->setObjectName(QStringLiteral("lbVr_Total"));
    lbRetif_Dados = new QLabel(QStringLiteral("RETIFICAÇÃO"), pnlRegistro);
    lbRetif_Dados->setObjectName(QStringLiteral("lbRetif_Dados"));
    lbRetif_Dados->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Row 0 holds the caption in column 0 and one horizontal layout in column 1 with the rest of
    // the record's controls; the client reference takes the spare width (stretch 1).
    g->addWidget(new QLabel(QStringLiteral("Referência ") + m_lado.sigla + ':', pnlRegistro), 0, 0);
    auto *h = new QHBoxLayout;
    h->addWidget(edID);
    h->addWidget(btnPesquisa);
    h->addWidget(new QLabel(QStringLiteral("Ref. Cliente:"), pnlRegistro));
    h->addWidget(dbeReferencia, 1);
    h->addWidget(lbVr_Total);
    h->addWidget(dbeVR_Total);
    h->addWidget(lbRetif_Dados);
    g->addLayout(h, 0, 1);
    // The caption and the grid below it span both grid columns (row span 1, column span 2).
    g->addWidget(new QLabel(QStringLiteral("Operações Cadastradas Neste ") + m_lado.sigla + ':',
                            pnlRegistro),
                 1,
                 0,
                 1,
                 2);
    // Nine columns, with the balance (Saldo) last.
    dbgOperacao = GradeLista(pnlRegistro,
                             QStringLiteral("dbgOperacao"),
                             QStringLiteral("Selecione a Operação Desejada"),
                             {QStringLiteral("Operação"),
                              QStringLiteral("NBS"),
                              QStringLiteral("País"),
                              QStringLiteral("Data de Início"),
                              QStringLiteral("Data de Conclusão"),
                              QStringLiteral("Valor"),
                              QStringLiteral("Modo Prestação"),
                              QStringLiteral("Nº Aditivo"),
                              QStringLiteral("Saldo")});
    g->addWidget(dbgOperacao, 2, 0, 1, 2);
    // Only a legend for the colour; this builder colours no rows itself.
    auto *lbVerde = new QLabel(QStringLiteral("Operações em Verde: Aditivos"), pnlRegistro);
    lbVerde->setStyleSheet(QStringLiteral("color: green;"));
    g->addWidget(lbVerde, 3, 0, 1, 2);
    return pnlRegistro;
}

// The payments.
QGroupBox *FormPagamentos::montaPagamentos()
{
    // The payment abbreviation, used in the names and captions of this panel and of the rows
    // panel.
    const QString sp = m_lado.siglaPagamento;
    auto *pnlPagamento = new QGroupBox(this);
    pnlPagamento->setObjectName(nome(QStringLiteral("pnl"), sp));
    auto *gp = new QGridLayout(pnlPagamento);
    dbeNumero = CaixaTexto(pnlPagamento,
                           m_tela.nomeNumero.isEmpty() ? nome(QStringLiteral("dbeNR_"), sp)
                                                       : m_tela.nomeNumero,
                           true);
    // The registration date is named from sp and the payment date from sufixoLinha, so the two
    // date fields never share an object name.
    dtDataRegistro = CaixaTexto(pnlPagamento, nome(QStringLiteral("dtData_"), sp), true);
    dbeDocumento = CaixaTexto(pnlPagamento, QStringLiteral("dbeDocumento"));
    dbeDocumento->setMaxLength(60);
    dtData = CaixaTexto(pnlPagamento, nome(QStringLiteral("dtData_"), m_tela.sufixoLinha));
    CaixaDeData(dtData);
    dtData->setMaximumWidth(110);
    // A four-column grid: labels in columns 0 and 2 and fields in 1 and 3 for rows 0 and 1, then
    // the caption, the grid and the button row, each spanning all four columns in rows 2 to 4.
    gp->addWidget(new QLabel(QStringLiteral("Nº Reg. ") + sp + ':', pnlPagamento), 0, 0);
    gp->addWidget(dbeNumero, 0, 1);
    gp->addWidget(new QLabel(QStringLiteral("Data Reg. ") + sp + ':', pnlPagamento), 0, 2);
    gp->addWidget(dtDataRegistro, 0, 3);
    gp->addWidget(new QLabel(QStringLiteral("Documento:"), pnlPagamento), 1, 0);
    gp->addWidget(dbeDocumento, 1, 1);
    gp->addWidget(new QLabel(m_lado.tituloDataPagamento + ':', pnlPagamento), 1, 2);
    gp->addWidget(dtData, 1, 3);
    gp->addWidget(
        new QLabel(sp + QStringLiteral("'s Cadastrados Neste ") + m_lado.sigla + ':', pnlPagamento),
        2,
        0,
        1,
        4);
    // The third title is tituloNumeroLista when given; otherwise "Nº Reg. " plus sp plus a
    // trailing space.
    dbgPagamento =
        GradeLista(pnlPagamento,
                   nome(QStringLiteral("dbg"), sp),
                   QStringLiteral("Selecione o ") + sp + QStringLiteral(" Desejado"),
                   {QStringLiteral("Documento"),
                    m_tela.tituloDataLista,
                    m_tela.tituloNumeroLista.isEmpty() ? QStringLiteral("Nº Reg. ") + sp + ' '
                                                       : m_tela.tituloNumeroLista,
                    QStringLiteral("Data Reg. ") + sp,
                    QStringLiteral("ID Externo")});
    // With CustomContextMenu the grid emits customContextMenuRequested instead of showing a
    // default menu; ligaSinais answers it by opening popPagamento.
    dbgPagamento->setContextMenuPolicy(Qt::CustomContextMenu);
    popPagamento = new QMenu(this);
    popPagamento->setObjectName(nome(QStringLiteral("pop"), sp));
    // The three actions get fixed object names, the same on both sides; the & in each text marks
    // its accelerator letter.
    acDesfazer = popPagamento->addAction(QStringLiteral("&Desfazer Cancelamento"));
    acDesfazer->setObjectName(QStringLiteral("DesfazerCancelamento1"));
    acSemCobranca = popPagamento->addAction(QStringLiteral("Cancelamento &sem Cobrança"));
    acSemCobranca->setObjectName(QStringLiteral("CancelamentosemCobrana1"));
    acComCobranca = popPagamento->addAction(QStringLiteral("&Cancelamento com Cobrança"));
    acComCobranca->setObjectName(QStringLiteral("CancelamentocomCobrana1"));
    gp->addWidget(dbgPagamento, 3, 0, 1, 4);
    // The two colour legends sit on the left, then a stretch, then the four payment buttons on the
    // right.
    auto *legendas = new QHBoxLayout;
    // Red marks cancellations without charge and purple marks those with charge, matching the two
    // cancellation items of the popup.
    auto *lbSem = new QLabel(sp + QStringLiteral("'s Cancelados (sem cobrança)"), pnlPagamento);
    lbSem->setStyleSheet(QStringLiteral("color: red;"));
    auto *lbCom = new QLabel(sp + QStringLiteral("'s Cancelados (com cobrança)"), pnlPagamento);
    lbCom->setStyleSheet(QStringLiteral("color: purple;"));
    legendas->addWidget(lbSem);
    legendas->addWidget(lbCom);
    legendas->addStretch();
    btnIncluir = BotaoTexto(
        pnlPagamento, nome(QStringLiteral("btnIncluir_"), sp), QStringLiteral("I&ncluir"));
    btnSalvar =
        BotaoTexto(pnlPagamento, nome(QStringLiteral("btnSalvar_"), sp), QStringLiteral("S&alvar"));
    btnExcluir = BotaoTexto(
        pnlPagamento, nome(QStringLiteral("btnExcluir_"), sp), QStringLiteral("E&xcluir"));
    btnCancelar = BotaoTexto(
        pnlPagamento, nome(QStringLiteral("btnCancelar_"), sp), QStringLiteral("&Cancelar"));
    for (QPushButton *b : {btnIncluir, btnSalvar, btnExcluir, btnCancelar})
        legendas->addWidget(b);
    gp->addLayout(legendas, 4, 0, 1, 4);
    return pnlPagamento;
}

// The rows of the current payment.
QGroupBox *FormPagamentos::montaLinhas()
{
    const QString sp = m_lado.siglaPagamento;
    auto *pnlLinhas = new QGroupBox(this);
    // The rows panel and its grid are named from sp plus "_Dados", while the row buttons below are
    // named from sufixoLinha.
    pnlLinhas->setObjectName(nome(QStringLiteral("pnl"), sp + QStringLiteral("_Dados")));
    auto *gl = new QGridLayout(pnlLinhas);
    dbeID_Operacao = CaixaTexto(pnlLinhas, nome(QStringLiteral("dbeID_Operacao_"), sp));
    dbeID_Operacao->setMaximumWidth(80);
    dbeValor = CaixaTexto(pnlLinhas, m_tela.valorLinha);
    dbeValor->setAlignment(Qt::AlignRight);
    dbeExterior = CaixaTexto(pnlLinhas, m_tela.exteriorLinha);
    dbeExterior->setAlignment(Qt::AlignRight);
    // A new row comes with the operation chosen above and its balance as the amount: what is
    // typed over them replaces them.
    SelecionaAoEntrar(dbeID_Operacao);
    SelecionaAoEntrar(dbeValor);
    lbVr_Pago = new QLabel(m_tela.rotuloValor, pnlLinhas);
    lbVr_Pago->setObjectName(QStringLiteral("lbVr_Pago"));
    lbVr_Pago_Ext = new QLabel(m_tela.rotuloExterior, pnlLinhas);
    lbVr_Pago_Ext->setObjectName(QStringLiteral("lbVr_Pago_Ext"));
    gl->addWidget(new QLabel(QStringLiteral("Operação:"), pnlLinhas), 0, 0);
    gl->addWidget(dbeID_Operacao, 0, 1);
    gl->addWidget(lbVr_Pago, 0, 2);
    gl->addWidget(dbeValor, 0, 3);
    gl->addWidget(lbVr_Pago_Ext, 0, 4);
    gl->addWidget(dbeExterior, 0, 5);
    // The hint and second title use m_textos.linha; the hint pluralises it by appending "s".
    dbgLinhas =
        GradeLista(pnlLinhas,
                   nome(QStringLiteral("dbg"), sp + QStringLiteral("_Dados")),
                   m_textos.linha + QStringLiteral("s do ") + sp + QStringLiteral(" Selecionado"),
                   {QStringLiteral("Operação"),
                    m_textos.linha,
                    m_tela.tituloValorLista,
                    m_tela.tituloExteriorLista});
    // Counts grid rows. Without rotuloLinhas the grid takes row 1 and the buttons row 2; with a
    // caption, the caption takes row 1, the grid row 2 and the buttons row 3.
    int linhaGrade = 1;
    if (!m_tela.rotuloLinhas.isEmpty())
        gl->addWidget(new QLabel(m_tela.rotuloLinhas, pnlLinhas), linhaGrade++, 0, 1, 6);
    gl->addWidget(dbgLinhas, linhaGrade, 0, 1, 6);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    const QString sl = m_tela.sufixoLinha;
    btnIncluirLinha =
        BotaoTexto(pnlLinhas, nome(QStringLiteral("btnIncluir_"), sl), QStringLiteral("&Incluir"));
    btnSalvarLinha =
        BotaoTexto(pnlLinhas, nome(QStringLiteral("btnSalvar_"), sl), QStringLiteral("&Salvar"));
    btnExcluirLinha =
        BotaoTexto(pnlLinhas, nome(QStringLiteral("btnExcluir_"), sl), QStringLiteral("&Excluir"));
    // Sai&r uses R as its accelerator because S already belongs to &Salvar in the same panel.
    btnSair = BotaoTexto(pnlLinhas, QStringLiteral("btnSair"), QStringLiteral("Sai&r"));
    for (QPushButton *b : {btnIncluirLinha, btnSalvarLinha, btnExcluirLinha, btnSair})
        botoes->addWidget(b);
    gl->addLayout(botoes, linhaGrade + 1, 0, 1, 6);
    return pnlLinhas;
}

void FormPagamentos::ligaSinais()
{
    // Enter always calls carrega, even for the reference already loaded; only the editingFinished
    // path below compares with m_tentada.
    connect(edID, &QLineEdit::returnPressed, this, &FormPagamentos::carrega);
    // Enter loads and the focus leaving loads: the same reference is not loaded twice.
    connect(edID, &QLineEdit::editingFinished, this, [this] {
        if (edID->text().trimmed() != m_tentada)
            carrega();
    });
    // Typing is forced to upper case only when m_mantemCaixa is false.
    if (!m_mantemCaixa)
        MaiusculasAoDigitar(edID);
    connect(btnPesquisa, &QPushButton::clicked, this, &FormPagamentos::pesquisa);
    connect(btnIncluir, &QPushButton::clicked, this, &FormPagamentos::incluirPagamento);
    connect(btnSalvar, &QPushButton::clicked, this, &FormPagamentos::salvarPagamento);
    connect(btnExcluir, &QPushButton::clicked, this, &FormPagamentos::excluirPagamento);
    // The bool results of salvarPagamento and cancelarPagamento are dropped when these run from a
    // button.
    connect(btnCancelar, &QPushButton::clicked, this, &FormPagamentos::cancelarPagamento);
    connect(acDesfazer, &QAction::triggered, this, &FormPagamentos::desfazerCancelamento);
    // Both cancellation items share cancelamentoCobranca and differ only in the flag passed.
    connect(acSemCobranca, &QAction::triggered, this, [this] { cancelamentoCobranca(false); });
    connect(acComCobranca, &QAction::triggered, this, [this] { cancelamentoCobranca(true); });
    // The popup opens only while the payment grid is enabled. The point arrives in viewport
    // coordinates, so it is mapped through the viewport to place the menu at the cursor.
    connect(dbgPagamento, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (dbgPagamento->isEnabled())
            popPagamento->popup(dbgPagamento->viewport()->mapToGlobal(p));
    });
    connect(btnIncluirLinha, &QPushButton::clicked, this, &FormPagamentos::incluirLinha);
    connect(btnSalvarLinha, &QPushButton::clicked, this, &FormPagamentos::salvarLinha);
    connect(btnExcluirLinha, &QPushButton::clicked, this, &FormPagamentos::excluirLinha);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    // confereData runs every time editing of the date ends, whether or not the text changed;
    // confereOperacao below runs only when the operation field was modified.
    connect(dtData, &QLineEdit::editingFinished, this, &FormPagamentos::confereData);
    connect(dbeID_Operacao, &QLineEdit::editingFinished, this, [this] {
        if (dbeID_Operacao->isModified())
            confereOperacao();
    });
    // currentCellChanged passes the new row first and the lambda keeps only that. While
    // m_mostrando is set, code is refilling the grids, so the change is ignored.
    connect(dbgPagamento, &QTableWidget::currentCellChanged, this, [this](int linha) {
        if (!m_mostrando)
            selecionaPagamento(linha);
    });
    connect(dbgLinhas, &QTableWidget::currentCellChanged, this, [this](int linha) {
        if (!m_mostrando)
            selecionaLinha(linha);
    });
    connect(dbgOperacao, &QTableWidget::currentCellChanged, this, [this](int linha) {
        if (!m_mostrando)
            selecionaOperacao(linha);
    });
    // textEdited fires only for typing, not for setText; the m_mostrando check also covers edits
    // made while the controls are being shown.
    const auto marcaPagamento = [this] {
        if (!m_mostrando)
            m_pagamentoModificado = true;
    };
    // The document and the date mark the payment as modified.
    connect(dbeDocumento, &QLineEdit::textEdited, this, marcaPagamento);
    connect(dtData, &QLineEdit::textEdited, this, marcaPagamento);
    const auto marcaLinha = [this] {
        if (!m_mostrando)
            m_linhaModificada = true;
    };
    // The amount, the exterior amount and the operation mark the row as modified.
    connect(dbeValor, &QLineEdit::textEdited, this, marcaLinha);
    connect(dbeExterior, &QLineEdit::textEdited, this, marcaLinha);
    connect(dbeID_Operacao, &QLineEdit::textEdited, this, marcaLinha);
}

void FormPagamentos::ordenaTabulacao()
{
    // The order follows the screen from top to bottom: the reference and search, the operations,
    // the payment fields, grid and buttons, then the row fields, grid and buttons, ending at Sair.
    setTabOrder(edID, btnPesquisa);
    setTabOrder(btnPesquisa, dbgOperacao);
    setTabOrder(dbgOperacao, dbeDocumento);
    setTabOrder(dbeDocumento, dtData);
    setTabOrder(dtData, dbgPagamento);
    setTabOrder(dbgPagamento, btnIncluir);
    setTabOrder(btnIncluir, btnSalvar);
    setTabOrder(btnSalvar, btnExcluir);
    setTabOrder(btnExcluir, btnCancelar);
    setTabOrder(btnCancelar, dbeID_Operacao);
    setTabOrder(dbeID_Operacao, dbeValor);
    setTabOrder(dbeValor, dbeExterior);
    setTabOrder(dbeExterior, dbgLinhas);
    setTabOrder(dbgLinhas, btnIncluirLinha);
    setTabOrder(btnIncluirLinha, btnSalvarLinha);
    setTabOrder(btnSalvarLinha, btnExcluirLinha);
    setTabOrder(btnExcluirLinha, btnSair);
}
