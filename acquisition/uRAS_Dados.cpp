#include "acquisition/uRAS_Dados.h"

#include "acquisition/RAS_Dados_Frete.h"
#include "acquisition/RAS_Dados_Regras.h"
#include "acquisition/uDM2.h"
#include "app/dados/Sessao.h"
#include "app/dados/uDM.h"
#include "app/funcoes/Chaves.h"
#include "app/funcoes/Logs.h"
#include "app/funcoes/uFunctionsX.h"
#include "app/janelas/FechamentoForm.h"
#include "app/janelas/FuncoesForm.h"
#include "app/pesquisa/Pesquisa_Chave.h"
#include "app/pesquisa/Pesquisa_Regras.h"
#include "app/pesquisa/uPesquisaX.h"
#include "db/Transacao.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "records/didre/ProcVinc.h"
#include "records/enquadramento/PainelEnquadramento.h"
#include "registers/base/FormCadastro.h"
#include "registers/servicos/Servico_Regras.h"
#include "registers/textos/Texto_Memo.h"

#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kUnidade = QStringLiteral("uRAS_Dados");
const QString kGravar = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kExcluir = QStringLiteral("EXCLUIR O REGISTRO DA TABELA");

QSqlDatabase banco()
{
    return DM().sqlCon.banco();
}

QLineEdit *caixa(QWidget *pai, const char *nome, bool somenteLeitura = false)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (somenteLeitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus); // read-only boxes pass the focus on
        e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    }
    return e;
}

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

QString textoDe(ClientDataSet &cds, const char *coluna)
{
    // A null integer would read "0", and the next save would store that party code.
    const QVariant v = cds.valor(QLatin1String(coluna));
    return v.isNull() ? QString() : v.toString();
}

