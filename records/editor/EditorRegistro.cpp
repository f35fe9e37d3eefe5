/*
 * Edits one record of a side: its header fields on the first tab and its operations on a
 * PaginaOperacoes tab, using the table and key column the LadoLote names. The reference in edID
 * goes through carrega, which reads the row into m_cdsReg, asks decideCarga what to do and shows
 * the row with mostraRegistro. salvar collects the screen through leTela and writes it with
 * gravaRegistro; excluir deletes a record and incluir draws a new reference. m_carregando is
 * raised whenever the code writes into fields itself, so editingFinished, the modified flag and
 * re-entry into carrega ignore those writes. m_modificado decides whether closeEvent asks to save.
 */
#include "records/editor/EditorRegistro.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Chaves.h"
#include "base/funcoes/Logs.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "base/pesquisa/uPesquisaX.h"
#include "batches/nucleo/LoteDigitado.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "records/codigos/CodigosRegistro.h"
#include "records/editor/PaginaOperacoes.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/EditorRegistro_Regras.h"
#include "records/nucleo/GravacaoRegistro.h"
#include "registers/base/FormCadastro.h"
#include "registers/textos/Texto_Memo.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kGravar = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kExcluir = QStringLiteral("EXCLUIR O REGISTRO DA TABELA");

// Reads a column of the dataset's current row as text, giving empty text for a null value.
QString textoDe(ClientDataSet &cds, const QString &coluna)
{
    // A null integer would read "0", and the next save would store that party code.
    const QVariant v = cds.valor(coluna);
    return v.isNull() ? QString() : v.toString();
}

QString textoDe(ClientDataSet &cds, const char *coluna)
{
    return textoDe(cds, QString::fromLatin1(coluna));
}

} // namespace

QSqlDatabase EditorRegistro::banco() const
{
    return bancoConectado();
}

// Object names join the prefix, the side's sigla and the suffix, so each side's widgets get their
// own names.
QString EditorRegistro::nome(const char *prefixo, const char *sufixo) const
{
    return QLatin1String(prefixo) + m_lado.sigla + QLatin1String(sufixo);
}

EditorRegistro::EditorRegistro(const LadoLote &lado,
                               const PerfilEditor &perfil,
                               int modoRetificacao,
                               QWidget *parent)
    : QWidget(parent)
    , m_lado(lado)
    , m_perfil(perfil)
    , m_retificacao(modoRetificacao == 1)
    , m_mantemCaixa(Ajustes::mantemCaixaReferencia())
    , m_cdsReg(QStringLiteral("cds") + lado.sigla)
{
    setObjectName(nome("frm", "_Dados"));
    setWindowTitle(QStringLiteral(" Dados do ") + lado.sigla);
    setAttribute(Qt::WA_DeleteOnClose);
    // The dataset reads through m_sqlReg on the shared connection. reinicia must follow montaTela
    // because it clears widgets that montaTela creates.
    m_sqlReg.setConexao(DM().sqlCon.nome());
    m_cdsReg.setProvider(&m_sqlReg);
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
    lbRetif_Dados->setVisible(m_retificacao);
    reinicia();
    pcDados->setCurrentWidget(tsDados);
}

EditorRegistro::~EditorRegistro()
{
    RestauraPainelStatus();
}

void EditorRegistro::montaTela()
{
    // The data tab is built first and the operations tab after it. conecta runs last because it
    // needs every field of the data tab.
    auto *raiz = new QVBoxLayout(this);
    pcDados = new QTabWidget(this);
    pcDados->setObjectName(nome("pc", "_Dados"));
    raiz->addWidget(pcDados);

    tsDados = new QWidget;
    tsDados->setObjectName(nome("ts", "_Dados"));
    pcDados->addTab(tsDados, m_lado.sigla + QStringLiteral(" - Dados"));

    auto *g = new QGridLayout(tsDados);
    int l = 0;
    montaCabecalho(g, l);
    montaValores(g, l);

    QWidget *p = tsDados;
    auto *botoes = new QHBoxLayout;
    btnIncluir = BotaoTexto(p, nome("btnIncluir_"), QStringLiteral("&Incluir"));
    btnSalvar = BotaoTexto(p, nome("btnSalvar_"), QStringLiteral("&Salvar"));
    btnExcluir = BotaoTexto(p, nome("btnExcluir_"), QStringLiteral("&Excluir"));
    btnSair = BotaoTexto(p, nome("btnSair_"), QStringLiteral("&Sair"));
    botoes->addStretch();
    for (QPushButton *b : {btnIncluir, btnSalvar, btnExcluir, btnSair})
        botoes->addWidget(b);
    g->addLayout(botoes, l++, 0, 1, 4);

    // Tab follows the header fields in screen order, from the reference down to the internal
    // notes.
    setTabOrder(edID, dbeReferencia);
    setTabOrder(dbeReferencia, dbeID_Parte);
    setTabOrder(dbeID_Parte, dbeID_Contraparte);
    setTabOrder(dbeID_Contraparte, dbeID_Moeda);
    setTabOrder(dbeID_Moeda, cbVincEmpresa);
    setTabOrder(cbVincEmpresa, dbeDocumento);
    setTabOrder(dbeDocumento, dbmObservacoes);
    setTabOrder(dbmObservacoes, dbmObs_Interna);

    RecusaCaracteresInvalidos(edID);
    // The dialog filters the reference, the three code fields and both texts. It uses them for
    // Enter handling, upper-casing the reference and the insert-text key.
    for (QWidget *w : {static_cast<QWidget *>(edID),
                       static_cast<QWidget *>(dbeID_Parte),
                       static_cast<QWidget *>(dbeID_Contraparte),
                       static_cast<QWidget *>(dbeID_Moeda),
                       static_cast<QWidget *>(dbmObservacoes),
                       static_cast<QWidget *>(dbmObs_Interna)})
        w->installEventFilter(this);

    montaPaginaOperacoes();
    conecta();
}

