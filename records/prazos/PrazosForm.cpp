/*
 * Shows the deadlines of one record of a side. For a reference typed or picked from a search, it
 * reads the record's client reference, registration date and deadline, then lists its operations
 * and payments in two grids with each deadline in the last column. verifica clears both grids
 * before reading, so an empty, missing or failed reference leaves them empty. pesquisa only fills
 * the reference field and then calls verifica. The window deletes itself on close, and its
 * destructor restores the status panel.
 */
#include "records/prazos/PrazosForm.h"

#include "base/dados/LadoLote.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Calendario.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "base/pesquisa/uPesquisaX.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "records/nucleo/Prazos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Wraps GradeLista so that every column stretches and the grid's width is shared equally.
QTableWidget *grade(QWidget *pai, const QString &nome, const QString &dica, const QStringList &t)
{
    QTableWidget *g = GradeLista(pai, nome, dica, t);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return g;
}

// Cells centred; the deadline column (the last) in red.
void poeLinha(QTableWidget *g, const QStringList &valores)
{
    // Appends the row at the end with one item per value; a list shorter than the column count
    // leaves the remaining cells without items.
    const int l = g->rowCount();
    g->insertRow(l);
    for (int c = 0; c < valores.size(); ++c) {
        auto *i = new QTableWidgetItem(valores.at(c));
        i->setTextAlignment(Qt::AlignCenter);
        // Whatever the number of values, only the last one is red: with four values, column 3.
        if (c == valores.size() - 1)
            i->setForeground(QColor(255, 0, 0));
        g->setItem(l, c, i);
    }
}

QString textoPrazo(const Prazo &p)
{
    // An empty Prazo gives an empty string instead of a date text.
    return p ? DataTexto(*p) : QString();
}

} // namespace

FormPrazos::FormPrazos(const LadoLote &lado, QWidget *parent)
    : QWidget(parent)
    , m_lado(lado)
    , m_mantemCaixa(Ajustes::mantemCaixaReferencia())
{
    setObjectName(QStringLiteral("frm") + lado.sigla + QStringLiteral("_Prazos"));
    setWindowTitle(QStringLiteral(" Verificar Prazos - ") + lado.sigla);
    // Closing through Sair destroys the window, which runs the destructor below.
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
}

FormPrazos::~FormPrazos()
{
    RestauraPainelStatus();
}