QVariant textoOuNulo(const QString &t)
{
    return t.trimmed().isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

TfrmRAS_Dados::TfrmRAS_Dados(int modoRetificacao, QWidget *parent)
    : QWidget(parent)
    , m_retificacao(modoRetificacao == 1)
    , m_mantemCaixa(mantemCaixaReferencia(LeIni(
          QStringLiteral("PRAVENTO.INI"), QStringLiteral("GERAL"), QStringLiteral("NO_UPPER"))))
{
    setObjectName(QStringLiteral("frmRAS_Dados"));
    setWindowTitle(QStringLiteral(" Dados do RAS"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_sqlRAS.setConexao(DM().sqlCon.nome());
    m_cdsRAS.setProvider(&m_sqlRAS);
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
    lbRetif_Dados->setVisible(m_retificacao);
    reinicia();
    pcRAS_Dados->setCurrentWidget(tsRAS_Dados);
}

TfrmRAS_Dados::~TfrmRAS_Dados()
{
    RestauraPainelStatus();
}

void TfrmRAS_Dados::montaTela()
{
    auto *raiz = new QVBoxLayout(this);
    pcRAS_Dados = new QTabWidget(this);
    pcRAS_Dados->setObjectName(QStringLiteral("pcRAS_Dados"));
    raiz->addWidget(pcRAS_Dados);

    tsRAS_Dados = new QWidget;
    tsRAS_Dados->setObjectName(QStringLiteral("tsRAS_Dados"));
    tsOperacoes = new QWidget;
    tsOperacoes->setObjectName(QStringLiteral("tsOperacoes"));
    pcRAS_Dados->addTab(tsRAS_Dados, QStringLiteral("RAS - Dados"));
    pcRAS_Dados->addTab(tsOperacoes, QStringLiteral("Operações"));

    QWidget *p = tsRAS_Dados;
    auto *g = new QGridLayout(p);
    int l = 0;
    const auto rotulo = [&](const QString &t, QWidget *campo) {
        auto *r = new QLabel(t, p);
        r->setBuddy(campo);
        g->addWidget(r, l, 0);
    };
    const auto linhaCodigo =
        [&](const QString &t, QLineEdit *cod, QPushButton *b, QLineEdit *nome) {
            rotulo(t, cod);
            auto *h = new QHBoxLayout;
            cod->setMaximumWidth(110);
            b->setMaximumWidth(30);
            h->addWidget(cod);
            h->addWidget(b);
            h->addWidget(nome, 1);
            g->addLayout(h, l++, 1, 1, 3);
        };

    edID_RAS = caixa(p, "edID_RAS");
    edID_RAS->setMaxLength(20);
    btnPesquisa_RAS = botao(p, "btnPesquisa_RAS", QStringLiteral("..."));
    btnPesquisa_RAS->setMaximumWidth(30);
    lbRetif_Dados = new QLabel(QStringLiteral("RETIFICAÇÃO"), p);
    lbRetif_Dados->setObjectName(QStringLiteral("lbRetif_Dados"));
    lbRetif_Dados->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    rotulo(QStringLiteral("Referência RAS:"), edID_RAS);
    {
        auto *h = new QHBoxLayout;
        h->addWidget(edID_RAS);
        h->addWidget(btnPesquisa_RAS);
        h->addStretch();
        h->addWidget(lbRetif_Dados);
        g->addLayout(h, l++, 1, 1, 3);
    }
    dbeReferencia = caixa(p, "dbeReferencia");
    dbeReferencia->setMaxLength(30);
    rotulo(QStringLiteral("Ref. Cliente:"), dbeReferencia);
    g->addWidget(dbeReferencia, l++, 1, 1, 3);

    dbeID_Adquirente = caixa(p, "dbeID_Adquirente");
    btnPesquisa_Adquirente = botao(p, "btnPesquisa_Adquirente", QStringLiteral("..."));
    edAdquirente = caixa(p, "edAdquirente", true);
    linhaCodigo(
        QStringLiteral("Adquirente:"), dbeID_Adquirente, btnPesquisa_Adquirente, edAdquirente);
    dbeID_Vendedor = caixa(p, "dbeID_Vendedor");
    btnPesquisa_Vendedor = botao(p, "btnPesquisa_Vendedor", QStringLiteral("..."));
    edVendedor = caixa(p, "edVendedor", true);
    linhaCodigo(QStringLiteral("Vendedor:"), dbeID_Vendedor, btnPesquisa_Vendedor, edVendedor);
    dbeID_Moeda = caixa(p, "dbeID_Moeda");
    dbeID_Moeda->setMaxLength(3);
    btnPesquisa_Moeda = botao(p, "btnPesquisa_Moeda", QStringLiteral("..."));
    edMoeda = caixa(p, "edMoeda", true);
    linhaCodigo(QStringLiteral("Moeda:"), dbeID_Moeda, btnPesquisa_Moeda, edMoeda);

    cbVincEmpresa = new QComboBox(p);
    cbVincEmpresa->setObjectName(QStringLiteral("cbVincEmpresa"));
    cbVincEmpresa->addItems({QString(),
                             QStringLiteral("Filial"),
                             QStringLiteral("Sucursal"),
                             QStringLiteral("Controlada"),
                             QStringLiteral("Outros")});
    rotulo(QStringLiteral("Vínculo Empresa:"), cbVincEmpresa);
    g->addWidget(cbVincEmpresa, l++, 1);

    dbeDocumento = caixa(p, "dbeDocumento");
    dbeDocumento->setMaxLength(30);
    rotulo(QStringLiteral("Documento:"), dbeDocumento);
    g->addWidget(dbeDocumento, l++, 1);

    dbeNR_RAS = caixa(p, "dbeNR_RAS", true);
    dbeNR_RAS->setInputMask(QStringLiteral("99/99999999;_"));
    rotulo(QStringLiteral("Nº Reg. RAS:"), dbeNR_RAS);
    g->addWidget(dbeNR_RAS, l, 1);
    dbeData_RAS = caixa(p, "dbeData_RAS", true);
    g->addWidget(new QLabel(QStringLiteral("Data Registro RAS:"), p), l, 2);
    g->addWidget(dbeData_RAS, l++, 3);

    dbeVR_Total = caixa(p, "dbeVR_Total", true);
    dbeVR_Total->setAlignment(Qt::AlignRight);
    lbVR_Total = new QLabel(QStringLiteral("Valor Total:"), p);
    g->addWidget(lbVR_Total, l, 0);
    g->addWidget(dbeVR_Total, l, 1);
    dbeVR_Pago = caixa(p, "dbeVR_Pago", true);
    dbeVR_Pago->setAlignment(Qt::AlignRight);
    lbVR_Pago = new QLabel(QStringLiteral("Valor Pago:"), p);
    g->addWidget(lbVR_Pago, l, 2);
    g->addWidget(dbeVR_Pago, l++, 3);

    const QString dica = QStringLiteral("<ALT+T - Importar Texto>");
    dbmObservacoes = new QPlainTextEdit(p);
    dbmObservacoes->setObjectName(QStringLiteral("dbmObservacoes"));
    dbmObservacoes->setToolTip(dica);
    dbmObservacoes->setTabChangesFocus(true);
    g->addWidget(new QLabel(QStringLiteral("Informações Complementares:"), p), l++, 0, 1, 4);
    g->addWidget(dbmObservacoes, l++, 0, 1, 4);
    dbmObs_Interna = new QPlainTextEdit(p);
    dbmObs_Interna->setObjectName(QStringLiteral("dbmObs_Interna"));
    dbmObs_Interna->setToolTip(dica);
    dbmObs_Interna->setTabChangesFocus(true);
    g->addWidget(new QLabel(QStringLiteral("Observações Internas:"), p), l++, 0, 1, 4);
    g->addWidget(dbmObs_Interna, l++, 0, 1, 4);

    auto *botoes = new QHBoxLayout;
    btnIncluir_RAS = botao(p, "btnIncluir_RAS", QStringLiteral("&Incluir"));
    btnSalvar_RAS = botao(p, "btnSalvar_RAS", QStringLiteral("&Salvar"));
    btnExcluir_RAS = botao(p, "btnExcluir_RAS", QStringLiteral("&Excluir"));
    btnSair_RAS = botao(p, "btnSair_RAS", QStringLiteral("&Sair"));
    botoes->addStretch();
    for (QPushButton *b : {btnIncluir_RAS, btnSalvar_RAS, btnExcluir_RAS, btnSair_RAS})
        botoes->addWidget(b);
    g->addLayout(botoes, l++, 0, 1, 4);

    setTabOrder(edID_RAS, dbeReferencia);
    setTabOrder(dbeReferencia, dbeID_Adquirente);
    setTabOrder(dbeID_Adquirente, dbeID_Vendedor);
    setTabOrder(dbeID_Vendedor, dbeID_Moeda);
    setTabOrder(dbeID_Moeda, cbVincEmpresa);
    setTabOrder(cbVincEmpresa, dbeDocumento);
    setTabOrder(dbeDocumento, dbmObservacoes);
    setTabOrder(dbmObservacoes, dbmObs_Interna);

    for (QWidget *w : {static_cast<QWidget *>(edID_RAS),
                       static_cast<QWidget *>(dbeID_Adquirente),
                       static_cast<QWidget *>(dbeID_Vendedor),
                       static_cast<QWidget *>(dbeID_Moeda),
                       static_cast<QWidget *>(dbmObservacoes),
                       static_cast<QWidget *>(dbmObs_Interna)})
        w->installEventFilter(this);

    montaOperacoes();

    connect(edID_RAS, &QLineEdit::editingFinished, this, [this] {
        if (!m_carregando)
            carrega();
    });
    connect(btnPesquisa_RAS, &QPushButton::clicked, this, &TfrmRAS_Dados::pesquisaRAS);
    connect(
        btnPesquisa_Adquirente, &QPushButton::clicked, this, &TfrmRAS_Dados::pesquisaAdquirente);
    connect(btnPesquisa_Vendedor, &QPushButton::clicked, this, &TfrmRAS_Dados::pesquisaVendedor);
    connect(btnPesquisa_Moeda, &QPushButton::clicked, this, &TfrmRAS_Dados::pesquisaMoeda);
    connect(btnIncluir_RAS, &QPushButton::clicked, this, &TfrmRAS_Dados::incluir);
    connect(btnSalvar_RAS, &QPushButton::clicked, this, [this] { salvar(); });
    connect(btnExcluir_RAS, &QPushButton::clicked, this, &TfrmRAS_Dados::excluir);
    connect(btnSair_RAS, &QPushButton::clicked, this, &QWidget::close);
    connect(dbeID_Adquirente, &QLineEdit::editingFinished, this, [this] { atualizaAdquirente(); });
    connect(dbeID_Vendedor, &QLineEdit::editingFinished, this, [this] { atualizaVendedor(true); });
    connect(dbeID_Moeda, &QLineEdit::editingFinished, this, [this] { atualizaMoeda(); });
    for (QLineEdit *e :
         {dbeReferencia, dbeID_Adquirente, dbeID_Vendedor, dbeID_Moeda, dbeDocumento})
        connect(e, &QLineEdit::textEdited, this, &TfrmRAS_Dados::marcaModificado);
    for (QPlainTextEdit *m : {dbmObservacoes, dbmObs_Interna})
        connect(m, &QPlainTextEdit::textChanged, this, &TfrmRAS_Dados::marcaModificado);
    connect(cbVincEmpresa, &QComboBox::activated, this, &TfrmRAS_Dados::marcaModificado);
}

bool TfrmRAS_Dados::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (objeto == dbmObservacoes || objeto == dbmObs_Interna) {
            if (teclaInsereTexto(k)) {
                InsereTextoMemo(static_cast<QPlainTextEdit *>(objeto));
                return true;
            }
            return false;
        }
        if (objeto == grdOperacoes) {
            // The grid's keys do what the page's buttons do, refused where those are.
            if (k->key() == Qt::Key_Insert) {
                if (btnIncluir_Operacao->isEnabled())
                    incluirOperacao();
                return true;
            }
            if (k->key() == Qt::Key_Delete) {
                if (btnExcluir_Operacao->isEnabled())
                    excluirOperacao();
                return true;
            }
            return false;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter processes the code once and moves to one named field.
            if (objeto == dbeID_Servico) {
                servicoSaida();
                dbeID_NBS->setFocus();
                return true;
            }
            if (objeto == dbeID_NBS) {
                nbsSaida();
                dbeID_Pais->setFocus();
                return true;
            }
            if (objeto == dbeID_Pais) {
                paisSaida();
                cbModoPrestacao->setFocus();
                return true;
            }
            if (objeto == edID_RAS) {
                carrega();
            } else if (objeto == dbeID_Adquirente) {
                atualizaAdquirente();
                dbeID_Vendedor->setFocus();
            } else if (objeto == dbeID_Vendedor) {
                m_vendedorLembrado = dbeID_Vendedor->text().trimmed();
                atualizaVendedor(false);
                dbeID_Moeda->setFocus();
            } else if (objeto == dbeID_Moeda) {
                atualizaMoeda();
                dbeDocumento->setFocus();
            }
            return true;
        }
    } else if (evento->type() == QEvent::FocusIn && objeto == dbeID_Vendedor) {
        m_vendedorLembrado = dbeID_Vendedor->text().trimmed();
    } else if (evento->type() == QEvent::KeyRelease || evento->type() == QEvent::InputMethod) {
        return false;
    }
    if (objeto == edID_RAS && evento->type() == QEvent::KeyPress && !m_mantemCaixa) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const QString t = k->text();
        if (!t.isEmpty() && t != t.toUpper()) {
            edID_RAS->insert(t.toUpper());
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TfrmRAS_Dados::marcaModificado()
{
    if (!m_carregando && m_cdsRAS.ativo())
        m_modificado = true;
}

QString TfrmRAS_Dados::referencia() const
{
    return m_cdsRAS.ativo() && !m_cdsRAS.isEmpty()
               ? m_cdsRAS.valor(QStringLiteral("ID_RAS")).toString()
               : QString();
}

void TfrmRAS_Dados::reinicia()
{
    m_carregando = true;
    m_cdsRAS.close();
    m_cdsOp.close();
    limpaOperacao();
    m_refAutomatica = false;
    m_modificado = false;
    m_travaNBS = false;
    edID_RAS->clear();
    for (QLineEdit *e : {dbeReferencia,
                         dbeID_Adquirente,
                         edAdquirente,
                         dbeID_Vendedor,
                         edVendedor,
                         dbeID_Moeda,
                         edMoeda,
                         dbeDocumento,
                         dbeNR_RAS,
                         dbeVR_Total,
                         dbeVR_Pago,
                         dbeData_RAS})
        e->clear();
    dbmObservacoes->clear();
    dbmObs_Interna->clear();
    cbVincEmpresa->setCurrentIndex(0);
    tsOperacoes->setEnabled(false);
    BloqueiaCampos(this, QStringLiteral("edID_RAS;btnPesquisa_RAS;btnIncluir_RAS;btnSair_RAS;"));
    m_carregando = false;
    // Rectification mode only changes registered records: no new ones, no deletions, and the
    // registry number stays as the registry gave it.
    if (m_retificacao)
        btnIncluir_RAS->setEnabled(false);
}

void TfrmRAS_Dados::carrega()
{
    if (m_carregando)
        return;
    const QString ref = referenciaDigitada(edID_RAS->text(), m_mantemCaixa);
    if (m_cdsRAS.ativo() && ref == referencia())
        return; // leaving the field again changes nothing
    m_carregando = true;
    bool encontrado = false;
    QString nrRas;
    const bool ok = executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), kUnidade, [&] {
        m_cdsRAS.close();
        m_sqlRAS.setCommandText(QStringLiteral("SELECT * FROM RAS WHERE ID_RAS = :id"));
        m_sqlRAS.setParam(QStringLiteral("id"), ref);
        if (!ref.isEmpty()) {
            m_cdsRAS.open();
            encontrado = !m_cdsRAS.isEmpty();
            if (encontrado)
                nrRas = textoDe(m_cdsRAS, "NR_RAS");
        }
    });
    m_carregando = false;
    if (!ok) {
        reinicia();
        return;
    }
    const CargaRAS c = decideCarga(ref, m_retificacao, encontrado, nrRas, m_refAutomatica);
    const auto recusa = [&] {
        reinicia();
        edID_RAS->setFocus();
    };
    switch (c) {
    case CargaRAS::Reinicia:
        reinicia();
        return;
    case CargaRAS::NaoEncontrado:
    case CargaRAS::JaRegistrada:
    case CargaRAS::AindaNaoRegistrado:
        mensagens().aviso(avisoCarga(c, ref));
        recusa();
        return;
    case CargaRAS::PerguntaInclusao:
        if (mensagens().pergunta(QStringLiteral("Código não encontrado!\rDeseja incluir?"),
                                 Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim) {
            recusa();
            return;
        }
        [[fallthrough]];
    case CargaRAS::Inclui:
        m_cdsRAS.insert();
        m_cdsRAS.setValor(QStringLiteral("ID_RAS"), ref);
        break;
    case CargaRAS::Carrega:
        m_cdsRAS.edit();
        Dados_RAS();
        tsOperacoes->setEnabled(true);
        break;
    }
    LiberaCampos(this);
    if (m_retificacao) {
        btnIncluir_RAS->setEnabled(false);
        btnExcluir_RAS->setEnabled(false);
    }
    // LiberaCampos enabled everything: the operation's own locks apply again, and the load's
    // currency lock (in mostraRegistro) comes last.
    if (m_cdsOp.ativo() && !m_cdsOp.isEmpty())
        mostraOperacao();
    habilitaOperacoes();
    edID_RAS->setText(ref);
    mostraRegistro();
    m_modificado = c != CargaRAS::Carrega; // a new row is unsaved until "Salvar"
    dbeReferencia->setFocus();
}

void TfrmRAS_Dados::mostraRegistro()
{
    m_carregando = true;
    dbeReferencia->setText(textoDe(m_cdsRAS, "REFERENCIA"));
    dbeID_Adquirente->setText(textoDe(m_cdsRAS, "ID_ADQUIRENTE"));
    dbeID_Vendedor->setText(textoDe(m_cdsRAS, "ID_VENDEDOR"));
    dbeID_Moeda->setText(textoDe(m_cdsRAS, "ID_MOEDA"));
    dbeDocumento->setText(textoDe(m_cdsRAS, "DOCUMENTO"));
    dbeNR_RAS->setText(textoDe(m_cdsRAS, "NR_RAS"));
    const QDate data = m_cdsRAS.valor(QStringLiteral("DATA_REGISTRO_RAS")).toDate();
    dbeData_RAS->setText(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    dbeVR_Total->setText(formataDinheiro(m_cdsRAS.valor(QStringLiteral("VR_TOTAL"))));
    dbeVR_Pago->setText(formataDinheiro(m_cdsRAS.valor(QStringLiteral("VR_PAGO"))));
    dbmObservacoes->setPlainText(textoDe(m_cdsRAS, "OBSERVACOES"));
    dbmObs_Interna->setPlainText(textoDe(m_cdsRAS, "OBS_INTERNA"));
    const int vinculo = m_cdsRAS.valor(QStringLiteral("VINCULO_EMPRESA")).toInt();
    cbVincEmpresa->setCurrentIndex(vinculo >= 0 && vinculo <= 4 ? vinculo : 0);
    m_carregando = false;
    atualizaAdquirente();
    m_vendedorLembrado = dbeID_Vendedor->text().trimmed();
    atualizaVendedor(false);
    atualizaMoeda();
    aplicaTravaMoeda();
}

void TfrmRAS_Dados::atualizaAdquirente()
{
    const auto p = leParte(banco(), dbeID_Adquirente->text());
    edAdquirente->setText(p ? p->nome : QStringLiteral("<Adquirente não encontrado>"));
}

void TfrmRAS_Dados::atualizaVendedor(bool ajustaVinculo)
{
    const QString codigo = dbeID_Vendedor->text().trimmed();
    const auto p = leParte(banco(), codigo);
    edVendedor->setText(p ? p->nome : QStringLiteral("<Vendedor não encontrado>"));
    if (codigo.isEmpty()) {
        cbVincEmpresa->setCurrentIndex(0);
    } else if (ajustaVinculo && codigo != m_vendedorLembrado) {
        // A new vendor brings its own link to the acquirer.
        cbVincEmpresa->setCurrentIndex(p ? p->tipoEmpresa : 0);
        marcaModificado();
    }
    m_vendedorLembrado = codigo;
}

void TfrmRAS_Dados::atualizaMoeda()
{
    const auto m = leMoeda(banco(), dbeID_Moeda->text());
    if (!m) {
        edMoeda->setText(QStringLiteral("<Moeda não encontrada>"));
        return;
    }
    edMoeda->setText(m->descricao);
    lbVR_Total->setText(QStringLiteral("Valor Total: ") + m->simbolo);
    lbVR_Pago->setText(QStringLiteral("Valor Pago: ") + m->simbolo);
    lbValor->setText(QStringLiteral("Valor: ") + m->simbolo);
}

void TfrmRAS_Dados::aplicaTravaMoeda()
{
    m_travaNBS = false;
    const QString ref = referencia();
    if (ref.isEmpty())
        return;
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), kUnidade, [&] {
        m_travaNBS = moedaTravada(banco(), ref);
    });
    dbeID_Moeda->setEnabled(!m_travaNBS);
    btnPesquisa_Moeda->setEnabled(!m_travaNBS);
}

void TfrmRAS_Dados::leTelaNoRegistro()
{
    m_cdsRAS.setValor(QStringLiteral("REFERENCIA"), textoOuNulo(dbeReferencia->text()));
    const auto inteiro = [](const QString &t) {
        bool ok = false;
        const int v = t.trimmed().toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    };
    m_cdsRAS.setValor(QStringLiteral("ID_ADQUIRENTE"), inteiro(dbeID_Adquirente->text()));
    m_cdsRAS.setValor(QStringLiteral("ID_VENDEDOR"), inteiro(dbeID_Vendedor->text()));
    m_cdsRAS.setValor(QStringLiteral("ID_MOEDA"), textoOuNulo(dbeID_Moeda->text().trimmed()));
    m_cdsRAS.setValor(QStringLiteral("DOCUMENTO"), textoOuNulo(dbeDocumento->text()));
    m_cdsRAS.setValor(QStringLiteral("OBSERVACOES"), textoOuNulo(dbmObservacoes->toPlainText()));
    m_cdsRAS.setValor(QStringLiteral("OBS_INTERNA"), textoOuNulo(dbmObs_Interna->toPlainText()));
}

bool TfrmRAS_Dados::salvar()
{
    if (!m_cdsRAS.ativo() || m_cdsRAS.isEmpty())
        return false;
    const QString ref = referencia();
    const bool ok = executaComAviso(kGravar, kUnidade, [&] {
        if (m_cdsRAS.estado() == ClientDataSet::Estado::Navegando)
            m_cdsRAS.edit();
        leTelaNoRegistro();
        if (m_retificacao) {
            m_cdsRAS.setValor(QStringLiteral("RETIFICACAO"), -1);
            for (const char *c :
                 {"DATA_RETIFICACAO", "ID_LOTE_RETIF", "DH_XML_RETIF", "ARQ_XML_RETIF"})
                m_cdsRAS.setValor(QLatin1String(c), QVariant());
        }
        if (m_cdsRAS.valor(QStringLiteral("RAS_SIMPLIFICADO")).toInt() == -1)
            m_cdsRAS.setValor(QStringLiteral("RAS_SIMPLIFICADO"), QVariant());
        m_cdsRAS.setValor(QStringLiteral("VINCULO_EMPRESA"), cbVincEmpresa->currentIndex());
        // The totals are never written from the screen: an import may have stored newer ones
        // since the load. They are recomputed from the stored rows after the row is saved.
        m_cdsRAS.post();
        gravaTotaisRAS(banco(), ref);
        m_cdsRAS.refresh();
        m_cdsRAS.locate(QStringLiteral("ID_RAS"), ref);
    });
    if (!ok)
        return false;
    m_modificado = false;
    m_refAutomatica = false;
    m_cdsRAS.edit();
    mostraRegistro();
    Consulta log(banco(),
                 QStringLiteral("SELECT COUNT(*) FROM LOG WHERE TIPO_PROC = :t AND ID_PROC = :id"));
    log(QStringLiteral("t"), QStringLiteral("RAS"))(QStringLiteral("id"), ref);
    bool existe = false;
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), kUnidade, [&] {
        existe = log.escalar().toInt() > 0;
    });
    GravaLogTabela(QStringLiteral("RAS"),
                   ref,
                   existe ? QStringLiteral("Alteração de RAS") : QStringLiteral("Inclusão de RAS"));
    MostraStatus(QStringLiteral("RAS ") + ref + QStringLiteral(" gravada com êxito!"));
    if (!m_cdsOp.ativo())
        Dados_RAS();
    if (!m_retificacao)
        tsOperacoes->setEnabled(true);
    return true;
}

