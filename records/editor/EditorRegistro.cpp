#include "records/editor/EditorRegistro.h"

#include "app/dados/Sessao.h"
#include "app/dados/uDM.h"
#include "app/funcoes/Chaves.h"
#include "app/funcoes/Logs.h"
#include "app/janelas/FechamentoForm.h"
#include "app/janelas/FuncoesForm.h"
#include "app/pesquisa/Pesquisa_Chave.h"
#include "app/pesquisa/Pesquisa_Regras.h"
#include "app/pesquisa/uPesquisaX.h"
#include "db/Transacao.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "records/codigos/CodigosRegistro.h"
#include "records/didre/ProcVinc.h"
#include "records/enquadramento/PainelEnquadramento.h"
#include "records/nucleo/DadosRegistro.h"
#include "records/nucleo/EditorRegistro_Regras.h"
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

const QString kGravar = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kExcluir = QStringLiteral("EXCLUIR O REGISTRO DA TABELA");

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

QVariant textoOuNulo(const QString &t)
{
    return t.trimmed().isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

QSqlDatabase EditorRegistro::banco() const
{
    return bancoConectado();
}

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
    , m_cdsOp(QStringLiteral("cds") + lado.sigla + QStringLiteral("_Operacao"))
{
    setObjectName(nome("frm", "_Dados"));
    setWindowTitle(QStringLiteral(" Dados do ") + lado.sigla);
    setAttribute(Qt::WA_DeleteOnClose);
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
    auto *raiz = new QVBoxLayout(this);
    pcDados = new QTabWidget(this);
    pcDados->setObjectName(nome("pc", "_Dados"));
    raiz->addWidget(pcDados);

    tsDados = new QWidget;
    tsDados->setObjectName(nome("ts", "_Dados"));
    tsOperacoes = new QWidget;
    tsOperacoes->setObjectName(QStringLiteral("tsOperacoes"));
    pcDados->addTab(tsDados, m_lado.sigla + QStringLiteral(" - Dados"));
    pcDados->addTab(tsOperacoes, QStringLiteral("Operações"));

    QWidget *p = tsDados;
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

    edID = CaixaTexto(p, nome("edID_"));
    edID->setMaxLength(20);
    btnPesquisa = BotaoTexto(p, nome("btnPesquisa_"), QStringLiteral("..."));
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

    const auto linhaParte = [&](const ParteLote &parte,
                                QLineEdit *&codigo,
                                QPushButton *&pesquisa,
                                QLineEdit *&nomeParte) {
        codigo = CaixaTexto(p, QStringLiteral("dbeID_") + parte.titulo);
        pesquisa =
            BotaoTexto(p, QStringLiteral("btnPesquisa_") + parte.titulo, QStringLiteral("..."));
        nomeParte = CaixaTexto(p, QStringLiteral("ed") + parte.titulo, true);
        linhaCodigo(parte.titulo + QLatin1Char(':'), codigo, pesquisa, nomeParte);
    };
    linhaParte(m_lado.parte, dbeID_Parte, btnPesquisa_Parte, edParte);
    linhaParte(m_lado.contraparte, dbeID_Contraparte, btnPesquisa_Contraparte, edContraparte);
    dbeID_Moeda = CaixaTexto(p, "dbeID_Moeda");
    dbeID_Moeda->setMaxLength(3);
    btnPesquisa_Moeda = BotaoTexto(p, "btnPesquisa_Moeda", QStringLiteral("..."));
    edMoeda = CaixaTexto(p, "edMoeda", true);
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

    dbeDocumento = CaixaTexto(p, "dbeDocumento");
    dbeDocumento->setMaxLength(30);
    rotulo(QStringLiteral("Documento:"), dbeDocumento);
    g->addWidget(dbeDocumento, l++, 1);

    dbeNR = CaixaTexto(p, nome("dbeNR_"), true);
    dbeNR->setInputMask(QStringLiteral("99/99999999;_"));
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
    dbeVR_Pagamentos = CaixaTexto(p, m_perfil.nomeValorPagamentos, true);
    dbeVR_Pagamentos->setAlignment(Qt::AlignRight);
    lbVR_Pagamentos = new QLabel(m_lado.tituloValorPagamentos.trimmed() + QLatin1Char(':'), p);
    g->addWidget(lbVR_Pagamentos, l, 2);
    g->addWidget(dbeVR_Pagamentos, l++, 3);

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
    btnIncluir = BotaoTexto(p, nome("btnIncluir_"), QStringLiteral("&Incluir"));
    btnSalvar = BotaoTexto(p, nome("btnSalvar_"), QStringLiteral("&Salvar"));
    btnExcluir = BotaoTexto(p, nome("btnExcluir_"), QStringLiteral("&Excluir"));
    btnSair = BotaoTexto(p, nome("btnSair_"), QStringLiteral("&Sair"));
    botoes->addStretch();
    for (QPushButton *b : {btnIncluir, btnSalvar, btnExcluir, btnSair})
        botoes->addWidget(b);
    g->addLayout(botoes, l++, 0, 1, 4);

    setTabOrder(edID, dbeReferencia);
    setTabOrder(dbeReferencia, dbeID_Parte);
    setTabOrder(dbeID_Parte, dbeID_Contraparte);
    setTabOrder(dbeID_Contraparte, dbeID_Moeda);
    setTabOrder(dbeID_Moeda, cbVincEmpresa);
    setTabOrder(cbVincEmpresa, dbeDocumento);
    setTabOrder(dbeDocumento, dbmObservacoes);
    setTabOrder(dbmObservacoes, dbmObs_Interna);

    for (QWidget *w : {static_cast<QWidget *>(edID),
                       static_cast<QWidget *>(dbeID_Parte),
                       static_cast<QWidget *>(dbeID_Contraparte),
                       static_cast<QWidget *>(dbeID_Moeda),
                       static_cast<QWidget *>(dbmObservacoes),
                       static_cast<QWidget *>(dbmObs_Interna)})
        w->installEventFilter(this);

    montaOperacoes();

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
    connect(dbeID_Contraparte, &QLineEdit::editingFinished, this, [this] {
        atualizaContraparte(true);
    });
    connect(dbeID_Moeda, &QLineEdit::editingFinished, this, [this] { atualizaMoeda(); });
    for (QLineEdit *e : {dbeReferencia, dbeID_Parte, dbeID_Contraparte, dbeID_Moeda, dbeDocumento})
        connect(e, &QLineEdit::textEdited, this, &EditorRegistro::marcaModificado);
    for (QPlainTextEdit *m : {dbmObservacoes, dbmObs_Interna})
        connect(m, &QPlainTextEdit::textChanged, this, &EditorRegistro::marcaModificado);
    connect(cbVincEmpresa, &QComboBox::activated, this, &EditorRegistro::marcaModificado);
}

bool EditorRegistro::eventFilter(QObject *objeto, QEvent *evento)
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
            return TeclaDeBotoes(k, btnIncluir_Operacao, btnExcluir_Operacao);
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
    if (!m_carregando && m_cdsReg.ativo())
        m_modificado = true;
}

