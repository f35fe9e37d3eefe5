/*
 * Builds the frame pieces the registration forms share and two event tests for their event
 * filters. `caixaReferencia` makes the reference box and its lookup button, both named from the
 * side's acronym. `caixaReferenciaEmLinha` restyles those same two widgets and lays them in a row.
 * `botoesRegistro` appends Salvar and the exit after a form's own button. The builders return
 * plain structs of pointers, and any `QHBoxLayout` they create has no parent until the caller
 * inserts it into a layout.
 */
#include "followup/registro/PartesRegistro.h"

#include "base/janelas/FuncoesForm.h"

#include <QFocusEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

CaixaReferencia caixaReferencia(QWidget *pai, const QString &sigla)
{
    CaixaReferencia c;
    c.edID = CaixaTexto(pai, QStringLiteral("edID_") + sigla);
    c.edID->setToolTip(QStringLiteral("Referência do ") + sigla);
    c.edID->setMaxLength(20);
    RecusaCaracteresInvalidos(c.edID);
    c.btnPesquisa = BotaoPesquisa(pai, QStringLiteral("btnPesquisa_") + sigla);
    c.btnPesquisa->setToolTip(QStringLiteral("Pesquisar ") + sigla);
    return c;
}

// Reuses `caixaReferencia`, so names, the 20-character limit and the character refusal stay
// identical; only the font, the case handling, the widths and the row are added.
CaixaReferencia caixaReferenciaEmLinha(QWidget *pai, const QString &sigla, bool mantemCaixa)
{
    CaixaReferencia c = caixaReferencia(pai, sigla);
    QFont negrito = c.edID->font();
    negrito.setBold(true);
    c.edID->setFont(negrito);
    if (!mantemCaixa)
        MaiusculasAoDigitar(c.edID);
    c.edID->setMinimumWidth(160);
    c.btnPesquisa->setFixedWidth(30);
    // Created without a parent; ownership passes to whatever layout or widget the caller adds this
    // row to.
    c.linha = new QHBoxLayout;
    c.linha->addWidget(c.edID);
    c.linha->addWidget(c.btnPesquisa);
    return c;
}

BotoesRegistro botoesRegistro(QWidget *pai, QPushButton *primeiro, const QString &textoSair)
{
    BotoesRegistro b;
    b.btnSalvar = BotaoTexto(pai, QStringLiteral("btnSalvar"), QStringLiteral("&Salvar"));
    b.btnSalvar->setToolTip(QStringLiteral("Gravar Alterações"));
    b.btnSair = BotaoTexto(pai, QStringLiteral("btnSair"), textoSair);
    b.btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    // The stretch goes in first, so the three buttons sit against the right edge in the order
    // `primeiro`, Salvar, exit.
    b.linha = new QHBoxLayout;
    b.linha->addStretch();
    for (QPushButton *p : {primeiro, b.btnSalvar, b.btnSair})
        b.linha->addWidget(p);
    return b;
}

bool teclaEnter(const QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    // The cast is valid only because the type was checked to be KeyPress just above.
    const int tecla = static_cast<const QKeyEvent *>(evento)->key();
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

bool saidaDaCaixa(const QEvent *evento)
{
    if (evento->type() != QEvent::FocusOut)
        return false;
    // Focus taken by another active window or a popup is not treated as leaving, so a message box
    // raised while checking the box, or its context menu, does not trigger the exit handling
    // again.
    const auto razao = static_cast<const QFocusEvent *>(evento)->reason();
    return razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason;
}