void TfrmRAS_Dados::excluir()
{
    const QString ref = referencia();
    if (ref.isEmpty() || m_retificacao)
        return;
    if (mensagens().pergunta(QStringLiteral("Excluir o RAS ") + ref + QStringLiteral("\r") +
                                 QStringLiteral("Confirma Exclusão?"),
                             Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    const bool ok = executaComAviso(kExcluir, kUnidade, [&] {
        if (m_cdsRAS.estado() == ClientDataSet::Estado::Inserindo) {
            m_cdsRAS.cancel(); // never saved: nothing to delete in the database
            return;
        }
        m_cdsRAS.cancel();
        m_cdsRAS.remove();
    });
    if (!ok)
        return;
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"), QStringLiteral("Exclusão de RAS: ") + ref);
    GravaLogTabela(QStringLiteral("RAS"), ref, QStringLiteral("Exclusão de RAS"));
    MostraStatus(QStringLiteral("RAS ") + ref + QStringLiteral(" excluído com êxito!"));
    reinicia();
}

void TfrmRAS_Dados::incluir()
{
    m_cdsRAS.close();
    m_modificado = false;
    QString ref;
    if (!executaComAviso(QStringLiteral("GERAR A REFERÊNCIA DO RAS"), kUnidade, [&] {
            ref = novaReferenciaRAS(banco());
        }))
        return;
    m_carregando = true;
    edID_RAS->setText(ref);
    m_carregando = false;
    m_refAutomatica = !ref.isEmpty();
    carrega();
    tsOperacoes->setEnabled(false);
    if (ref.isEmpty())
        edID_RAS->setFocus();
}

QString TfrmRAS_Dados::pesquisa(const QString &tabela,
                                const QString &chave,
                                const QList<OpcaoPesquisa> &opcoes,
                                const CondicaoSql &filtro,
                                const QString &itemIncluir)
{
    PedidoPesquisa pedido{
        .tabela = tabela, .campoChave = chave, .opcoes = opcoes, .filtro = filtro};
    // Insert in the lookup opens the register through its main-menu item, which carries the
    // user's right to it.
    if (!itemIncluir.isEmpty())
        pedido.itemIncluir = itemMenuPrincipal(itemIncluir);
    return pesquisaChave(pedido);
}

void TfrmRAS_Dados::pesquisaRAS()
{
    CondicaoSql filtro;
    if (m_retificacao)
        filtro.texto = QStringLiteral("NR_RAS IS NOT NULL AND NR_RAS <> ''");
    const QString ref = pesquisa(
        QStringLiteral("RAS"), QStringLiteral("ID_RAS"), opcoesPesquisaRegistro(ladoRAS()), filtro);
    if (ref.isEmpty())
        return; // a cancelled lookup leaves the field as it was
    m_carregando = true;
    edID_RAS->setText(ref);
    m_carregando = false;
    carrega();
}

namespace {
const QList<OpcaoPesquisa> &opcoesParte()
{
    static const QList<OpcaoPesquisa> o{
        {QStringLiteral("Razão Social"), QStringLiteral("NOME")},
        {QStringLiteral("Cod. Adquirente / Vendedor"), QStringLiteral("ID_ADQ_VEND")},
        {QStringLiteral("Nome Resumido"), QStringLiteral("NOME_RESUMIDO")},
        {QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF")},
        {QStringLiteral("Endereço"), QStringLiteral("ENDERECO")},
        {QStringLiteral("Código do País"), QStringLiteral("ID_PAIS")}};
    return o;
}
} // namespace

void TfrmRAS_Dados::pesquisaAdquirente()
{
    const QString cod = pesquisa(QStringLiteral("ADQ_VEND"),
                                 QStringLiteral("ID_ADQ_VEND"),
                                 opcoesParte(),
                                 {},
                                 QStringLiteral("AdquirenteVendedor1"));
    if (cod.isEmpty())
        return;
    dbeID_Adquirente->setText(cod);
    marcaModificado();
    atualizaAdquirente();
    dbeID_Vendedor->setFocus();
}

void TfrmRAS_Dados::pesquisaVendedor()
{
    const QString cod = pesquisa(QStringLiteral("ADQ_VEND"),
                                 QStringLiteral("ID_ADQ_VEND"),
                                 opcoesParte(),
                                 {},
                                 QStringLiteral("AdquirenteVendedor1"));
    if (cod.isEmpty())
        return;
    dbeID_Vendedor->setText(cod);
    marcaModificado();
    atualizaVendedor(true);
    dbeID_Moeda->setFocus();
}

void TfrmRAS_Dados::pesquisaMoeda()
{
    const QString cod = pesquisa(QStringLiteral("MOEDA"),
                                 QStringLiteral("ID_MOEDA"),
                                 {{QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                                  {QStringLiteral("Código da Moeda"), QStringLiteral("ID_MOEDA")},
                                  {QStringLiteral("Símbolo"), QStringLiteral("SIMBOLO")}},
                                 {},
                                 QStringLiteral("Moeda1"));
    if (cod.isEmpty())
        return;
    dbeID_Moeda->setText(cod);
    marcaModificado();
    atualizaMoeda();
    dbeDocumento->setFocus();
}

void TfrmRAS_Dados::CalcTotal()
{
    const QString ref = referencia();
    if (ref.isEmpty())
        return;
    TotaisRAS t;
    if (!executaComAviso(QStringLiteral("CALCULAR O SALDO DO RAS"), kUnidade, [&] {
            t = gravaTotaisRAS(banco(), ref);
        }))
        return;
    dbeVR_Total->setText(formataDinheiro(formataDecimal(t.total, 2)));
    dbeVR_Pago->setText(formataDinheiro(formataDecimal(t.pago, 2)));
}

void TfrmRAS_Dados::closeEvent(QCloseEvent *evento)
{
    decideFechamento(
        evento,
        m_modificado,
        [this] { return salvar(); },
        [this] {
            m_cdsRAS.close();
            m_modificado = false;
        });
}

// ---- operations page ------------------------------------------------------------------------

namespace {

QDate leData(const QLineEdit *e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QString textoData(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

std::optional<qint64> leValor(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return qint64(0);
    return leDecimal(t, 2, SeparadorDecimal::Virgula);
}

const int kModoPresencaComercial = 2; // combo index of mode 3, never on a RAS

// The operations grid: amendment rows in green; the columns in the order and with the titles
// of the page, the technical ones hidden (see ajustaGrade).
class GradeOperacoes : public QIdentityProxyModel
{
public:
    GradeOperacoes(const ClientDataSet *cds, QObject *pai)
        : QIdentityProxyModel(pai)
        , m_cds(cds)
    {
    }
    QVariant data(const QModelIndex &i, int papel) const override
    {
        if (papel == Qt::ForegroundRole && i.isValid()) {
            const int c = m_cds->indiceCampo(QStringLiteral("ADITIVO"));
            if (c >= 0 && i.row() < m_cds->recordCount() &&
                m_cds->valorEm(i.row(), c).toInt() == -1)
                return QColor(0x00, 0x80, 0x00);
        }
        return QIdentityProxyModel::data(i, papel);
    }

private:
    const ClientDataSet *m_cds;
};

struct ColunaGrade
{
    const char *campo;
    const char *titulo;
};
const ColunaGrade kColunasGrade[] = {{"ID_OPERACAO", "Operação"},
                                     {"ID_NBS", "NBS"},
                                     {"ID_PAIS", "País"},
                                     {"DATA_INICIO", "Data Início"},
                                     {"DATA_CONCLUSAO", "Data Conclusão"},
                                     {"VALOR", "Valor da Operação"},
                                     {"NR_ADITIVO", "Nº Aditivo"},
                                     {"DATA_ADITIVO", "Data Aditivo"}};
const char *const kColunasOcultas[] = {"ID_RAS",
                                       "MODO_PRESTACAO",
                                       "DH_XML",
                                       "DH_XML_RETIF",
                                       "ADITIVO",
                                       "DH_XML_ADITIVO",
                                       "DH_XML_ADITIVO_RETIF",
                                       "RETIF_ADITIVO",
                                       "ID_SERVICO",
                                       "LOTE_ADITIVO",
                                       "LOTE_ADITIVO_RETIF",
                                       "CNPJ_EMPREGADOR",
                                       "EXCL_EMPREGADOR",
                                       "DATA_RETIF_ADITIVO",
                                       "INCLUSAO",
                                       "ALTERACAO",
                                       "ID_LOTE_ADITIVO",
                                       "ID_LOTE_ADITIVO_RETIF",
                                       "ARQ_XML_ADITIVO",
                                       "ARQ_XML_ADITIVO_RETIF",
                                       "ERRO_LOTE",
                                       "STATUS"};

QString descricaoDe(DescricaoServico tabela, const QString &codigo)
{
    QVariant d;
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), kUnidade, [&] {
        d = descricaoCodigo(tabela, codigo);
    });
    return textoDescricao(tabela, d);
}

// A service template as the operation takes it.
struct ModeloServico
{
    QString descricao;
    QString nbs;
    QString pais;
    QString moeda;
    int modo = 0;
};

std::optional<ModeloServico> leServico(const QString &codigo)
{
    Consulta c(DM().sqlCon.banco(),
               QStringLiteral("SELECT DESCRICAO, ID_NBS, ID_PAIS, ID_MOEDA, MODO_PRESTACAO "
                              "FROM SERVICO WHERE ID_SERVICO = :s"));
    c.bind(QStringLiteral("s"), codigo.trimmed());
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    return ModeloServico{c.valor(0).toString(),
                         c.valor(1).toString().trimmed(),
                         c.valor(2).toString().trimmed(),
                         c.valor(3).toString().trimmed(),
                         c.valor(4).toInt()};
}

QString descricaoServico(const QString &codigo)
{
    if (codigo.trimmed().isEmpty())
        return {};
    std::optional<ModeloServico> m;
    executaComAviso(
        QStringLiteral("LER O REGISTRO DA TABELA"), kUnidade, [&] { m = leServico(codigo); });
    return m ? m->descricao : QStringLiteral("<Serviço não encontrado>");
}

void ajustaGrade(QTableView *grade, const ClientDataSet &cds)
{
    QHeaderView *h = grade->horizontalHeader();
    int posicao = 0;
    for (const ColunaGrade &c : kColunasGrade) {
        const int logica = cds.indiceCampo(QLatin1String(c.campo));
        if (logica >= 0)
            h->moveSection(h->visualIndex(logica), posicao++);
    }
    for (int i = 0; i < cds.fieldCount(); ++i)
        grade->setColumnHidden(i, false);
    for (const char *c : kColunasOcultas) {
        const int logica = cds.indiceCampo(QLatin1String(c));
        if (logica >= 0)
            grade->setColumnHidden(logica, true);
    }
    AlinhaGrade(grade, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter);
    h->resizeSections(QHeaderView::ResizeToContents);
}

} // namespace

void TfrmRAS_Dados::montaOperacoes()
{
    m_sqlOp.setConexao(DM().sqlCon.nome());
    m_cdsOp.setProvider(&m_sqlOp);
    m_dsOp = new DataSource(&m_cdsOp, this);
    m_dsOp->setSomenteLeitura(true);
    for (const ColunaGrade &c : kColunasGrade)
        m_dsOp->setTitulo(QLatin1String(c.campo), QString::fromUtf8(c.titulo));
    m_dsOp->setFormatador(QStringLiteral("VALOR"), [](const QVariant &v) {
        return v.isNull() ? QString() : formataDinheiro(v);
    });
    for (const char *c : {"DATA_INICIO", "DATA_CONCLUSAO", "DATA_ADITIVO"})
        m_dsOp->setFormatador(QLatin1String(c), [](const QVariant &v) { return textoData(v); });

    QWidget *p = tsOperacoes;
    auto *g = new QGridLayout(p);
    lbRetif_Operacoes = new QLabel(QStringLiteral("RETIFICAÇÃO"), p);
    lbRetif_Operacoes->setObjectName(QStringLiteral("lbRetif_Operacoes"));
    lbRetif_Operacoes->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lbRetif_Operacoes->setVisible(m_retificacao);
    g->addWidget(lbRetif_Operacoes, 0, 3, Qt::AlignRight);

    auto *rotuloGrade = new QLabel(QStringLiteral("Operações Cadastradas Neste RAS:"), p);
    g->addWidget(rotuloGrade, 0, 0, 1, 2);
    grdOperacoes = new QTableView(p);
    grdOperacoes->setObjectName(QStringLiteral("dbgOperacao"));
    auto *verde = new GradeOperacoes(&m_cdsOp, p);
    verde->setSourceModel(m_dsOp);
    grdOperacoes->setModel(verde);
    grdOperacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdOperacoes->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOperacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOperacoes->installEventFilter(this);
    g->addWidget(grdOperacoes, 1, 0, 1, 4);
    auto *legenda = new QLabel(QStringLiteral("Operações em Verde: Aditivos"), p);
    legenda->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    g->addWidget(legenda, 2, 0, 1, 2);

    int l = 3;
    const auto par = [&](const QString &rotulo, QWidget *campo, int coluna) {
        g->addWidget(new QLabel(rotulo, p), l, coluna);
        g->addWidget(campo, l, coluna + 1);
    };
    // A code, its lookup and its description on one line of the grid's full width.
    const auto linhaCodigo =
        [&](const QString &rotulo, QLineEdit *cod, QPushButton *b, QLineEdit *nome) {
            g->addWidget(new QLabel(rotulo, p), l, 0);
            auto *h = new QHBoxLayout;
            cod->setMaximumWidth(120);
            b->setMaximumWidth(30);
            h->addWidget(cod);
            h->addWidget(b);
            h->addWidget(nome, 1);
            g->addLayout(h, l++, 1, 1, 3);
        };
    dbeID_Operacao = caixa(p, "dbeID_Operacao", true);
    dbeID_RAS_Operacao = caixa(p, "dbeID_RAS_Operacao", true);
    par(QStringLiteral("Nº Operação:"), dbeID_Operacao, 0);
    par(QStringLiteral("Referência RAS:"), dbeID_RAS_Operacao, 2);
    ++l;
    dbeID_Servico = caixa(p, "dbeID_Servico");
    dbeID_Servico->setMaxLength(20);
    btnPesquisa_Servico = botao(p, "btnPesquisa_Servico", QStringLiteral("..."));
    edServico = caixa(p, "edServico", true);
    linhaCodigo(QStringLiteral("Cód. Serviço:"), dbeID_Servico, btnPesquisa_Servico, edServico);
    dbeID_NBS = caixa(p, "dbeID_NBS");
    dbeID_NBS->setMaxLength(9);
    btnPesquisa_NBS = botao(p, "btnPesquisa_NBS", QStringLiteral("..."));
    edNBS = caixa(p, "edNBS", true);
    linhaCodigo(QStringLiteral("Código NBS:"), dbeID_NBS, btnPesquisa_NBS, edNBS);
    dbeID_Pais = caixa(p, "dbeID_Pais");
    dbeID_Pais->setMaxLength(3);
    btnPesquisa_Pais = botao(p, "btnPesquisa_Pais", QStringLiteral("..."));
    edPais = caixa(p, "edPais", true);
    linhaCodigo(QStringLiteral("País Destino:"), dbeID_Pais, btnPesquisa_Pais, edPais);
    cbModoPrestacao = new QComboBox(p);
    cbModoPrestacao->setObjectName(QStringLiteral("cbModoPrestacao"));
    par(QStringLiteral("Modo Prestação:"), cbModoPrestacao, 0);
    dbeValor = caixa(p, "dbeValor");
    dbeValor->setAlignment(Qt::AlignRight);
    g->addWidget(lbValor = new QLabel(QStringLiteral("Valor:"), p), l, 2);
    g->addWidget(dbeValor, l, 3);
    ++l;
    dbeData_Inicio = caixa(p, "dbeData_Inicio");
    dbeData_Inicio->setInputMask(QStringLiteral("99/99/9999;_"));
    dbeData_Conclusao = caixa(p, "dbeData_Conclusao");
    dbeData_Conclusao->setInputMask(QStringLiteral("99/99/9999;_"));
    par(QStringLiteral("Data Início:"), dbeData_Inicio, 0);
    par(QStringLiteral("Data Conclusão:"), dbeData_Conclusao, 2);
    ++l;
    dbeCNPJ_Empregador = caixa(p, "dbeCNPJ_Empregador");
    dbeCNPJ_Empregador->setMaxLength(14);
    btnExcluir_Empregador = botao(p, "btnExcluir_Empregador", QStringLiteral("Excluir Empregador"));
    par(QStringLiteral("CNPJ Empregador:"), dbeCNPJ_Empregador, 0);
    g->addWidget(btnExcluir_Empregador, l++, 2);

    auto *botoes = new QHBoxLayout;
    btnFrt_QUILOM = botao(p, "btnFrt_QUILOM", QStringLiteral("Frete QUILOM"));
    btnIncluir_Operacao = botao(p, "btnIncluir_Operacao", QStringLiteral("&Incluir"));
    btnSalvar_Operacao = botao(p, "btnSalvar_Operacao", QStringLiteral("&Salvar"));
    btnExcluir_Operacao = botao(p, "btnExcluir_Operacao", QStringLiteral("&Excluir"));
    // The linked DI/RE numbers belong to a stored operation: the button waits for its save.
    btnProc_Vinc = botao(p, "btnProc_Vinc", QStringLiteral("&Movim. Temp. de Bens"));
    btnProc_Vinc->setToolTip(QStringLiteral("Inserir / Alterar Processos Vinculados"));
    btnProc_Vinc->setEnabled(false);
    botoes->addWidget(btnFrt_QUILOM);
    botoes->addWidget(btnProc_Vinc);
    botoes->addStretch();
    for (QPushButton *b : {btnIncluir_Operacao, btnSalvar_Operacao, btnExcluir_Operacao})
        botoes->addWidget(b);
    g->addLayout(botoes, l++, 0, 1, 4);

    PainelEnquadramento::Config config;
    config.lado = &ladoRAS();
    config.retificacao = m_retificacao;
    config.unidade = kUnidade;
    pnlRAS_Enquadramento = new PainelEnquadramento(config, p);
    pnlRAS_Enquadramento->setEnabled(false);
    g->addWidget(pnlRAS_Enquadramento, l++, 0, 1, 4);
    connect(pnlRAS_Enquadramento, &PainelEnquadramento::sair, this, &QWidget::close);

    for (QLineEdit *e : {dbeID_Servico, dbeID_NBS, dbeID_Pais})
        e->installEventFilter(this);
    connect(dbeID_Servico, &QLineEdit::editingFinished, this, &TfrmRAS_Dados::servicoSaida);
    connect(dbeID_NBS, &QLineEdit::editingFinished, this, &TfrmRAS_Dados::nbsSaida);
    connect(dbeID_Pais, &QLineEdit::editingFinished, this, &TfrmRAS_Dados::paisSaida);
    connect(dbeID_Servico, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper()) { // service codes are kept in capitals
            const int pos = dbeID_Servico->cursorPosition();
            dbeID_Servico->setText(t.toUpper());
            dbeID_Servico->setCursorPosition(pos);
        }
    });
    connect(btnPesquisa_Servico, &QPushButton::clicked, this, &TfrmRAS_Dados::pesquisaServico);
    connect(btnPesquisa_NBS, &QPushButton::clicked, this, &TfrmRAS_Dados::pesquisaNBS);
    connect(btnPesquisa_Pais, &QPushButton::clicked, this, &TfrmRAS_Dados::pesquisaPais);

    // Mode 3 is listed, drawn grey and cannot be chosen on a RAS.
    EncheComboModoPrestacao(cbModoPrestacao);
    if (cbModoPrestacao->count() > kModoPresencaComercial) {
        cbModoPrestacao->setItemData(kModoPresencaComercial, QColor(Qt::gray), Qt::ForegroundRole);
        cbModoPrestacao->setItemData(kModoPresencaComercial, 0, Qt::UserRole - 1); // not selectable
    }
    connect(cbModoPrestacao, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i == kModoPresencaComercial)
            cbModoPrestacao->setCurrentIndex(-1);
    });

    connect(grdOperacoes->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            [this](const QModelIndex &atual) {
                if (!atual.isValid() || m_mostrandoOp)
                    return;
                if (m_cdsOp.estado() == ClientDataSet::Estado::Inserindo)
                    m_cdsOp.cancel();
                m_cdsOp.setLinha(atual.row());
                mostraOperacao();
            });
    connect(btnIncluir_Operacao, &QPushButton::clicked, this, &TfrmRAS_Dados::incluirOperacao);
    connect(btnSalvar_Operacao, &QPushButton::clicked, this, [this] { salvarOperacao(); });
    connect(btnExcluir_Operacao, &QPushButton::clicked, this, &TfrmRAS_Dados::excluirOperacao);
    connect(btnFrt_QUILOM, &QPushButton::clicked, this, &TfrmRAS_Dados::freteQuilom);
    connect(btnProc_Vinc, &QPushButton::clicked, this, [this] {
        const int op = m_cdsOp.valor(QStringLiteral("ID_OPERACAO")).toInt();
        abreProcVinc({&ladoRAS(), referencia(), op, m_retificacao}, this);
    });
    connect(dbeValor, &QLineEdit::editingFinished, this, &TfrmRAS_Dados::confereValor);
    connect(dbeData_Inicio, &QLineEdit::editingFinished, this, &TfrmRAS_Dados::confereDataInicio);
    connect(
        dbeData_Conclusao, &QLineEdit::editingFinished, this, &TfrmRAS_Dados::confereDataConclusao);
    connect(btnExcluir_Empregador, &QPushButton::clicked, this, [this] {
        if (dbeCNPJ_Empregador->text().trimmed().isEmpty() || m_cdsOp.isEmpty())
            return;
        if (m_cdsOp.estado() == ClientDataSet::Estado::Navegando)
            m_cdsOp.edit();
        m_cdsOp.setValor(QStringLiteral("EXCL_EMPREGADOR"), -1);
        dbeCNPJ_Empregador->setEnabled(false);
        btnExcluir_Empregador->setEnabled(false);
    });
}