QString EditorRegistro::referencia() const
{
    return m_cdsReg.ativo() && !m_cdsReg.isEmpty() ? m_cdsReg.valor(m_lado.chave).toString()
                                                   : QString();
}

void EditorRegistro::reinicia()
{
    m_carregando = true;
    m_cdsReg.close();
    m_cdsOp.close();
    limpaOperacao();
    m_refAutomatica = false;
    m_modificado = false;
    m_travaNBS = false;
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
    const QString ref = referenciaDigitada(edID->text(), m_mantemCaixa);
    if (m_cdsReg.ativo() && ref == referencia())
        return; // leaving the field again changes nothing
    m_carregando = true;
    bool encontrado = false;
    QString nrRas;
    const bool ok =
        executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), m_perfil.unidade, [&] {
            m_cdsReg.close();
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
    const CargaRegistro c = decideCarga(ref, m_retificacao, encontrado, nrRas, m_refAutomatica);
    const auto recusa = [&] {
        reinicia();
        edID->setFocus();
    };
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
    case CargaRegistro::PerguntaInclusao:
        if (mensagens().pergunta(QStringLiteral("Código não encontrado!\rDeseja incluir?"),
                                 Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim) {
            recusa();
            return;
        }
        [[fallthrough]];
    case CargaRegistro::Inclui:
        m_cdsReg.insert();
        m_cdsReg.setValor(m_lado.chave, ref);
        break;
    case CargaRegistro::Carrega:
        m_cdsReg.edit();
        recarregaOperacoes();
        tsOperacoes->setEnabled(true);
        break;
    }
    LiberaCampos(this);
    if (m_retificacao) {
        btnIncluir->setEnabled(false);
        btnExcluir->setEnabled(false);
    }
    // LiberaCampos enabled everything: the operation's own locks apply again, and the load's
    // currency lock (in mostraRegistro) comes last.
    if (m_cdsOp.ativo() && !m_cdsOp.isEmpty())
        mostraOperacao();
    habilitaOperacoes();
    edID->setText(ref);
    mostraRegistro();
    m_modificado = c != CargaRegistro::Carrega; // a new row is unsaved until "Salvar"
    dbeReferencia->setFocus();
}