// The reference, the parties, the currency, the company link and the document.
void EditorRegistro::montaCabecalho(QGridLayout *g, int &l)
{
    QWidget *p = tsDados;
    const auto rotulo = [&](const QString &t, QWidget *campo) {
        auto *r = new QLabel(t, p);
        r->setBuddy(campo);
        g->addWidget(r, l, 0);
    };
    // Each code row puts the code, its search button and the name box on one grid line spanning
    // columns 1 to 3, with the name box taking the spare width. rotulo does not advance l, so the
    // label shares the row's line.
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

    // The reference accepts at most 20 characters. lbRetif_Dados sits at the right end of its row.
    edID = CaixaTexto(p, nome("edID_"));
    edID->setMaxLength(20);
    btnPesquisa = BotaoPesquisa(p, nome("btnPesquisa_"));
    btnPesquisa->setMaximumWidth(30);
    lbRetif_Dados =
        RotuloDestaque(p, QStringLiteral("lbRetif_Dados"), QStringLiteral("RETIFICAÇÃO"));
    rotulo(QStringLiteral("Referência ") + m_lado.sigla + QLatin1Char(':'), edID);
    {
        auto *h = new QHBoxLayout;
        h->addWidget(edID);
        h->addWidget(btnPesquisa);
        h->addStretch();
        h->addWidget(lbRetif_Dados);
        g->addLayout(h, l++, 1, 1, 3);
    }
    dbeReferencia = CaixaTexto(p, "dbeReferencia");
    dbeReferencia->setMaxLength(30);
    rotulo(QStringLiteral("Ref. Cliente:"), dbeReferencia);
    g->addWidget(dbeReferencia, l++, 1, 1, 3);

    // The party and counterparty rows take their titles and object names from the side's
    // ParteLote, so one lambda builds both. The pointers are passed by reference so the members
    // receive the new widgets.
    const auto linhaParte = [&](const ParteLote &parte,
                                QLineEdit *&codigo,
                                QPushButton *&pesquisa,
                                QLineEdit *&nomeParte) {
        codigo = CaixaTexto(p, QStringLiteral("dbeID_") + parte.titulo);
        pesquisa = BotaoPesquisa(p, QStringLiteral("btnPesquisa_") + parte.titulo);
        nomeParte = CaixaTexto(p, QStringLiteral("ed") + parte.titulo, true);
        linhaCodigo(parte.titulo + QLatin1Char(':'), codigo, pesquisa, nomeParte);
    };
    linhaParte(m_lado.parte, dbeID_Parte, btnPesquisa_Parte, edParte);
    linhaParte(m_lado.contraparte, dbeID_Contraparte, btnPesquisa_Contraparte, edContraparte);
    dbeID_Moeda = CaixaTexto(p, "dbeID_Moeda");
    dbeID_Moeda->setMaxLength(3);
    btnPesquisa_Moeda = BotaoPesquisa(p, "btnPesquisa_Moeda");
    edMoeda = CaixaTexto(p, "edMoeda", true);
    linhaCodigo(QStringLiteral("Moeda:"), dbeID_Moeda, btnPesquisa_Moeda, edMoeda);

    cbVincEmpresa = new QComboBox(p);
    cbVincEmpresa->setObjectName(QStringLiteral("cbVincEmpresa"));
    // The combo's index is the stored VINCULO_EMPRESA value: 0 is the blank item and 1 to 4 are
    // the named links. mostraRegistro and leTela rely on that order.
    cbVincEmpresa->addItems({QString(),
                             QStringLiteral("Filial"),
                             QStringLiteral("Sucursal"),
                             QStringLiteral("Controlada"),
                             QStringLiteral("Outros")});
    rotulo(QStringLiteral("Vínculo Empresa:"), cbVincEmpresa);
    g->addWidget(cbVincEmpresa, l++, 1);

    dbeDocumento = CaixaTexto(p, "dbeDocumento");
    dbeDocumento->setMaxLength(30);
    rotulo(QStringLiteral("Documento:"), dbeDocumento);
    g->addWidget(dbeDocumento, l++, 1);
}