void FormPrazos::montaTela()
{
    const QString &s = m_lado.sigla;
    const QString &sp = m_lado.siglaPagamento;
    auto *raiz = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    raiz->addLayout(g);

    m_edRef = new QLineEdit(this);
    m_edRef->setObjectName(QStringLiteral("edID_") + s);
    m_edRef->setMaxLength(20);
    RecusaCaracteresInvalidos(m_edRef);
    m_btnPesquisa = BotaoPesquisa(this, QStringLiteral("btnPesquisa_") + s);
    m_btnPesquisa->setToolTip(QStringLiteral("Pesquisar ") + s);
    m_btnPesquisa->setMaximumWidth(30);
    edReferencia = CaixaLeitura(this, "edReferencia");
    edData_Registro = CaixaLeitura(this, "edData_Registro");
    edData_Limite = CaixaLeitura(this, "edData_Limite");
    // The deadline field shows red text on the window background.
    edData_Limite->setStyleSheet(
        QStringLiteral("QLineEdit { background: palette(window); color: rgb(255, 0, 0); }"));

    auto *rotulo = new QLabel(QStringLiteral("Referência ") + s + ':', this);
    rotulo->setBuddy(m_edRef);
    g->addWidget(rotulo, 0, 0);
    auto *h = new QHBoxLayout;
    h->addWidget(m_edRef);
    h->addWidget(m_btnPesquisa);
    g->addLayout(h, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Ref. Cliente:"), this), 0, 2);
    g->addWidget(edReferencia, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Data Reg. ") + s + ':', this), 1, 0);
    g->addWidget(edData_Registro, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Data Limite Registro:"), this), 1, 2);
    g->addWidget(edData_Limite, 1, 3);

    raiz->addWidget(new QLabel(QStringLiteral("Operações:"), this));
    dbgOperacao = grade(this,
                        QStringLiteral("dbgOperacao"),
                        QStringLiteral("Operações"),
                        {QStringLiteral("Operação"),
                         QStringLiteral("NBS"),
                         QStringLiteral("Data de Início"),
                         QStringLiteral("Data Limite")});
    raiz->addWidget(dbgOperacao);
    raiz->addWidget(new QLabel(sp + QStringLiteral("'s:"), this));
    // The payment date's title depends on m_lado.venda: "Data Fatura" when true, "Data Pagto."
    // otherwise.
    m_dbgPag = grade(this,
                     QStringLiteral("dbg") + sp,
                     sp + QStringLiteral("'s"),
                     {QStringLiteral("Nº Documento"),
                      m_lado.venda ? QStringLiteral("Data Fatura") : QStringLiteral("Data Pagto."),
                      QStringLiteral("Data Reg. ") + sp,
                      QStringLiteral("Data Limite")});
    m_dbgPag->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    raiz->addWidget(m_dbgPag);

    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(btnSair);
    raiz->addLayout(b);
    resize(640, 460);

    // Runs when Enter is pressed and when focus leaves the field; each run reads the database
    // again.
    connect(m_edRef, &QLineEdit::editingFinished, this, &FormPrazos::verifica);
    connect(m_btnPesquisa, &QPushButton::clicked, this, &FormPrazos::pesquisa);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    if (!m_mantemCaixa)
        MaiusculasAoDigitar(m_edRef);
}

void FormPrazos::verifica()
{
    // Only the grids are cleared here; the three text fields keep their text until a record is
    // found.
    dbgOperacao->setRowCount(0);
    m_dbgPag->setRowCount(0);
    const QString ref = m_edRef->text().trimmed();
    if (ref.isEmpty())
        return;
    std::optional<PrazosRegistro> p;
    bool achou = false;
    // When the reading fails, the false return ends verifica here with both grids empty.
    if (!executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"),
                         QStringLiteral("u") + m_lado.sigla + QStringLiteral("_Prazos"),
                         [&] {
                             p = lePrazos(bancoConectado(), m_lado, ref);
                             achou = p.has_value();
                         }))
        return;
    // For example, sigla "RP" and reference "X1" give "RP X1 não encontrado!", and focus returns
    // to the field.
    if (!achou) {
        mensagens().erro(m_lado.sigla + ' ' + ref + QStringLiteral(" não encontrado!"));
        m_edRef->setFocus();
        return;
    }
    edReferencia->setText(p->referencia);
    edData_Registro->setText(DataTexto(p->dataRegistro));
    // No deadline shows empty, never as the zero date.
    edData_Limite->setText(textoPrazo(p->limite));
    // Each operation row holds its number, its NBS text, its start date and its deadline; the
    // deadline, being last, is red.
    for (const PrazoOperacaoLida &o : std::as_const(p->operacoes))
        poeLinha(dbgOperacao,
                 {QString::number(o.idOperacao),
                  TextoNBS(o.idNbs),
                  DataTexto(o.inicio),
                  textoPrazo(o.limite)});
    for (const PrazoPagamentoLido &g : std::as_const(p->pagamentos))
        poeLinha(m_dbgPag,
                 {g.documento,
                  DataTexto(g.dataPagamento),
                  DataTexto(g.dataRegistro),
                  textoPrazo(g.limite)});
    // The first row of each grid is selected, but only when that grid has rows.
    if (dbgOperacao->rowCount() > 0)
        dbgOperacao->selectRow(0);
    if (m_dbgPag->rowCount() > 0)
        m_dbgPag->selectRow(0);
}

void FormPrazos::pesquisa()
{
    // Searches the side's record table by its key field with the side's record-search options.
    const QString ref = pesquisaChave(PedidoPesquisa{.tabela = m_lado.registro,
                                                     .campoChave = m_lado.chave,
                                                     .opcoes = opcoesPesquisaRegistro(m_lado)});
    // An empty result leaves the field and the grids as they were.
    if (ref.isEmpty())
        return;
    // setText does not emit editingFinished, so verifica is called directly.
    m_edRef->setText(ref);
    verifica();
}

#include "moc_PrazosForm.cpp"