void EditorRegistro::mostraRegistro()
{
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
    edParte->setText(p ? p->nome : parteNaoEncontrada(m_lado.parte));
}

void EditorRegistro::atualizaContraparte(bool ajustaVinculo)
{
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
    if (!m) {
        edMoeda->setText(QStringLiteral("<Moeda não encontrada>"));
        return;
    }
    edMoeda->setText(m->descricao);
    lbVR_Total->setText(QStringLiteral("Valor Total: ") + m->simbolo);
    lbVR_Pagamentos->setText(m_lado.tituloValorPagamentos.trimmed() + QStringLiteral(": ") +
                             m->simbolo);
    lbValor->setText(QStringLiteral("Valor: ") + m->simbolo);
}

void EditorRegistro::aplicaTravaMoeda()
{
    m_travaNBS = false;
    const QString ref = referencia();
    if (ref.isEmpty())
        return;
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), m_perfil.unidade, [&] {
        m_travaNBS = moedaTravada(banco(), m_lado, ref);
    });
    dbeID_Moeda->setEnabled(!m_travaNBS);
    btnPesquisa_Moeda->setEnabled(!m_travaNBS);
}

void EditorRegistro::leTelaNoRegistro()
{
    m_cdsReg.setValor(QStringLiteral("REFERENCIA"), textoOuNulo(dbeReferencia->text()));
    const auto inteiro = [](const QString &t) {
        bool ok = false;
        const int v = t.trimmed().toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    };
    m_cdsReg.setValor(m_lado.parte.coluna, inteiro(dbeID_Parte->text()));
    m_cdsReg.setValor(m_lado.contraparte.coluna, inteiro(dbeID_Contraparte->text()));
    m_cdsReg.setValor(QStringLiteral("ID_MOEDA"), textoOuNulo(dbeID_Moeda->text().trimmed()));
    m_cdsReg.setValor(QStringLiteral("DOCUMENTO"), textoOuNulo(dbeDocumento->text()));
    m_cdsReg.setValor(QStringLiteral("OBSERVACOES"), textoOuNulo(dbmObservacoes->toPlainText()));
    m_cdsReg.setValor(QStringLiteral("OBS_INTERNA"), textoOuNulo(dbmObs_Interna->toPlainText()));
}

bool EditorRegistro::salvar()
{
    if (!m_cdsReg.ativo() || m_cdsReg.isEmpty())
        return false;
    const QString ref = referencia();
    const bool ok = executaComAviso(kGravar, m_perfil.unidade, [&] {
        if (m_cdsReg.estado() == ClientDataSet::Estado::Navegando)
            m_cdsReg.edit();
        leTelaNoRegistro();
        if (m_cdsReg.valor(m_lado.simplificado).toInt() == -1)
            m_cdsReg.setValor(m_lado.simplificado, QVariant());
        m_cdsReg.setValor(QStringLiteral("VINCULO_EMPRESA"), cbVincEmpresa->currentIndex());
        Transacao t(banco());
        // The totals are never written from the screen: an import may have stored newer ones
        // since the load. They are recomputed from the stored rows after the row is saved.
        m_cdsReg.post();
        // The rectification marks go in their own statement, as an operation save writes them:
        // through the row they would be matched against the values read at the load, which an
        // operation or classification saved since then has already changed.
        if (m_retificacao)
            marcaRetificacao(banco(), m_lado, ref);
        gravaTotais(banco(), m_lado, ref);
        t.commit();
        m_cdsReg.refresh();
        m_cdsReg.locate(m_lado.chave, ref);
    });
    if (!ok)
        return false;
    m_modificado = false;
    m_refAutomatica = false;
    m_cdsReg.edit();
    mostraRegistro();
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
    if (!m_cdsOp.ativo())
        recarregaOperacoes();
    if (!m_retificacao)
        tsOperacoes->setEnabled(true);
    return true;
}