// The registry number and date, the totals and the two texts.
void EditorRegistro::montaValores(QGridLayout *g, int &l)
{
    QWidget *p = tsDados;
    const auto rotulo = [&](const QString &t, QWidget *campo) {
        auto *r = new QLabel(t, p);
        r->setBuddy(campo);
        g->addWidget(r, l, 0);
    };
    dbeNR = CaixaTexto(p, nome("dbeNR_"), true);
    CaixaMascarada(dbeNR, QStringLiteral("99/99999999;_"));
    rotulo(QStringLiteral("Nº Reg. ") + m_lado.sigla + QLatin1Char(':'), dbeNR);
    g->addWidget(dbeNR, l, 1);
    dbeData_Registro = CaixaTexto(p, nome("dbeData_"), true);
    g->addWidget(
        new QLabel(QStringLiteral("Data Registro ") + m_lado.sigla + QLatin1Char(':'), p), l, 2);
    g->addWidget(dbeData_Registro, l++, 3);

    dbeVR_Total = CaixaTexto(p, "dbeVR_Total", true);
    dbeVR_Total->setAlignment(Qt::AlignRight);
    lbVR_Total = new QLabel(QStringLiteral("Valor Total:"), p);
    g->addWidget(lbVR_Total, l, 0);
    g->addWidget(dbeVR_Total, l, 1);
    // The payments box takes its object name from the profile and its label from the side.
    dbeVR_Pagamentos = CaixaTexto(p, m_perfil.nomeValorPagamentos, true);
    dbeVR_Pagamentos->setAlignment(Qt::AlignRight);
    lbVR_Pagamentos = new QLabel(m_lado.tituloValorPagamentos.trimmed() + QLatin1Char(':'), p);
    g->addWidget(lbVR_Pagamentos, l, 2);
    g->addWidget(dbeVR_Pagamentos, l++, 3);

    // Both texts carry the hint for the insert-text key handled in eventFilter. setTabChangesFocus
    // makes Tab leave the text instead of typing a tab.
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
}

void EditorRegistro::montaPaginaOperacoes()
{
    // The page receives the side, the mode and the profile's texts. It also gets callbacks for the
    // database and for the currency typed here, so it reads the current currency when it needs it.
    PaginaOperacoes::Config config;
    config.lado = &m_lado;
    config.retificacao = m_retificacao;
    config.unidade = m_perfil.unidade;
    config.avisoValorPagamentos = m_perfil.avisoValorPagamentos;
    config.empregador = m_perfil.empregador;
    config.banco = [this] {
        return banco();
    };
    config.moedaRegistro = [this] {
        return dbeID_Moeda->text().trimmed();
    };
    tsOperacoes = new PaginaOperacoes(config);
    pcDados->addTab(tsOperacoes, QStringLiteral("Operações"));
    m_botoesOperacao = tsOperacoes->botoes();
    dbeID_Operacao = tsOperacoes->campoOperacao();
    dbeValor = tsOperacoes->campoValor();

    // The page's signals feed back into this window: a change in totals runs CalcTotal, which
    // stores and shows the record's totals; a total being edited is shown with two decimal places;
    // and a currency lock reaches travaMoeda.
    connect(tsOperacoes, &PaginaOperacoes::sair, this, &QWidget::close);
    connect(tsOperacoes, &PaginaOperacoes::totaisAlterados, this, &EditorRegistro::CalcTotal);
    connect(tsOperacoes, &PaginaOperacoes::totalEmEdicao, this, [this](qint64 total) {
        dbeVR_Total->setText(formataDinheiro(formataDecimal(total, 2)));
    });
    connect(tsOperacoes, &PaginaOperacoes::moedaBloqueada, this, &EditorRegistro::travaMoeda);
    connect(tsOperacoes, &PaginaOperacoes::operacaoMostrada, this, [this](bool aditivo) {
        operacaoMostrada(aditivo);
    });
}