void TfrmRAS_Dados::Dados_RAS()
{
    const QString ref = referencia();
    m_mostrandoOp = true;
    m_cdsOp.close();
    m_sqlOp.setCommandText(
        QStringLiteral("SELECT * FROM RAS_OPERACAO WHERE ID_RAS = :id ORDER BY ID_OPERACAO"));
    m_sqlOp.setParam(QStringLiteral("id"), ref);
    if (!ref.isEmpty()) {
        m_cdsOp.open();
        ajustaGrade(grdOperacoes, m_cdsOp);
    }
    m_mostrandoOp = false;
    dbeID_RAS_Operacao->setText(ref);
    if (m_cdsOp.ativo() && !m_cdsOp.isEmpty()) {
        m_cdsOp.first();
        mostraOperacao();
    } else {
        limpaOperacao();
    }
    habilitaOperacoes();
}

void TfrmRAS_Dados::habilitaOperacoes()
{
    // Rectification mode adds no operations and deletes none: amendments are added in the
    // amendment editor.
    btnIncluir_Operacao->setEnabled(!m_retificacao);
    const bool temOperacao = m_cdsOp.ativo() && !m_cdsOp.isEmpty();
    btnExcluir_Operacao->setEnabled(!m_retificacao && temOperacao);
    if (!temOperacao)
        btnExcluir_Empregador->setEnabled(false);
}