void EditorRegistro::excluir()
{
    const QString ref = referencia();
    if (ref.isEmpty() || m_retificacao)
        return;
    if (mensagens().pergunta(QStringLiteral("Excluir o ") + m_lado.sigla + QLatin1Char(' ') + ref +
                                 QStringLiteral("\r") + QStringLiteral("Confirma Exclusão?"),
                             Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    const bool ok = executaComAviso(kExcluir, m_perfil.unidade, [&] {
        if (m_cdsReg.estado() == ClientDataSet::Estado::Inserindo) {
            m_cdsReg.cancel(); // never saved: nothing to delete in the database
            return;
        }
        m_cdsReg.cancel();
        m_cdsReg.remove();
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
    m_cdsReg.close();
    m_modificado = false;
    QString ref;
    if (!executaComAviso(QStringLiteral("GERAR A REFERÊNCIA DO ") + m_lado.sigla,
                         m_perfil.unidade,
                         [&] { ref = novaReferencia(banco(), m_lado, agora().date()); }))
        return;
    m_carregando = true;
    edID->setText(ref);
    m_carregando = false;
    m_refAutomatica = !ref.isEmpty();
    carrega();
    tsOperacoes->setEnabled(false);
    if (ref.isEmpty())
        edID->setFocus();
}

void EditorRegistro::pesquisaRegistro()
{
    CondicaoSql filtro;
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

namespace {

std::optional<qint64> leValor(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return qint64(0);
    return leDecimal(t, 2, SeparadorDecimal::Virgula);
}

const int kModoPresencaComercial = 2; // combo index of mode 3, never on a RAS or an RVS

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
                                       "ID_RVS",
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
                                       "STATUS",
                                       // older columns no page shows
                                       "ID_ADITIVO",
                                       "OP_ADQ_EMPRESA"};

QString descricaoServico(const QString &codigo, const QString &unidade)
{
    if (codigo.trimmed().isEmpty())
        return {};
    std::optional<ServicoModelo> m;
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), unidade, [&] {
        m = leServicoModelo(DM().sqlCon.banco(), codigo);
    });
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

void EditorRegistro::montaOperacoes()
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
        m_dsOp->setFormatador(QLatin1String(c),
                              [](const QVariant &v) { return TextoDaData(v.toDate()); });

    QWidget *p = tsOperacoes;
    auto *g = new QGridLayout(p);
    lbRetif_Operacoes =
        RotuloDestaque(p, QStringLiteral("lbRetif_Operacoes"), QStringLiteral("RETIFICAÇÃO"));
    lbRetif_Operacoes->setVisible(m_retificacao);
    g->addWidget(lbRetif_Operacoes, 0, 3, Qt::AlignRight);

    auto *rotuloGrade = new QLabel(
        QStringLiteral("Operações Cadastradas Neste ") + m_lado.sigla + QLatin1Char(':'), p);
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
    dbeID_Operacao = CaixaTexto(p, "dbeID_Operacao", true);
    dbeID_Registro_Operacao = CaixaTexto(p, nome("dbeID_", "_Operacao"), true);
    par(QStringLiteral("Nº Operação:"), dbeID_Operacao, 0);
    par(QStringLiteral("Referência ") + m_lado.sigla + QLatin1Char(':'),
        dbeID_Registro_Operacao,
        2);
    ++l;
    dbeID_Servico = CaixaTexto(p, "dbeID_Servico");
    dbeID_Servico->setMaxLength(20);
    btnPesquisa_Servico = BotaoTexto(p, "btnPesquisa_Servico", QStringLiteral("..."));
    edServico = CaixaTexto(p, "edServico", true);
    linhaCodigo(QStringLiteral("Cód. Serviço:"), dbeID_Servico, btnPesquisa_Servico, edServico);
    dbeID_NBS = CaixaTexto(p, "dbeID_NBS");
    dbeID_NBS->setMaxLength(9);
    btnPesquisa_NBS = BotaoTexto(p, "btnPesquisa_NBS", QStringLiteral("..."));
    edNBS = CaixaTexto(p, "edNBS", true);
    linhaCodigo(QStringLiteral("Código NBS:"), dbeID_NBS, btnPesquisa_NBS, edNBS);
    dbeID_Pais = CaixaTexto(p, "dbeID_Pais");
    dbeID_Pais->setMaxLength(3);
    btnPesquisa_Pais = BotaoTexto(p, "btnPesquisa_Pais", QStringLiteral("..."));
    edPais = CaixaTexto(p, "edPais", true);
    linhaCodigo(QStringLiteral("País Destino:"), dbeID_Pais, btnPesquisa_Pais, edPais);
    cbModoPrestacao = new QComboBox(p);
    cbModoPrestacao->setObjectName(QStringLiteral("cbModoPrestacao"));
    par(QStringLiteral("Modo Prestação:"), cbModoPrestacao, 0);
    dbeValor = CaixaTexto(p, "dbeValor");
    dbeValor->setAlignment(Qt::AlignRight);
    g->addWidget(lbValor = new QLabel(QStringLiteral("Valor:"), p), l, 2);
    g->addWidget(dbeValor, l, 3);
    ++l;
    dbeData_Inicio = CaixaTexto(p, "dbeData_Inicio");
    dbeData_Inicio->setInputMask(QStringLiteral("99/99/9999;_"));
    dbeData_Conclusao = CaixaTexto(p, "dbeData_Conclusao");
    dbeData_Conclusao->setInputMask(QStringLiteral("99/99/9999;_"));
    par(QStringLiteral("Data Início:"), dbeData_Inicio, 0);
    par(QStringLiteral("Data Conclusão:"), dbeData_Conclusao, 2);
    ++l;
    if (m_perfil.empregador) {
        dbeCNPJ_Empregador = CaixaTexto(p, "dbeCNPJ_Empregador");
        dbeCNPJ_Empregador->setMaxLength(14);
        btnExcluir_Empregador =
            BotaoTexto(p, "btnExcluir_Empregador", QStringLiteral("Excluir Empregador"));
        par(QStringLiteral("CNPJ Empregador:"), dbeCNPJ_Empregador, 0);
        g->addWidget(btnExcluir_Empregador, l++, 2);
    }

    auto *botoes = new QHBoxLayout;
    btnIncluir_Operacao = BotaoTexto(p, "btnIncluir_Operacao", QStringLiteral("&Incluir"));
    btnSalvar_Operacao = BotaoTexto(p, "btnSalvar_Operacao", QStringLiteral("&Salvar"));
    btnExcluir_Operacao = BotaoTexto(p, "btnExcluir_Operacao", QStringLiteral("&Excluir"));
    // The linked DI/RE numbers belong to a stored operation: the button waits for its save.
    btnProc_Vinc = BotaoTexto(p, "btnProc_Vinc", QStringLiteral("&Movim. Temp. de Bens"));
    btnProc_Vinc->setToolTip(QStringLiteral("Inserir / Alterar Processos Vinculados"));
    btnProc_Vinc->setEnabled(false);
    botoes->addWidget(btnProc_Vinc);
    botoes->addStretch();
    btnSair_Operacao = BotaoTexto(p, "btnSair_Operacao", QStringLiteral("Sai&r"));
    for (QPushButton *b :
         {btnIncluir_Operacao, btnSalvar_Operacao, btnExcluir_Operacao, btnSair_Operacao})
        botoes->addWidget(b);
    g->addLayout(botoes, l++, 0, 1, 4);
    m_botoesOperacao = botoes;

    PainelEnquadramento::Config config;
    config.lado = &m_lado;
    config.retificacao = m_retificacao;
    config.unidade = m_perfil.unidade;
    pnlEnquadramento = new PainelEnquadramento(config, p);
    pnlEnquadramento->setEnabled(false);
    g->addWidget(pnlEnquadramento, l++, 0, 1, 4);
    connect(pnlEnquadramento, &PainelEnquadramento::sair, this, &QWidget::close);

    for (QLineEdit *e : {dbeID_Servico, dbeID_NBS, dbeID_Pais})
        e->installEventFilter(this);
    connect(dbeID_Servico, &QLineEdit::editingFinished, this, &EditorRegistro::servicoSaida);
    connect(dbeID_NBS, &QLineEdit::editingFinished, this, &EditorRegistro::nbsSaida);
    connect(dbeID_Pais, &QLineEdit::editingFinished, this, &EditorRegistro::paisSaida);
    MaiusculasAoDigitar(dbeID_Servico); // service codes are kept in capitals
    connect(btnPesquisa_Servico, &QPushButton::clicked, this, &EditorRegistro::pesquisaServico);
    connect(btnPesquisa_NBS, &QPushButton::clicked, this, &EditorRegistro::pesquisaNBS);
    connect(btnPesquisa_Pais, &QPushButton::clicked, this, &EditorRegistro::pesquisaPais);

    // Mode 3 is listed, drawn grey and cannot be chosen on a RAS or an RVS.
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
    connect(btnIncluir_Operacao, &QPushButton::clicked, this, &EditorRegistro::incluirOperacao);
    connect(btnSalvar_Operacao, &QPushButton::clicked, this, [this] { salvarOperacao(); });
    connect(btnSair_Operacao, &QPushButton::clicked, this, &QWidget::close);
    connect(btnExcluir_Operacao, &QPushButton::clicked, this, &EditorRegistro::excluirOperacao);
    connect(btnProc_Vinc, &QPushButton::clicked, this, [this] {
        const int op = m_cdsOp.valor(QStringLiteral("ID_OPERACAO")).toInt();
        abreProcVinc({&m_lado, referencia(), op, m_retificacao}, this);
    });
    connect(dbeValor, &QLineEdit::editingFinished, this, &EditorRegistro::confereValor);
    connect(dbeData_Inicio, &QLineEdit::editingFinished, this, &EditorRegistro::confereDataInicio);
    connect(dbeData_Conclusao,
            &QLineEdit::editingFinished,
            this,
            &EditorRegistro::confereDataConclusao);
    if (btnExcluir_Empregador)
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

void EditorRegistro::recarregaOperacoes()
{
    const QString ref = referencia();
    m_mostrandoOp = true;
    m_cdsOp.close();
    m_sqlOp.setCommandText(QStringLiteral("SELECT * FROM %1 WHERE %2 = :id ORDER BY ID_OPERACAO")
                               .arg(m_lado.operacao, m_lado.chave));
    m_sqlOp.setParam(QStringLiteral("id"), ref);
    if (!ref.isEmpty()) {
        m_cdsOp.open();
        ajustaGrade(grdOperacoes, m_cdsOp);
    }
    m_mostrandoOp = false;
    dbeID_Registro_Operacao->setText(ref);
    if (m_cdsOp.ativo() && !m_cdsOp.isEmpty()) {
        m_cdsOp.first();
        mostraOperacao();
    } else {
        limpaOperacao();
    }
    habilitaOperacoes();
}

void EditorRegistro::habilitaOperacoes()
{
    // Rectification mode adds no operations and deletes none: amendments are added in the
    // amendment editor.
    btnIncluir_Operacao->setEnabled(!m_retificacao);
    const bool temOperacao = m_cdsOp.ativo() && !m_cdsOp.isEmpty();
    btnExcluir_Operacao->setEnabled(!m_retificacao && temOperacao);
    if (!temOperacao && btnExcluir_Empregador)
        btnExcluir_Empregador->setEnabled(false);
}

void EditorRegistro::limpaOperacao()
{
    for (QLineEdit *e : {dbeID_Operacao,
                         dbeID_Servico,
                         dbeID_NBS,
                         dbeID_Pais,
                         dbeData_Inicio,
                         dbeData_Conclusao,
                         dbeValor,
                         edServico,
                         edNBS,
                         edPais})
        e->clear();
    if (dbeCNPJ_Empregador)
        dbeCNPJ_Empregador->clear();
    cbModoPrestacao->setCurrentIndex(-1);
    m_servicoLembrado.clear();
    pnlEnquadramento->setOperacao({}, 0);
    pnlEnquadramento->setEnabled(false);
    btnProc_Vinc->setEnabled(false);
}

void EditorRegistro::mostraOperacao()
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
    dbeData_Inicio->setText(TextoDaData(v("DATA_INICIO").toDate()));
    dbeData_Conclusao->setText(TextoDaData(v("DATA_CONCLUSAO").toDate()));
    dbeValor->setText(v("VALOR").isNull() ? QString() : formataDinheiro(v("VALOR")));
    if (dbeCNPJ_Empregador)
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
                       static_cast<QWidget *>(btnSalvar_Operacao)})
        w->setEnabled(!aditivo);
    operacaoMostrada(aditivo);
    edServico->setText(descricaoServico(dbeID_Servico->text(), m_perfil.unidade));
    edNBS->setText(descricaoNaTela(DescricaoServico::NBS, dbeID_NBS->text(), m_perfil.unidade));
    edPais->setText(descricaoNaTela(DescricaoServico::Pais, dbeID_Pais->text(), m_perfil.unidade));
    // The classifications follow the selected operation; an amendment's are changed in the
    // amendment editor.
    pnlEnquadramento->setEnabled(true);
    pnlEnquadramento->setOperacao(referencia(), v("ID_OPERACAO").toInt());
    btnProc_Vinc->setEnabled(true);
    pnlEnquadramento->setBloqueado(aditivo);
    dbeID_NBS->setEnabled(!aditivo && !m_travaNBS);
    const bool exclEmpregador = v("EXCL_EMPREGADOR").toInt() == -1;
    if (dbeCNPJ_Empregador) {
        dbeCNPJ_Empregador->setEnabled(!aditivo && !exclEmpregador);
        btnExcluir_Empregador->setEnabled(m_retificacao && !aditivo && !exclEmpregador);
    }
    grdOperacoes->setStyleSheet(aditivo ? QStringLiteral("selection-background-color: green;")
                                        : QString());
    grdOperacoes->selectRow(m_cdsOp.linha());
    m_mostrandoOp = false;
    // The lock follows the selected operation.
    executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), m_perfil.unidade, [&] {
        m_travaNBS = moedaTravada(banco(), m_lado, referencia(), v("ID_OPERACAO").toInt());
    });
    dbeID_Moeda->setEnabled(!m_travaNBS);
    btnPesquisa_Moeda->setEnabled(!m_travaNBS);
    dbeID_NBS->setEnabled(!aditivo && !m_travaNBS);
    btnPesquisa_NBS->setEnabled(!aditivo && !m_travaNBS);
}