void EditorRegistro::conecta()
{
    // Enter in edID is handled in eventFilter, and the field's editingFinished also loads. carrega
    // returns early when the same reference is already loaded, so the two together load only once.
    connect(edID, &QLineEdit::editingFinished, this, [this] {
        if (!m_carregando)
            carrega();
    });
    connect(btnPesquisa, &QPushButton::clicked, this, &EditorRegistro::pesquisaRegistro);
    connect(btnPesquisa_Parte, &QPushButton::clicked, this, [this] { pesquisaParte(false); });
    connect(btnPesquisa_Contraparte, &QPushButton::clicked, this, [this] { pesquisaParte(true); });
    connect(btnPesquisa_Moeda, &QPushButton::clicked, this, &EditorRegistro::pesquisaMoeda);
    connect(btnIncluir, &QPushButton::clicked, this, &EditorRegistro::incluir);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { salvar(); });
    connect(btnExcluir, &QPushButton::clicked, this, &EditorRegistro::excluir);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    connect(dbeID_Parte, &QLineEdit::editingFinished, this, [this] { atualizaParte(); });
    // Leaving the counterparty passes true, so a changed code also resets the company link. Enter
    // passes false after remembering the code, which leaves the link as it was.
    connect(dbeID_Contraparte, &QLineEdit::editingFinished, this, [this] {
        atualizaContraparte(true);
    });
    connect(dbeID_Moeda, &QLineEdit::editingFinished, this, [this] { atualizaMoeda(); });
    // Only the user's edits mark the record modified: textEdited does not fire on setText, and
    // marcaModificado ignores the plain texts' textChanged while m_carregando is up.
    for (QLineEdit *e : {dbeReferencia, dbeID_Parte, dbeID_Contraparte, dbeID_Moeda, dbeDocumento})
        connect(e, &QLineEdit::textEdited, this, &EditorRegistro::marcaModificado);
    for (QPlainTextEdit *m : {dbmObservacoes, dbmObs_Interna})
        connect(m, &QPlainTextEdit::textChanged, this, &EditorRegistro::marcaModificado);
    connect(cbVincEmpresa, &QComboBox::activated, this, &EditorRegistro::marcaModificado);
}