void TfrmRAS_Dados::limpaOperacao()
{
    for (QLineEdit *e : {dbeID_Operacao,
                         dbeID_Servico,
                         dbeID_NBS,
                         dbeID_Pais,
                         dbeData_Inicio,
                         dbeData_Conclusao,
                         dbeValor,
                         dbeCNPJ_Empregador,
                         edServico,
                         edNBS,
                         edPais})
        e->clear();
    cbModoPrestacao->setCurrentIndex(-1);
    m_servicoLembrado.clear();
    pnlRAS_Enquadramento->setOperacao({}, 0);
    pnlRAS_Enquadramento->setEnabled(false);
    btnProc_Vinc->setEnabled(false);
}

void TfrmRAS_Dados::mostraOperacao()
{
    if (!m_cdsOp.ativo() || m_cdsOp.isEmpty()) {
        limpaOperacao();
        return;
    }
    m_mostrandoOp = true;
    const auto v = [this](const char *c) {
        return m_cdsOp.valor(QLatin1String(c));
    };
    dbeID_Operacao->setText(v("ID_OPERACAO").toString());
    dbeID_Servico->setText(v("ID_SERVICO").toString());
    m_servicoLembrado = v("ID_SERVICO").toString().trimmed();
    dbeID_NBS->setText(v("ID_NBS").toString());
    dbeID_Pais->setText(v("ID_PAIS").toString());
    const int modo = v("MODO_PRESTACAO").toInt();
    cbModoPrestacao->setCurrentIndex(modo >= 1 && modo <= 4 && modo != 3 ? modo - 1 : -1);
    dbeData_Inicio->setText(textoData(v("DATA_INICIO")));
    dbeData_Conclusao->setText(textoData(v("DATA_CONCLUSAO")));
    dbeValor->setText(v("VALOR").isNull() ? QString() : formataDinheiro(v("VALOR")));
    dbeCNPJ_Empregador->setText(v("CNPJ_EMPREGADOR").toString());
    const bool aditivo = v("ADITIVO").toInt() == -1;
    // Amendment rows belong to the amendment editor: shown, never changed here.
    for (QWidget *w : {static_cast<QWidget *>(dbeID_Servico),
                       static_cast<QWidget *>(btnPesquisa_Servico),
                       static_cast<QWidget *>(edServico),
                       static_cast<QWidget *>(btnPesquisa_NBS),
                       static_cast<QWidget *>(edNBS),
                       static_cast<QWidget *>(dbeID_Pais),
                       static_cast<QWidget *>(btnPesquisa_Pais),
                       static_cast<QWidget *>(edPais),
                       static_cast<QWidget *>(cbModoPrestacao),
                       static_cast<QWidget *>(dbeData_Inicio),
                       static_cast<QWidget *>(dbeData_Conclusao),
                       static_cast<QWidget *>(dbeValor),
                       static_cast<QWidget *>(btnFrt_QUILOM),
                       static_cast<QWidget *>(btnSalvar_Operacao)})
        w->setEnabled(!aditivo);
    edServico->setText(descricaoServico(dbeID_Servico->text()));
    edNBS->setText(descricaoDe(DescricaoServico::NBS, dbeID_NBS->text()));
    edPais->setText(descricaoDe(DescricaoServico::Pais, dbeID_Pais->text()));
    // The classifications follow the selected operation; an amendment's are changed in the
    // amendment editor.
    pnlRAS_Enquadramento->setEnabled(true);
    pnlRAS_Enquadramento->setOperacao(referencia(), v("ID_OPERACAO").toInt());
    btnProc_Vinc->setEnabled(true);
    pnlRAS_Enquadramento->setBloqueado(aditivo);
    dbeID_NBS->setEnabled(!aditivo && !m_travaNBS);
    const bool exclEmpregador = v("EXCL_EMPREGADOR").toInt() == -1;
    dbeCNPJ_Empregador->setEnabled(!aditivo && !exclEmpregador);
    btnExcluir_Empregador->setEnabled(m_retificacao && !aditivo && !exclEmpregador);
    grdOperacoes->setStyleSheet(aditivo ? QStringLiteral("selection-background-color: green;")
                                        : QString());
    grdOperacoes->selectRow(m_cdsOp.linha());
    m_mostrandoOp = false;
    // The lock follows the selected operation.
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), kUnidade, [&] {
        m_travaNBS = moedaTravada(banco(), referencia(), v("ID_OPERACAO").toInt());
    });
    dbeID_Moeda->setEnabled(!m_travaNBS);
    btnPesquisa_Moeda->setEnabled(!m_travaNBS);
    dbeID_NBS->setEnabled(!aditivo && !m_travaNBS);
    btnPesquisa_NBS->setEnabled(!aditivo && !m_travaNBS);
}