void EditorRegistro::incluirOperacao()
{
    const QString ref = referencia();
    if (ref.isEmpty() || m_retificacao || !m_cdsOp.ativo())
        return;
    if (m_cdsOp.estado() != ClientDataSet::Estado::Navegando)
        m_cdsOp.cancel();
    int numero = 0;
    if (!executaComAviso(
            kGravar, m_perfil.unidade, [&] { numero = proximaOperacao(banco(), m_lado, ref); }))
        return;
    m_mostrandoOp = true;
    m_cdsOp.append();
    m_cdsOp.setValor(m_lado.chave, ref);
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
                       static_cast<QWidget *>(btnSalvar_Operacao)})
        w->setEnabled(true);
    if (dbeCNPJ_Empregador)
        dbeCNPJ_Empregador->setEnabled(true);
    dbeID_Servico->setFocus();
}

bool EditorRegistro::salvarOperacao()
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
    const bool ok = executaComAviso(kGravar, m_perfil.unidade, [&] {
        Transacao t(banco());
        if (m_retificacao)
            marcaRetificacao(banco(), m_lado, ref);
        if (m_cdsOp.estado() == ClientDataSet::Estado::Navegando)
            m_cdsOp.edit();
        const auto texto = [](const QLineEdit *e) {
            return textoOuNulo(e->text().trimmed());
        };
        m_cdsOp.setValor(QStringLiteral("ID_SERVICO"), texto(dbeID_Servico));
        m_cdsOp.setValor(QStringLiteral("ID_NBS"), texto(dbeID_NBS));
        m_cdsOp.setValor(QStringLiteral("ID_PAIS"), texto(dbeID_Pais));
        m_cdsOp.setValor(QStringLiteral("MODO_PRESTACAO"), cbModoPrestacao->currentIndex() + 1);
        const QDate ini = DataDaCaixa(dbeData_Inicio);
        const QDate fim = DataDaCaixa(dbeData_Conclusao);
        m_cdsOp.setValor(QStringLiteral("DATA_INICIO"), ini.isValid() ? QVariant(ini) : QVariant());
        m_cdsOp.setValor(QStringLiteral("DATA_CONCLUSAO"),
                         fim.isValid() ? QVariant(fim) : QVariant());
        m_cdsOp.setValor(QStringLiteral("VALOR"),
                         dbeValor->text().trimmed().isEmpty()
                             ? QVariant()
                             : QVariant(formataDecimal(*valor, 2)));
        if (dbeCNPJ_Empregador)
            m_cdsOp.setValor(QStringLiteral("CNPJ_EMPREGADOR"), texto(dbeCNPJ_Empregador));
        m_cdsOp.post();
        t.commit();
    });
    if (!ok)
        return false;
    if (editando) {
        std::optional<PagamentoUnico> p;
        executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), m_perfil.unidade, [&] {
            p = pagamentoUnico(banco(), m_lado, ref, numero);
        });
        if (p && mensagens().pergunta(QStringLiteral("Deseja atualizar o ") +
                                          m_lado.siglaPagamento + QLatin1Char(' ') + p->idRp +
                                          QStringLiteral(" referente a esta operação?"),
                                      Mensagens::Resposta::Nao) == Mensagens::Resposta::Sim) {
            bool mudou = false;
            if (executaComAviso(kGravar,
                                m_perfil.unidade,
                                [&] {
                                    mudou = atualizaPagamentoUnico(
                                        banco(), m_lado, ref, numero, *p, *valor);
                                }) &&
                mudou)
                mensagens().informacao(m_lado.siglaPagamento + QLatin1Char(' ') + p->idRp +
                                       QStringLiteral(" atualizado com êxito!"));
        }
    }
    CalcTotal();
    m_cdsOp.setLinha(linha);
    mostraOperacao();
    habilitaOperacoes();
    GravaLogTabela(m_lado.sigla,
                   ref,
                   QStringLiteral("Inclusão/Alteração de Operação: ") + QString::number(numero));
    MostraStatus(QStringLiteral("Operação ") + QString::number(numero) + QStringLiteral(" do ") +
                 m_lado.sigla + QLatin1Char(' ') + ref + QStringLiteral(" gravada com êxito!"));
    return true;
}