bool EditorRegistro::eventFilter(QObject *objeto, QEvent *evento)
{
    // In the two texts, the insert-text key opens InsereTextoMemo and every other key goes through
    // untouched. Enter in edID or a code field processes that field once and is consumed. FocusIn
    // on the counterparty remembers its code, so atualizaContraparte(true) can tell when it
    // changed.
    if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (objeto == dbmObservacoes || objeto == dbmObs_Interna) {
            if (teclaInsereTexto(k)) {
                InsereTextoMemo(static_cast<QPlainTextEdit *>(objeto));
                return true;
            }
            return false;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter processes the code once and moves to one named field.
            if (objeto == edID) {
                carrega();
            } else if (objeto == dbeID_Parte) {
                atualizaParte();
                dbeID_Contraparte->setFocus();
            } else if (objeto == dbeID_Contraparte) {
                m_contraparteLembrada = dbeID_Contraparte->text().trimmed();
                atualizaContraparte(false);
                dbeID_Moeda->setFocus();
            } else if (objeto == dbeID_Moeda) {
                atualizaMoeda();
                dbeDocumento->setFocus();
            }
            return true;
        }
    } else if (evento->type() == QEvent::FocusIn && objeto == dbeID_Contraparte) {
        m_contraparteLembrada = dbeID_Contraparte->text().trimmed();
    } else if (evento->type() == QEvent::KeyRelease || evento->type() == QEvent::InputMethod) {
        return false;
    }
    // Unless the case is kept, a typed key whose text changes under toUpper is inserted in upper
    // case and consumed: "a" goes in as "A". Digits and keys with no text go through unchanged.
    if (objeto == edID && evento->type() == QEvent::KeyPress && !m_mantemCaixa) {
        auto *k = static_cast<QKeyEvent *>(evento);
        const QString t = k->text();
        if (!t.isEmpty() && t != t.toUpper()) {
            edID->insert(t.toUpper());
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void EditorRegistro::marcaModificado()
{
    // A change counts only while a dataset row is open and the code is not filling fields itself.
    if (!m_carregando && m_cdsReg.ativo())
        m_modificado = true;
}

QString EditorRegistro::referencia() const
{
    // The loaded record's key as stored, or empty when no dataset is open or it has no row.
    // carrega compares the typed reference with this value.
    return m_cdsReg.ativo() && !m_cdsReg.isEmpty() ? m_cdsReg.valor(m_lado.chave).toString()
                                                   : QString();
}

void EditorRegistro::reinicia()
{
    // m_carregando is raised so that clearing the fields neither marks the record modified nor
    // triggers a load from edID.
    m_carregando = true;
    m_cdsReg.close();
    tsOperacoes->reinicia();
    m_refAutomatica = false;
    m_incluindo = false;
    m_modificado = false;
    edID->clear();
    for (QLineEdit *e : {dbeReferencia,
                         dbeID_Parte,
                         edParte,
                         dbeID_Contraparte,
                         edContraparte,
                         dbeID_Moeda,
                         edMoeda,
                         dbeDocumento,
                         dbeNR,
                         dbeVR_Total,
                         dbeVR_Pagamentos,
                         dbeData_Registro})
        e->clear();
    dbmObservacoes->clear();
    dbmObs_Interna->clear();
    cbVincEmpresa->setCurrentIndex(0);
    tsOperacoes->setEnabled(false);
    // BloqueiaCampos receives the names of the reference, its search button, Incluir and Sair,
    // each with the side's sigla filled in for %1.
    BloqueiaCampos(
        this, QStringLiteral("edID_%1;btnPesquisa_%1;btnIncluir_%1;btnSair_%1;").arg(m_lado.sigla));
    m_carregando = false;
    // Rectification mode only changes registered records: no new ones, no deletions, and the
    // registry number stays as the registry gave it.
    if (m_retificacao)
        btnIncluir->setEnabled(false);
}

void EditorRegistro::carrega()
{
    if (m_carregando)
        return;
    // The typed reference is normalized according to the case setting before it is compared with
    // the loaded one.
    const QString ref = referenciaDigitada(edID->text(), m_mantemCaixa);
    if (m_cdsReg.ativo() && ref == referencia())
        return; // leaving the field again changes nothing
    m_carregando = true;
    bool encontrado = false;
    QString nrRas;
    // An empty reference skips the query, so encontrado stays false. A failed read resets the
    // screen.
    const bool ok =
        executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), m_perfil.unidade, [&] {
            m_cdsReg.close();
            // The table and key column come from the side and go into the SQL text; the reference
            // itself is a bound parameter.
            m_sqlReg.setCommandText(QStringLiteral("SELECT * FROM %1 WHERE %2 = :id")
                                        .arg(m_lado.registro, m_lado.chave));
            m_sqlReg.setParam(QStringLiteral("id"), ref);
            if (!ref.isEmpty()) {
                m_cdsReg.open();
                encontrado = !m_cdsReg.isEmpty();
                if (encontrado)
                    nrRas = textoDe(m_cdsReg, m_lado.numero);
            }
        });
    m_carregando = false;
    if (!ok) {
        reinicia();
        return;
    }
    // A reference typed after Incluir is a new record the user already asked for.
    const CargaRegistro c =
        decideCarga(ref, m_retificacao, encontrado, nrRas, m_refAutomatica || m_incluindo);
    // m_incluindo applies only to the first load after Incluir.
    m_incluindo = false;
    const auto recusa = [&] {
        reinicia();
        edID->setFocus();
    };
    // The three refusal cases show avisoCarga's text for the case, clear the screen and return the
    // focus to edID. Reinicia clears the screen without a message.
    switch (c) {
    case CargaRegistro::Reinicia:
        reinicia();
        return;
    case CargaRegistro::NaoEncontrado:
    case CargaRegistro::JaRegistrada:
    case CargaRegistro::AindaNaoRegistrado:
        mensagens().aviso(avisoCarga(m_lado, c, ref));
        recusa();
        return;
    case CargaRegistro::PerguntaInclusao: {
        // The question's window takes the focus from the field: leaving it so asks nothing.
        m_carregando = true;
        const auto resposta = mensagens().pergunta(
            QStringLiteral("Código não encontrado!\rDeseja incluir?"), Mensagens::Resposta::Sim);
        m_carregando = false;
        if (resposta != Mensagens::Resposta::Sim) {
            recusa();
            return;
        }
    }
        [[fallthrough]];
    // Inclui opens a new dataset row with only the key set. Carrega loads the record's operations
    // and enables their page; for a new row the page stays disabled until the row is saved.
    case CargaRegistro::Inclui:
        m_cdsReg.insert();
        m_cdsReg.setValor(m_lado.chave, ref);
        tsOperacoes->reinicia(); // no list of the record shown before
        break;
    case CargaRegistro::Carrega:
        recarregaOperacoes();
        tsOperacoes->setEnabled(true);
        break;
    }
    // In rectification mode, Incluir and Excluir are disabled again after LiberaCampos.
    LiberaCampos(this);
    if (m_retificacao) {
        btnIncluir->setEnabled(false);
        btnExcluir->setEnabled(false);
    }
    // LiberaCampos enabled everything: the operation's own locks apply again, and the load's
    // currency lock (in mostraRegistro) comes last.
    tsOperacoes->reaplicaTravas();
    // edID shows the reference as referenciaDigitada normalized it.
    edID->setText(ref);
    mostraRegistro();
    m_modificado = c != CargaRegistro::Carrega; // a new row is unsaved until "Salvar"
    dbeReferencia->setFocus();
}