void TfrmRAS_Dados::incluirOperacao()
{
    const QString ref = referencia();
    if (ref.isEmpty() || m_retificacao || !m_cdsOp.ativo())
        return;
    if (m_cdsOp.estado() != ClientDataSet::Estado::Navegando)
        m_cdsOp.cancel();
    int numero = 0;
    if (!executaComAviso(kGravar, kUnidade, [&] { numero = proximaOperacaoRAS(banco(), ref); }))
        return;
    m_mostrandoOp = true;
    m_cdsOp.append();
    m_cdsOp.setValor(QStringLiteral("ID_RAS"), ref);
    m_cdsOp.setValor(QStringLiteral("ID_OPERACAO"), numero);
    m_mostrandoOp = false;
    limpaOperacao(); // the classifications wait for the first save
    dbeID_Operacao->setText(QString::number(numero));
    for (QWidget *w : {static_cast<QWidget *>(dbeID_Servico),
                       static_cast<QWidget *>(btnPesquisa_Servico),
                       static_cast<QWidget *>(dbeID_NBS),
                       static_cast<QWidget *>(btnPesquisa_NBS),
                       static_cast<QWidget *>(dbeID_Pais),
                       static_cast<QWidget *>(btnPesquisa_Pais),
                       static_cast<QWidget *>(cbModoPrestacao),
                       static_cast<QWidget *>(dbeData_Inicio),
                       static_cast<QWidget *>(dbeData_Conclusao),
                       static_cast<QWidget *>(dbeValor),
                       static_cast<QWidget *>(dbeCNPJ_Empregador),
                       static_cast<QWidget *>(btnSalvar_Operacao)})
        w->setEnabled(true);
    dbeID_Servico->setFocus();
}