void EditorRegistro::excluirOperacao()
{
    const QString ref = referencia();
    const QString numero = dbeID_Operacao->text().trimmed();
    if (ref.isEmpty() || numero.isEmpty() || m_retificacao || !m_cdsOp.ativo())
        return;
    if (mensagens().pergunta(QStringLiteral("Excluir a Operação ") + numero + QStringLiteral("\r") +
                                 QStringLiteral("Confirma Exclusão?"),
                             Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    const bool ok = executaComAviso(kExcluir, m_perfil.unidade, [&] {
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
                    QStringLiteral("Exclusão de Operação Vinculada ao ") + m_lado.sigla +
                        QLatin1Char(' ') + ref + QStringLiteral(": ") + numero);
    GravaLogTabela(m_lado.sigla, ref, QStringLiteral("Exclusão de Operação: ") + numero);
    MostraStatus(QStringLiteral("Operação ") + numero + QStringLiteral(" do ") + m_lado.sigla +
                 QLatin1Char(' ') + ref + QStringLiteral(" excluída com êxito!"));
}

void EditorRegistro::confereValor()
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
    if (!executaComAviso(QStringLiteral("CALCULAR O SALDO DO ") + m_lado.sigla,
                         m_perfil.unidade,
                         [&] { pago = valorPagamentos(banco(), m_lado, ref); }))
        return;
    dbeVR_Total->setText(formataDinheiro(formataDecimal(total, 2)));
    if (pago > total) {
        mensagens().aviso(m_perfil.avisoValorPagamentos);
        dbeValor->setFocus();
    }
}

void EditorRegistro::confereDataInicio()
{
    const bool limita = Ajustes::limitaDataPagamento(m_lado.sigla);
    const QString aviso = avisoDataInicio(DataDaCaixa(dbeData_Inicio), agora().date(), limita);
    AvisaNoCampo(aviso, dbeData_Inicio);
}

void EditorRegistro::confereDataConclusao()
{
    const QString aviso =
        avisoDataConclusao(DataDaCaixa(dbeData_Inicio), DataDaCaixa(dbeData_Conclusao));
    AvisaNoCampo(aviso, dbeData_Conclusao);
}

// ---- service template and code lookups -----------------------------------------------------

void EditorRegistro::nbsSaida()
{
    edNBS->setText(descricaoNaTela(DescricaoServico::NBS, dbeID_NBS->text(), m_perfil.unidade));
}

void EditorRegistro::paisSaida()
{
    edPais->setText(descricaoNaTela(DescricaoServico::Pais, dbeID_Pais->text(), m_perfil.unidade));
}

void EditorRegistro::restauraServico()
{
    dbeID_Servico->setText(m_servicoLembrado);
    edServico->setText(descricaoServico(m_servicoLembrado, m_perfil.unidade));
}

void EditorRegistro::servicoSaida()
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
    std::optional<ServicoModelo> modelo;
    if (!executaComAviso(QStringLiteral("LER O REGISTRO DA TABELA"), m_perfil.unidade, [&] {
            modelo = leServicoModelo(DM().sqlCon.banco(), codigo);
        }))
        return;
    if (!modelo) {
        edServico->setText(QStringLiteral("<Serviço não encontrado>")); // the code stays
        return;
    }
    if (!importaDadosServico(codigo, QStringLiteral("esta Operação"))) {
        if (m_servicoLembrado.isEmpty()) {
            dbeID_Servico->clear();
            edServico->clear();
        } else {
            restauraServico();
        }
        return;
    }
    const QString moedaRegistro = dbeID_Moeda->text().trimmed();
    if (!aceitaMoedaServico(codigo, modelo->moeda, m_lado.sigla, referencia(), moedaRegistro)) {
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

void EditorRegistro::aplicaModeloServico(const QString &codigo)
{
    // The operation first: its classifications change only once it is stored.
    if (!salvarOperacao())
        return;
    const int numero = dbeID_Operacao->text().trimmed().toInt();
    const AlvoEnquadramento alvo{.lado = &m_lado,
                                 .registro = referencia(),
                                 .operacao = numero,
                                 .retificacao = m_retificacao};
    executaComAviso(
        kGravar, m_perfil.unidade, [&] { substituiPeloServico(banco(), alvo, codigo); });
    m_servicoLembrado = codigo;
    pnlEnquadramento->AtualizaEnquad();
}

void EditorRegistro::pesquisaServico()
{
    preencheDaPesquisa(
        TabelaCodigo::Servico, dbeID_Servico, [this] { servicoSaida(); }, dbeID_NBS);
}

void EditorRegistro::pesquisaNBS()
{
    preencheDaPesquisa(
        TabelaCodigo::NBS, dbeID_NBS, [this] { nbsSaida(); }, dbeID_Pais);
}

void EditorRegistro::pesquisaPais()
{
    preencheDaPesquisa(
        TabelaCodigo::Pais, dbeID_Pais, [this] { paisSaida(); }, cbModoPrestacao);
}