void EditorRegistro::mostraRegistro()
{
    // Every header field is filled under m_carregando, and the name boxes and currency lock are
    // refreshed afterwards. A null date leaves the date box empty. A VINCULO_EMPRESA outside 0 to
    // 4 shows the blank item; a stored 2 shows "Sucursal".
    m_carregando = true;
    dbeReferencia->setText(textoDe(m_cdsReg, "REFERENCIA"));
    dbeID_Parte->setText(textoDe(m_cdsReg, m_lado.parte.coluna));
    dbeID_Contraparte->setText(textoDe(m_cdsReg, m_lado.contraparte.coluna));
    dbeID_Moeda->setText(textoDe(m_cdsReg, "ID_MOEDA"));
    dbeDocumento->setText(textoDe(m_cdsReg, "DOCUMENTO"));
    dbeNR->setText(textoDe(m_cdsReg, m_lado.numero));
    const QDate data = m_cdsReg.valor(m_lado.dataRegistro).toDate();
    dbeData_Registro->setText(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy"))
                                             : QString());
    dbeVR_Total->setText(formataDinheiro(m_cdsReg.valor(QStringLiteral("VR_TOTAL"))));
    dbeVR_Pagamentos->setText(formataDinheiro(m_cdsReg.valor(m_lado.valorPagamentos)));
    dbmObservacoes->setPlainText(textoDe(m_cdsReg, "OBSERVACOES"));
    dbmObs_Interna->setPlainText(textoDe(m_cdsReg, "OBS_INTERNA"));
    const int vinculo = m_cdsReg.valor(QStringLiteral("VINCULO_EMPRESA")).toInt();
    cbVincEmpresa->setCurrentIndex(vinculo >= 0 && vinculo <= 4 ? vinculo : 0);
    m_carregando = false;
    atualizaParte();
    // The counterparty is remembered before atualizaContraparte(false), so a load never changes
    // the stored company link.
    m_contraparteLembrada = dbeID_Contraparte->text().trimmed();
    atualizaContraparte(false);
    atualizaMoeda();
    aplicaTravaMoeda();
}

namespace {
QString parteNaoEncontrada(const ParteLote &parte)
{
    return QStringLiteral("<") + parte.titulo + QStringLiteral(" não encontrado>");
}
} // namespace

void EditorRegistro::atualizaParte()
{
    const auto p = leParte(banco(), dbeID_Parte->text());
    // The name box shows the party's name, or a placeholder built from the party's title when the
    // code is not found.
    edParte->setText(p ? p->nome : parteNaoEncontrada(m_lado.parte));
}

void EditorRegistro::atualizaContraparte(bool ajustaVinculo)
{
    // An empty code resets the link to blank, whatever ajustaVinculo says. With ajustaVinculo, a
    // code different from the remembered one takes the counterparty's company type (blank when the
    // party is unknown) and marks the record modified. The code is remembered at the end, so the
    // next call compares against it.
    const QString codigo = dbeID_Contraparte->text().trimmed();
    const auto p = leParte(banco(), codigo);
    edContraparte->setText(p ? p->nome : parteNaoEncontrada(m_lado.contraparte));
    if (codigo.isEmpty()) {
        cbVincEmpresa->setCurrentIndex(0);
    } else if (ajustaVinculo && codigo != m_contraparteLembrada) {
        // A new counterparty brings its own link to the client.
        cbVincEmpresa->setCurrentIndex(p ? p->tipoEmpresa : 0);
        marcaModificado();
    }
    m_contraparteLembrada = codigo;
}

void EditorRegistro::atualizaMoeda()
{
    const auto m = leMoeda(banco(), dbeID_Moeda->text());
    // For an unknown currency only the name box changes; the labels and the page keep the last
    // symbol found.
    if (!m) {
        edMoeda->setText(QStringLiteral("<Moeda não encontrada>"));
        return;
    }
    edMoeda->setText(m->descricao);
    lbVR_Total->setText(QStringLiteral("Valor Total: ") + m->simbolo);
    lbVR_Pagamentos->setText(m_lado.tituloValorPagamentos.trimmed() + QStringLiteral(": ") +
                             m->simbolo);
    tsOperacoes->setSimboloMoeda(m->simbolo);
}

void EditorRegistro::aplicaTravaMoeda()
{
    // Nothing is read when no reference is loaded. A failed read leaves travada false, so the
    // currency stays editable.
    const QString ref = referencia();
    if (ref.isEmpty())
        return;
    bool travada = false;
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), m_perfil.unidade, [&] {
        travada = moedaTravada(banco(), m_lado, ref);
    });
    travaMoeda(travada);
}

void EditorRegistro::travaMoeda(bool travada)
{
    // Called here and by the page's moedaBloqueada signal; it locks the code field and its search
    // button together.
    dbeID_Moeda->setEnabled(!travada);
    btnPesquisa_Moeda->setEnabled(!travada);
}

RegistroDados EditorRegistro::leTela() const
{
    // Only the currency code is trimmed. The totals, registry number and date are never read from
    // the screen.
    RegistroDados d;
    d.id = referencia();
    d.referencia = dbeReferencia->text();
    d.parte = dbeID_Parte->text();
    d.contraparte = dbeID_Contraparte->text();
    d.moeda = dbeID_Moeda->text().trimmed();
    d.documento = dbeDocumento->text();
    d.observacoes = dbmObservacoes->toPlainText();
    d.obsInterna = dbmObs_Interna->toPlainText();
    d.vinculoEmpresa = cbVincEmpresa->currentIndex();
    return d;
}