bool TfrmRAS_Dados::salvarOperacao()
{
    const QString ref = referencia();
    if (ref.isEmpty() || !m_cdsOp.ativo() || m_cdsOp.isEmpty())
        return false;
    const std::optional<qint64> valor = leValor(dbeValor);
    if (!valor) {
        mensagens().aviso(QStringLiteral("Valor inválido!"));
        dbeValor->setFocus();
        return false;
    }
    const bool editando = m_cdsOp.estado() != ClientDataSet::Estado::Inserindo;
    const int numero = m_cdsOp.valor(QStringLiteral("ID_OPERACAO")).toInt();
    const int linha = m_cdsOp.linha();
    const bool ok = executaComAviso(kGravar, kUnidade, [&] {
        Transacao t(banco());
        if (m_retificacao) {
            Consulta r(banco(),
                       QStringLiteral("UPDATE RAS SET RETIFICACAO = -1, DATA_RETIFICACAO = NULL, "
                                      "ID_LOTE_RETIF = NULL, DH_XML_RETIF = NULL, "
                                      "ARQ_XML_RETIF = NULL WHERE ID_RAS = :id"));
            r.bind(QStringLiteral("id"), ref);
            r.executa();
        }
        if (m_cdsOp.estado() == ClientDataSet::Estado::Navegando)
            m_cdsOp.edit();
        const auto texto = [](const QLineEdit *e) {
            return textoOuNulo(e->text().trimmed());
        };
        m_cdsOp.setValor(QStringLiteral("ID_SERVICO"), texto(dbeID_Servico));
        m_cdsOp.setValor(QStringLiteral("ID_NBS"), texto(dbeID_NBS));
        m_cdsOp.setValor(QStringLiteral("ID_PAIS"), texto(dbeID_Pais));
        m_cdsOp.setValor(QStringLiteral("MODO_PRESTACAO"), cbModoPrestacao->currentIndex() + 1);
        const QDate ini = leData(dbeData_Inicio);
        const QDate fim = leData(dbeData_Conclusao);
        m_cdsOp.setValor(QStringLiteral("DATA_INICIO"), ini.isValid() ? QVariant(ini) : QVariant());
        m_cdsOp.setValor(QStringLiteral("DATA_CONCLUSAO"),
                         fim.isValid() ? QVariant(fim) : QVariant());
        m_cdsOp.setValor(QStringLiteral("VALOR"),
                         dbeValor->text().trimmed().isEmpty()
                             ? QVariant()
                             : QVariant(formataDecimal(*valor, 2)));
        m_cdsOp.setValor(QStringLiteral("CNPJ_EMPREGADOR"), texto(dbeCNPJ_Empregador));
        m_cdsOp.post();
        t.commit();
    });
    if (!ok)
        return false;
    if (editando) {
        std::optional<PagamentoUnico> p;
        executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), kUnidade, [&] {
            p = pagamentoUnico(banco(), ref, numero);
        });
        if (p && mensagens().pergunta(QStringLiteral("Deseja atualizar o RP ") + p->idRp +
                                          QStringLiteral(" referente a esta operação?"),
                                      Mensagens::Resposta::Nao) == Mensagens::Resposta::Sim) {
            bool mudou = false;
            if (executaComAviso(
                    kGravar,
                    kUnidade,
                    [&] { mudou = atualizaPagamentoUnico(banco(), ref, numero, *p, *valor); }) &&
                mudou)
                mensagens().informacao(QStringLiteral("RP ") + p->idRp +
                                       QStringLiteral(" atualizado com êxito!"));
        }
    }
    CalcTotal();
    m_cdsOp.setLinha(linha);
    mostraOperacao();
    habilitaOperacoes();
    GravaLogTabela(QStringLiteral("RAS"),
                   ref,
                   QStringLiteral("Inclusão/Alteração de Operação: ") + QString::number(numero));
    MostraStatus(QStringLiteral("Operação ") + QString::number(numero) +
                 QStringLiteral(" do RAS ") + ref + QStringLiteral(" gravada com êxito!"));
    return true;
}