bool EditorRegistro::salvar()
{
    // An open row is required. The party codes are checked first, and a bad one is shown at its
    // field before anything is written. gravaRegistro receives the screen data, the mode and, for
    // a stored record, the row as loaded.
    if (!m_cdsReg.ativo() || m_cdsReg.isEmpty())
        return false;
    const QString ref = referencia();
    const bool novo = m_cdsReg.estado() == ClientDataSet::Estado::Inserindo;
    const RegistroDados d = leTela();
    // A code that is no whole number would be stored as no party at all.
    for (const auto &[parte, campo] :
         {std::pair{&m_lado.parte, dbeID_Parte}, std::pair{&m_lado.contraparte, dbeID_Contraparte}})
        if (AvisaNoCampo(avisoCodigoParte(*parte, campo->text()), campo))
            return false;
    const bool ok = executaComAviso(kGravar, m_perfil.unidade, [&] {
        // The totals are never written from the screen: an import may have stored newer ones
        // since the load. The save recomputes them from the stored rows.
        std::optional<RegistroDados> lido;
        if (!novo)
            lido = registroDaLinha(m_lado, [this](const QString &c) { return m_cdsReg.valor(c); });
        gravaRegistro(banco(), m_lado, d, lido, m_retificacao);
        if (novo)
            m_cdsReg.cancel(); // the stored row comes back with the refresh
        m_cdsReg.refresh();
        m_cdsReg.locate(m_lado.chave, ref);
    });
    if (!ok)
        return false;
    m_modificado = false;
    m_refAutomatica = false;
    mostraRegistro();
    // Counting this side's LOG rows for the reference decides whether the entry says inclusion or
    // alteration. A failed count is shown and leaves existe false, so an inclusion is logged.
    Consulta log(banco(),
                 QStringLiteral("SELECT COUNT(*) FROM LOG WHERE TIPO_PROC = :t AND ID_PROC = :id"));
    log(QStringLiteral("t"), m_lado.sigla)(QStringLiteral("id"), ref);
    bool existe = false;
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), m_perfil.unidade, [&] {
        existe = log.escalar().toInt() > 0;
    });
    GravaLogTabela(m_lado.sigla,
                   ref,
                   (existe ? QStringLiteral("Alteração de ") : QStringLiteral("Inclusão de ")) +
                       m_lado.sigla);
    MostraStatus(m_lado.sigla + QLatin1Char(' ') + ref + QLatin1Char(' ') + m_perfil.gravado +
                 QStringLiteral(" com êxito!"));
    // The operations are reloaded only when the page holds no list or holds another reference's
    // list. In rectification mode the page keeps whatever enabled state it had.
    if (!tsOperacoes->carregada() || tsOperacoes->referencia() != ref)
        recarregaOperacoes();
    if (!m_retificacao)
        tsOperacoes->setEnabled(true);
    return true;
}

void EditorRegistro::excluir()
{
    const QString ref = referencia();
    // With no reference, or in rectification mode, nothing happens, and the confirmation defaults
    // to No. A row never saved is only cancelled, yet both log entries are still written before
    // the screen is reset.
    if (ref.isEmpty() || m_retificacao)
        return;
    if (mensagens().perguntaComIcone(QStringLiteral("Excluir o ") + m_lado.sigla +
                                         QLatin1Char(' ') + ref + QStringLiteral("\r") +
                                         QStringLiteral("Confirma Exclusão?"),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    const bool ok = executaComAviso(kExcluir, m_perfil.unidade, [&] {
        if (m_cdsReg.estado() == ClientDataSet::Estado::Inserindo) {
            m_cdsReg.cancel(); // never saved: nothing to delete in the database
            return;
        }
        excluiRegistro(banco(), m_lado, ref, excluiDosLotes);
    });
    if (!ok)
        return;
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                    QStringLiteral("Exclusão de ") + m_lado.sigla + QStringLiteral(": ") + ref);
    GravaLogTabela(m_lado.sigla, ref, QStringLiteral("Exclusão de ") + m_lado.sigla);
    MostraStatus(m_lado.sigla + QLatin1Char(' ') + ref + QStringLiteral(" excluído com êxito!"));
    reinicia();
}

void EditorRegistro::incluir()
{
    // Closing the dataset makes carrega's same-reference check fail, so the drawn reference always
    // loads.
    m_cdsReg.close();
    m_modificado = false;
    QString ref;
    if (!executaComAviso(QStringLiteral("GERAR A REFERÊNCIA DO ") + m_lado.sigla,
                         m_perfil.unidade,
                         [&] { ref = novaReferencia(banco(), m_lado, agora().date()); }))
        return;
    // edID is set under m_carregando so its editingFinished does not load. m_refAutomatica lets
    // decideCarga include the drawn reference without asking.
    m_carregando = true;
    edID->setText(ref);
    m_carregando = false;
    m_refAutomatica = !ref.isEmpty();
    // carrega runs before m_incluindo is set below, because both carrega and reinicia clear that
    // flag.
    carrega();
    tsOperacoes->setEnabled(false);
    if (ref.isEmpty()) {
        // No reference drawn: the one the user types next is included without asking.
        m_incluindo = true;
        edID->setFocus();
    }
}

void EditorRegistro::pesquisaRegistro()
{
    CondicaoSql filtro;
    // In rectification mode the lookup lists only records whose registry-number column is filled.
    // No menu item is passed, so this lookup offers no Insert.
    if (m_retificacao)
        filtro.texto = QStringLiteral("%1 IS NOT NULL AND %1 <> ''").arg(m_lado.numero);
    const QString ref = pesquisaComInclusao({.tabela = m_lado.registro,
                                             .campoChave = m_lado.chave,
                                             .opcoes = opcoesPesquisaRegistro(m_lado),
                                             .filtro = filtro});
    if (ref.isEmpty())
        return; // a cancelled lookup leaves the field as it was
    m_carregando = true;
    edID->setText(ref);
    m_carregando = false;
    carrega();
}

void EditorRegistro::pesquisaParte(bool contraparte)
{
    // Choosing a counterparty may reset the company link and moves the focus on to the currency.
    // Choosing a party moves it on to the counterparty.
    if (contraparte)
        preencheDaPesquisa(
            TabelaCodigo::Parte,
            dbeID_Contraparte,
            [this] {
                marcaModificado();
                atualizaContraparte(true);
            },
            dbeID_Moeda);
    else
        preencheDaPesquisa(
            TabelaCodigo::Parte,
            dbeID_Parte,
            [this] {
                marcaModificado();
                atualizaParte();
            },
            dbeID_Contraparte);
}

void EditorRegistro::pesquisaAdquirente()
{
    // Searches the counterparty field when the side's counterparty column is the acquirer's, and
    // the party field otherwise; pesquisaVendedor does the same for the seller.
    pesquisaParte(m_lado.contraparte.coluna == parteAdquirente().coluna);
}

void EditorRegistro::pesquisaVendedor()
{
    pesquisaParte(m_lado.contraparte.coluna == parteVendedor().coluna);
}

void EditorRegistro::pesquisaMoeda()
{
    preencheDaPesquisa(
        TabelaCodigo::Moeda,
        dbeID_Moeda,
        [this] {
            marcaModificado();
            atualizaMoeda();
        },
        dbeDocumento);
}

void EditorRegistro::CalcTotal()
{
    // Nothing happens without a loaded reference. gravaTotais stores the totals and returns them,
    // and both are shown with two decimal places.
    const QString ref = referencia();
    if (ref.isEmpty())
        return;
    TotaisRegistro t;
    if (!executaComAviso(QStringLiteral("CALCULAR O SALDO DO ") + m_lado.sigla,
                         m_perfil.unidade,
                         [&] { t = gravaTotais(banco(), m_lado, ref); }))
        return;
    dbeVR_Total->setText(formataDinheiro(formataDecimal(t.total, 2)));
    dbeVR_Pagamentos->setText(formataDinheiro(formataDecimal(t.pago, 2)));
}

void EditorRegistro::closeEvent(QCloseEvent *evento)
{
    // decideFechamento receives the modified flag, salvar as the save step, and a discard step
    // that closes the dataset and clears the flag.
    decideFechamento(
        evento,
        m_modificado,
        [this] { return salvar(); },
        [this] {
            m_cdsReg.close();
            m_modificado = false;
        });
}

// ---- operations page ------------------------------------------------------------------------

void EditorRegistro::recarregaOperacoes()
{
    // The page loads the operations of the loaded reference, or of none when no row is open.
    tsOperacoes->recarrega(referencia());
}

int EditorRegistro::operacoes() const
{
    // These operation methods forward to the page, which holds the operations' data and their
    // checks.
    return tsOperacoes->operacoes();
}

void EditorRegistro::incluirOperacao()
{
    tsOperacoes->incluir();
}

bool EditorRegistro::salvarOperacao()
{
    return tsOperacoes->salvar();
}

void EditorRegistro::excluirOperacao()
{
    tsOperacoes->excluir();
}

void EditorRegistro::confereValor()
{
    tsOperacoes->confereValor();
}

void EditorRegistro::confereDataInicio()
{
    tsOperacoes->confereDataInicio();
}

void EditorRegistro::confereDataConclusao()
{
    tsOperacoes->confereDataConclusao();
}

void EditorRegistro::servicoSaida()
{
    tsOperacoes->servicoSaida();
}

void EditorRegistro::nbsSaida()
{
    tsOperacoes->nbsSaida();
}

void EditorRegistro::paisSaida()
{
    tsOperacoes->paisSaida();
}

void EditorRegistro::pesquisaServico()
{
    tsOperacoes->pesquisaServico();
}

void EditorRegistro::pesquisaNBS()
{
    tsOperacoes->pesquisaNBS();
}

void EditorRegistro::pesquisaPais()
{
    tsOperacoes->pesquisaPais();
}

#include "moc_EditorRegistro.cpp"