void TfrmRAS_Dados::excluirOperacao()
{
    const QString ref = referencia();
    const QString numero = dbeID_Operacao->text().trimmed();
    if (ref.isEmpty() || numero.isEmpty() || m_retificacao || !m_cdsOp.ativo())
        return;
    if (mensagens().pergunta(QStringLiteral("Excluir a Operação ") + numero + QStringLiteral("\r") +
                                 QStringLiteral("Confirma Exclusão?"),
                             Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    const bool ok = executaComAviso(kExcluir, kUnidade, [&] {
        if (m_cdsOp.estado() == ClientDataSet::Estado::Inserindo) {
            m_cdsOp.cancel(); // never saved
            return;
        }
        if (m_cdsOp.estado() == ClientDataSet::Estado::Editando)
            m_cdsOp.cancel();
        m_cdsOp.remove();
    });
    if (!ok)
        return;
    // With the last operation gone the totals are stored as 0 and the recomputed paid value.
    CalcTotal();
    if (m_cdsOp.isEmpty()) {
        limpaOperacao();
    } else {
        m_cdsOp.first();
        mostraOperacao();
    }
    habilitaOperacoes();
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                    QStringLiteral("Exclusão de Operação Vinculada ao RAS ") + ref +
                        QStringLiteral(": ") + numero);
    GravaLogTabela(QStringLiteral("RAS"), ref, QStringLiteral("Exclusão de Operação: ") + numero);
    MostraStatus(QStringLiteral("Operação ") + numero + QStringLiteral(" do RAS ") + ref +
                 QStringLiteral(" excluída com êxito!"));
}

void TfrmRAS_Dados::confereValor()
{
    const QString ref = referencia();
    const std::optional<qint64> valor = leValor(dbeValor);
    if (ref.isEmpty() || !valor || !m_cdsOp.ativo())
        return;
    // The stored operations with the one on screen counted at its edited value.
    qint64 total = *valor;
    const int atual = m_cdsOp.valor(QStringLiteral("ID_OPERACAO")).toInt();
    for (int i = 0; i < m_cdsOp.recordCount(); ++i)
        if (m_cdsOp.valorEm(i, m_cdsOp.indiceCampo(QStringLiteral("ID_OPERACAO"))).toInt() != atual)
            total +=
                decimalDoValor(m_cdsOp.valorEm(i, m_cdsOp.indiceCampo(QStringLiteral("VALOR"))), 2)
                    .value_or(0);
    qint64 pago = 0;
    if (!executaComAviso(QStringLiteral("CALCULAR O SALDO DO RAS"), kUnidade, [&] {
            pago = valorPagoRAS(banco(), ref);
        }))
        return;
    dbeVR_Total->setText(formataDinheiro(formataDecimal(total, 2)));
    if (pago > total) {
        mensagens().aviso(
            QStringLiteral("Valor total do RAS não pode ser inferior ao valor pago!"));
        dbeValor->setFocus();
    }
}

void TfrmRAS_Dados::confereDataInicio()
{
    const bool limita = limitaDataPagamento(
        LeIni(QStringLiteral("PRAVENTO.INI"), QStringLiteral("RAS"), QStringLiteral("LIMDTPG")));
    const QString aviso = avisoDataInicio(leData(dbeData_Inicio), QDate::currentDate(), limita);
    if (!aviso.isEmpty()) {
        mensagens().aviso(aviso);
        dbeData_Inicio->setFocus();
    }
}

void TfrmRAS_Dados::confereDataConclusao()
{
    const QString aviso = avisoDataConclusao(leData(dbeData_Inicio), leData(dbeData_Conclusao));
    if (!aviso.isEmpty()) {
        mensagens().aviso(aviso);
        dbeData_Conclusao->setFocus();
    }
}

void TfrmRAS_Dados::freteQuilom()
{
    const QString ref = referencia();
    const QString numero = dbeID_Operacao->text().trimmed();
    if (ref.isEmpty() || numero.isEmpty())
        return;
    FreteDI f;
    QString falta;
    if (!executaComAviso(QStringLiteral("LER O FRETE DO QUILOM"), kUnidade, [&] {
            try {
                f = freteDaOperacao(banco(), ref, numero.toInt(), dbeID_Moeda->text());
            } catch (const ErroBanco &) {
                throw;
            } catch (const Abortar &) {
                throw;
            } catch (const Erro &e) {
                falta = e.texto(); // a missing INI, folder or table: said plainly
            }
        }))
        return;
    if (!falta.isEmpty()) {
        mensagens().aviso(falta);
        return;
    }
    for (const QString &e : std::as_const(f.erros))
        mensagens().erro(e);
    if (f.soma > 0)
        dbeValor->setText(formataDinheiro(formataDecimal(f.soma, 2)));
}

// ---- service template and code lookups -----------------------------------------------------

void TfrmRAS_Dados::nbsSaida()
{
    edNBS->setText(descricaoDe(DescricaoServico::NBS, dbeID_NBS->text()));
}

void TfrmRAS_Dados::paisSaida()
{
    edPais->setText(descricaoDe(DescricaoServico::Pais, dbeID_Pais->text()));
}

void TfrmRAS_Dados::restauraServico()
{
    dbeID_Servico->setText(m_servicoLembrado);
    edServico->setText(descricaoServico(m_servicoLembrado));
}

void TfrmRAS_Dados::servicoSaida()
{
    if (!m_cdsOp.ativo() || m_cdsOp.isEmpty() || !dbeID_Servico->isEnabled())
        return;
    const QString codigo = dbeID_Servico->text().trimmed().toUpper();
    if (codigo.isEmpty() || codigo == m_servicoLembrado) {
        if (codigo.isEmpty())
            edServico->clear();
        else
            restauraServico();
        return;
    }
    std::optional<ModeloServico> modelo;
    if (!executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), kUnidade, [&] {
            modelo = leServico(codigo);
        }))
        return;
    if (!modelo) {
        edServico->setText(QStringLiteral("<Serviço não encontrado>")); // the code stays
        return;
    }
    if (mensagens().pergunta(QStringLiteral("Deseja importar os dados do Servico ") + codigo +
                                 QStringLiteral("\r") + QStringLiteral("para esta Operação?"),
                             Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim) {
        if (m_servicoLembrado.isEmpty()) {
            dbeID_Servico->clear();
            edServico->clear();
        } else {
            restauraServico();
        }
        return;
    }
    const QString moedaRAS = dbeID_Moeda->text().trimmed();
    if (!modelo->moeda.isEmpty() && modelo->moeda != moedaRAS &&
        mensagens().pergunta(
            QStringLiteral("ATENÇÃO!\rMoeda do Serviço ") + codigo + QStringLiteral(" (") +
                modelo->moeda + QStringLiteral(")") + QStringLiteral("\r") +
                QStringLiteral("é diferente da Moeda do RAS ") + referencia() +
                QStringLiteral(" (") + moedaRAS + QStringLiteral(").") + QStringLiteral("\r") +
                QStringLiteral("Deseja importar os dados mesmo assim?"),
            Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim) {
        if (!m_servicoLembrado.isEmpty())
            restauraServico(); // otherwise the typed code stays
        return;
    }
    dbeID_Servico->setText(codigo);
    edServico->setText(modelo->descricao);
    if (dbeID_NBS->isEnabled())
        dbeID_NBS->setText(modelo->nbs);
    dbeID_Pais->setText(modelo->pais);
    cbModoPrestacao->setCurrentIndex(modelo->modo >= 1 && modelo->modo <= 4 ? modelo->modo - 1
                                                                            : -1);
    nbsSaida();
    paisSaida();
    aplicaModeloServico(codigo);
}

void TfrmRAS_Dados::aplicaModeloServico(const QString &codigo)
{
    // The operation first: its classifications change only once it is stored.
    if (!salvarOperacao())
        return;
    const int numero = dbeID_Operacao->text().trimmed().toInt();
    const AlvoEnquadramento alvo{.lado = &ladoRAS(),
                                 .registro = referencia(),
                                 .operacao = numero,
                                 .retificacao = m_retificacao};
    executaComAviso(kGravar, kUnidade, [&] { substituiPeloServico(banco(), alvo, codigo); });
    m_servicoLembrado = codigo;
    pnlRAS_Enquadramento->AtualizaEnquad();
}

void TfrmRAS_Dados::pesquisaServico()
{
    const QString cod =
        pesquisa(QStringLiteral("SERVICO"),
                 QStringLiteral("ID_SERVICO"),
                 {{QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                  {QStringLiteral("Código do Serviço"), QStringLiteral("ID_SERVICO")}},
                 {},
                 QStringLiteral("Servico1"));
    if (cod.isEmpty())
        return;
    dbeID_Servico->setText(cod.toUpper());
    servicoSaida();
    dbeID_NBS->setFocus();
}

void TfrmRAS_Dados::pesquisaNBS()
{
    const QString cod = pesquisa(QStringLiteral("NBS"),
                                 QStringLiteral("ID_NBS"),
                                 {{QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                                  {QStringLiteral("Código da NBS"), QStringLiteral("ID_NBS")}},
                                 {},
                                 QStringLiteral("NBS1"));
    if (cod.isEmpty())
        return;
    dbeID_NBS->setText(cod);
    nbsSaida();
    dbeID_Pais->setFocus();
}

void TfrmRAS_Dados::pesquisaPais()
{
    const QString cod = pesquisa(QStringLiteral("PAIS"),
                                 QStringLiteral("ID_PAIS"),
                                 {{QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                                  {QStringLiteral("Código do País"), QStringLiteral("ID_PAIS")}},
                                 {},
                                 QStringLiteral("Pais1"));
    if (cod.isEmpty())
        return;
    dbeID_Pais->setText(cod);
    paisSaida();
    cbModoPrestacao->setFocus();
}
