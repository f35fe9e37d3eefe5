/*
 * Loads a record by the reference typed, copies its amendment operations into a list held by the
 * form, lets the user type each amendment's number and date, saves them, and sends the current
 * amendment to the portal. carrega fills m_registro, the list and m_carregados. Each move in the
 * list runs aposMover, which sets the operation box and through it ChecaOperacao, which reads the
 * detail boxes from the database. salvar writes through gravaAditivosDigitados, checked against
 * what m_carregados held; registrar sends through m_envio and then locks the form. m_carregando
 * marks a load, so list moves and the reference box do not react to it.
 */
#include "followup/registro/FormRegistroAditivo.h"

#include "followup/registro/ListaDigitada.h"
#include "followup/registro/PartesRegistro.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "batches/nucleo/RegistroManual.h" // gravaAditivosDigitados
#include "db/dataset/ExecutaSql.h"
#include "platform/Ajustes.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Mensagens.h"
#include "portal/Lancador.h"
#include "records/nucleo/EstadoRegistro.h"
#include "records/nucleo/Eventos_Regras.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Action labels given to executaComAviso, with the side's unit text, for each database write and
// read.
const QString kGravar = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kLer = QStringLiteral("LER O REGISTRO DA TABELA");
// The two columns the user types; salvar compares both against the values they held when loaded.
const QString kNumero = QStringLiteral("NR_ADITIVO");
const QString kData = QStringLiteral("DATA_ADITIVO");
const QColor kVerde(0x00, 0x80, 0x00); // clGreen

// True only for a non-null value equal to -1; null, 0 or any other number gives false.
bool ehAditivo(const QVariant &v)
{
    return !v.isNull() && v.toInt() == -1;
}

// The default sender kept in m_envio: lado.venda picks the RVS or the RAS request, which
// LancadorPortal::Lanca receives, and its result is returned.
bool enviaAditivoPeloLancador(const LadoLote &lado, const ChamadaAditivoPortal &c)
{
    const auto pedido =
        lado.venda ? &PedidosPortal::EnviarAditivoRVS : &PedidosPortal::EnviarAditivoRAS;
    return LancadorPortal::Lanca(
        pedido(c.nTipoAcao, c.sURL, c.sParte, c.sID, c.sNr, c.sID_Operacao, c.lMsg));
}

} // namespace

FormRegistroAditivo::FormRegistroAditivo(const LadoLote &lado, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_lado(lado)
    , m_textos(textosRegistroAditivo(lado))
    , m_envio(&enviaAditivoPeloLancador)
    , m_sqlLeitura(bancoConectado().connectionName())
{
    // Closing deletes the form; the destructor then clears the list's events before anything else
    // goes.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frm") + lado.sigla + QStringLiteral("_Aditivo_Registro"));
    // "&Registrar" follows this form's own list, not the data module's operations.
    setProperty("registrarProprio", true);
    setWindowTitle(m_textos.titulo);
    // The reading dataset works through m_sqlLeitura, which was built on the connected database's
    // connection name.
    m_leitura.setProvider(&m_sqlLeitura);
    // No row comes into the list nor leaves it but by a load.
    protegeLista(m_cdsOperacao, m_carregando, [this] { aposMover(); });
    // The widgets must exist before styling and the case filter reach them, and trava runs last so
    // the form opens in the showing state.
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
    if (!Ajustes::mantemCaixaReferencia())
        MaiusculasAoDigitar(edID);
    trava();
}

FormRegistroAditivo::~FormRegistroAditivo()
{
    // Clearing the list's events first keeps the handler set by protegeLista from calling
    // aposMover on a form being destroyed.
    m_cdsOperacao.eventos() = {};
    // Puts back the status panel that salvar may have changed through MostraStatus.
    RestauraPainelStatus();
}

// Builds three bands: the record panel from painelRegistro, a grid of boxes showing the selected
// operation, and the typed list with its buttons; the signals are wired at the end.
void FormRegistroAditivo::montaTela()
{
    const QString s = m_lado.sigla;
    auto *raiz = new QVBoxLayout(this);

    // The record.
    const PainelRegistro painel =
        painelRegistro(this,
                       s,
                       QStringLiteral("Referência ") + s + QLatin1Char(':'),
                       QStringLiteral("Ref. Cliente:"));
    edID = painel.edID;
    // The filter lets Enter in the reference box load it at once (see eventFilter).
    edID->installEventFilter(this);
    btnPesquisa = painel.btnPesquisa;
    dbeReferencia = painel.dbeReferencia;
    lbVR_Total = painel.lbVR_Total;
    dbeVR_Total = painel.dbeVR_Total;
    raiz->addWidget(painel.pnlRegistro);

    // The selected amendment.
    auto *pnlOperacao = new QWidget(this);
    pnlOperacao->setObjectName(QStringLiteral("pnlOperacao"));
    auto *g = new QGridLayout(pnlOperacao);
    g->setContentsMargins(0, 0, 0, 0);
    QWidget *p = pnlOperacao;
    // par puts a label, as buddy of the field, in column col and the field in col + 1 spanning
    // largura columns; e.g. par(1, 0, ..., edServico, 5) fills columns 1 to 5 of row 1.
    const auto par = [&](int linha, int col, const QString &rotulo, QWidget *campo, int largura) {
        auto *r = new QLabel(rotulo, p);
        r->setBuddy(campo);
        g->addWidget(r, linha, col);
        g->addWidget(campo, linha, col + 1, 1, largura);
    };
    dbeID_Operacao = caixaExibicao(p, QStringLiteral("dbeID_Operacao"));
    dbeID_Operacao->setToolTip(QStringLiteral("Operação Selecionada"));
    dbeID_Operacao->setMaximumWidth(80);
    cbModoPrestacao = new QComboBox(p);
    cbModoPrestacao->setObjectName(QStringLiteral("cbModoPrestacao"));
    cbModoPrestacao->setFocusPolicy(Qt::NoFocus);
    EncheComboModoPrestacao(cbModoPrestacao);
    // No mode is shown until ChecaOperacao sets the index from MODO_PRESTACAO.
    cbModoPrestacao->setCurrentIndex(-1);
    edServico = caixaExibicao(p, QStringLiteral("edServico"));
    edNBS = caixaExibicao(p, QStringLiteral("edNBS"));
    edPais = caixaExibicao(p, QStringLiteral("edPais"));
    dtDataInicio = caixaExibicao(p, QStringLiteral("dtDataInicio"));
    dtDataConclusao = caixaExibicao(p, QStringLiteral("dtDataConclusao"));
    dbeValor = caixaExibicao(p, QStringLiteral("dbeValor"));
    dbeValor->setAlignment(Qt::AlignRight);
    // The two dates and the value are made wide enough for the text "000.000.000,00" plus 12
    // pixels.
    for (QLineEdit *e : {dtDataInicio, dtDataConclusao, dbeValor})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) +
                           12);
    par(0, 0, QStringLiteral("Operação:"), dbeID_Operacao, 1);
    par(0, 2, QStringLiteral("Modo Prestação:"), cbModoPrestacao, 3);
    par(1, 0, QStringLiteral("Serviço:"), edServico, 5);
    par(2, 0, QStringLiteral("Código NBS:"), edNBS, 5);
    par(3, 0, QStringLiteral("País:"), edPais, 5);
    par(4, 0, QStringLiteral("Data Início:"), dtDataInicio, 1);
    par(4, 2, QStringLiteral("Data Conclusão:"), dtDataConclusao, 1);
    // The value label is a member because each load appends the record's currency symbol to it.
    lbValor = new QLabel(QStringLiteral("Valor:"), p);
    lbValor->setObjectName(QStringLiteral("lbValor"));
    lbValor->setBuddy(dbeValor);
    g->addWidget(lbValor, 4, 4);
    g->addWidget(dbeValor, 4, 5);
    g->setColumnStretch(5, 1);
    raiz->addWidget(pnlOperacao);

    // The list.
    auto *rotuloLista = new QLabel(m_textos.rotuloLista, this);
    rotuloLista->setObjectName(QStringLiteral("lbOperacao"));
    raiz->addWidget(rotuloLista);
    dbgOperacao = tabelaDigitada(
        this, QStringLiteral("dbgOperacao"), QStringLiteral("Selecione a Operação Desejada"), 140);
    RegrasListaDigitada regras;
    regras.editavel = colunaEditavelAditivo;
    regras.ehNumero = [](const QString &campo) {
        // Only NR_ADITIVO is treated as a number column.
        return campo == kNumero;
    };
    regras.numero = numeroDigitadoAditivo;
    // The ADITIVO column decides the row colour: rows for which ehAditivo holds show in green.
    regras.colunaDestaque = QStringLiteral("ADITIVO");
    regras.destacada = ehAditivo;
    regras.corDestaque = kVerde;
    // Every edit through the model sets m_modificado, which closeEvent hands on so the save can be
    // offered.
    m_dsOperacao = new ModeloListaDigitada(
        regras, &m_cdsOperacao, [this] { m_modificado = true; }, this);
    dbgOperacao->setModel(m_dsOperacao);
    dbgOperacao->installEventFilter(this);
    AlinhaGrade(dbgOperacao, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter);
    raiz->addWidget(dbgOperacao, 1);
    auto *legenda = new QLabel(QStringLiteral("Operações em Verde: Aditivos"), this);
    legenda->setObjectName(QStringLiteral("lbLegenda"));
    legenda->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    raiz->addWidget(legenda);

    btnRegistrar = BotaoTexto(this, QStringLiteral("btnRegistrar"), QStringLiteral("&Registrar"));
    btnRegistrar->setToolTip(m_textos.dicaRegistrar);
    const BotoesRegistro botoes = botoesRegistro(this, btnRegistrar, QStringLiteral("Sai&r"));
    btnSalvar = botoes.btnSalvar;
    btnSair = botoes.btnSair;
    raiz->addLayout(botoes.linha);

    setTabOrder(edID, btnPesquisa);
    setTabOrder(btnPesquisa, dbgOperacao);
    setTabOrder(dbgOperacao, btnRegistrar);
    setTabOrder(btnRegistrar, btnSalvar);
    setTabOrder(btnSalvar, btnSair);

    // Leaving the reference box loads it, but not while a load is running, so a load never starts
    // another.
    connect(edID, &QLineEdit::editingFinished, this, [this] {
        if (!m_carregando)
            carrega();
    });
    connect(btnPesquisa, &QPushButton::clicked, this, &FormRegistroAditivo::pesquisaRegistro);
    // Any change of the operation text, typed or set by aposMover, runs ChecaOperacao.
    connect(dbeID_Operacao, &QLineEdit::textChanged, this, &FormRegistroAditivo::ChecaOperacao);
    connect(dbgOperacao->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            [this](const QModelIndex &atual) {
                // The list moves only when the grid's row differs from it, which avoids a needless
                // move and a second run of aposMover.
                if (atual.isValid() && atual.row() != m_cdsOperacao.linha())
                    m_cdsOperacao.setLinha(atual.row());
            });
    connect(dbgOperacao, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // Only a cell that is not editable jumps on double-click, to the column colunaAposEnter
        // gives, and opens its editor there.
        if (i.isValid() && !(m_dsOperacao->flags(i) & Qt::ItemIsEditable))
            vaiParaNumero(true);
    });
    connect(btnRegistrar, &QPushButton::clicked, this, &FormRegistroAditivo::registrar);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { salvar(); });
    // "Sai&r" goes through close, so closeEvent can still offer the save.
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    resize(820, 560);
}

// The showing state: only the reference, its lookup and "Sai&r" are usable.
void FormRegistroAditivo::trava()
{
    // m_pronto is false while BloqueiaCampos runs, so ChecaOperacao ignores any text change the
    // locking causes.
    m_pronto = false;
    BloqueiaCampos(this, m_textos.travamento);
    m_pronto = true;
}

void FormRegistroAditivo::limpaDetalhes()
{
    cbModoPrestacao->setCurrentIndex(-1);
    edServico->clear();
    edNBS->clear();
    edPais->clear();
}

int FormRegistroAditivo::coluna(const QString &nome) const
{
    // The index of a list field by name; callers treat a negative index as a column the list
    // lacks.
    return m_cdsOperacao.indiceCampo(nome);
}

// An empty reference clears the record, the boxes and the list; an unknown one shows an error and
// keeps the previous record and list; a found one fills the record boxes and copies its amendments
// into the list.
void FormRegistroAditivo::carrega()
{
    QString ref = edID->text().trimmed();
    if (ref.isEmpty()) {
        m_registro.reset();
        // The flag around close keeps the list's moves from reaching aposMover.
        m_carregando = true;
        m_cdsOperacao.close();
        m_carregando = false;
        m_modificado = false;
        dbeReferencia->clear();
        dbeVR_Total->clear();
        {
            // Signals are blocked so clearing the operation box does not run ChecaOperacao.
            const QSignalBlocker b(dbeID_Operacao);
            dbeID_Operacao->clear();
        }
        for (QLineEdit *e : {dtDataInicio, dtDataConclusao, dbeValor})
            e->clear();
        limpaDetalhes();
        return;
    }
    std::optional<RegistroParaAditivo> r;
    // A failed read returns with the form unchanged.
    if (!executaComAviso(kLer, m_textos.unidade, [&] {
            r = leRegistroParaAditivo(bancoConectado(), m_lado, ref);
        }))
        return;
    if (!r) {
        // The list keeps what it held.
        mensagens().erro(erroRegistroNaoCadastrado(m_lado, ref));
        edID->setFocus();
        return;
    }
    // m_registro is set before the list is filled, since ChecaOperacao, registrar and salvar do
    // nothing without it.
    m_registro = r;
    dbeReferencia->setText(r->referencia);
    dbeVR_Total->setText(r->total);
    lbVR_Total->setText(QStringLiteral("Valor Total: ") + r->simbolo);
    lbValor->setText(QStringLiteral("Valor: ") + r->simbolo);

    // The amendments, copied into the form's own list: nothing typed reaches the database
    // before "&Salvar".
    const bool lido = leRegistrosDaLista(
        m_leitura,
        m_sqlLeitura,
        QStringLiteral("SELECT * FROM %1 WHERE %2 = :ref AND ADITIVO = -1 ORDER BY ID_OPERACAO")
            .arg(m_lado.operacao, m_lado.chave),
        r->chave,
        m_textos.unidade);
    // The copy runs under m_carregando so arriving rows do not each run aposMover; it is called
    // once further down instead.
    m_carregando = true;
    copiaParaLista(m_leitura, m_sqlLeitura, lido, m_cdsOperacao);
    m_carregando = false;
    // What each amendment held when loaded: the save writes a row only while it still does.
    m_carregados.clear();
    // m_carregados maps ID_OPERACAO to the trimmed number and the date; e.g. operation 12 loaded
    // with " 3 " and a null date is kept as ("3", null date).
    for (int l = 0; l < m_cdsOperacao.recordCount(); ++l)
        m_carregados.insert(m_cdsOperacao.valorEm(l, coluna(QStringLiteral("ID_OPERACAO"))).toInt(),
                            {m_cdsOperacao.valorEm(l, coluna(kNumero)).toString().trimmed(),
                             m_cdsOperacao.valorEm(l, coluna(kData)).toDate()});
    m_modificado = false;
    apresentaLista();

    // With no amendment the grid is disabled and the function returns before "&Salvar" is enabled.
    if (m_cdsOperacao.isEmpty()) {
        dbgOperacao->setEnabled(false);
        return;
    }
    dbgOperacao->setEnabled(true);
    btnSalvar->setEnabled(true);
    m_cdsOperacao.first();
    // Called directly so the boxes follow the first row even when the move to it gives no event.
    aposMover();
    dbgOperacao->setFocus();
}

void FormRegistroAditivo::apresentaLista()
{
    // Each column gets its title and visibility from the side's rules before the formats, masks
    // and widths are set.
    const QStringList ocultas = colunasOcultasAditivo(m_lado);
    for (int c = 0; c < m_cdsOperacao.fieldCount(); ++c) {
        const QString nome = m_cdsOperacao.definicao(c).nome;
        m_dsOperacao->setTitulo(nome, tituloColunaAditivo(nome));
        dbgOperacao->setColumnHidden(c, ocultas.contains(nome));
    }
    m_dsOperacao->setFormatador(QStringLiteral("VALOR"), [](const QVariant &v) {
        // VALOR shows as money with two decimals; a null value, or one decimalDoValor cannot read,
        // shows blank.
        const auto d = v.isNull() ? std::nullopt : decimalDoValor(v, 2);
        return d ? formataDinheiro(formataDecimal(*d, 2)) : QString();
    });
    m_dsOperacao->setFormatador(QStringLiteral("ID_NBS"), [](const QVariant &v) {
        return aplicaMascara(QStringLiteral("9\\.9999\\.99\\.99;0"), v.toString().trimmed());
    });
    // The number is typed through the "999;_" mask and the date through "99/99/9999;_"; each
    // delegate is owned by the grid.
    if (const int n = coluna(kNumero); n >= 0)
        dbgOperacao->setItemDelegateForColumn(
            n, new DelegadoMascara(QStringLiteral("999;_"), dbgOperacao));
    if (const int d = coluna(kData); d >= 0)
        dbgOperacao->setItemDelegateForColumn(
            d, new DelegadoMascara(QStringLiteral("99/99/9999;_"), dbgOperacao));
    dbgOperacao->resizeColumnsToContents();
    // Widths in characters as the list gives them.
    const int car = dbgOperacao->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const auto &[nome, largura] : {std::pair{QStringLiteral("ID_NBS"), 13},
                                        std::pair{QStringLiteral("ID_PAIS"), 5},
                                        std::pair{QStringLiteral("DATA_INICIO"), 13}})
        if (const int c = coluna(nome); c >= 0)
            dbgOperacao->setColumnWidth(c,
                                        std::max(dbgOperacao->columnWidth(c), largura * car + 8));
}

// After every move of the list: the operation box follows (and with it the details), and
// "&Registrar" opens on an amendment that has no number yet.
void FormRegistroAditivo::aposMover()
{
    // Nothing follows during a load, on a closed list or on an empty one.
    if (m_carregando || !m_cdsOperacao.ativo() || m_cdsOperacao.isEmpty())
        return;
    const int l = m_cdsOperacao.linha();
    // The grid's current cell moves to the list row, keeping its column, or column 0 when no cell
    // is current (column -1).
    if (dbgOperacao->currentIndex().row() != l)
        dbgOperacao->setCurrentIndex(
            m_dsOperacao->index(l, std::max(0, dbgOperacao->currentIndex().column())));
    const QString op = m_cdsOperacao.valor(QStringLiteral("ID_OPERACAO")).toString().trimmed();
    // The text is set only when it differs, so an unchanged operation does not check it again.
    if (dbeID_Operacao->text() != op)
        dbeID_Operacao->setText(op); // runs ChecaOperacao
    dtDataInicio->setText(TextoDaData(m_cdsOperacao.valor(QStringLiteral("DATA_INICIO")).toDate()));
    dtDataConclusao->setText(
        TextoDaData(m_cdsOperacao.valor(QStringLiteral("DATA_CONCLUSAO")).toDate()));
    const QVariant valor = m_cdsOperacao.valor(QStringLiteral("VALOR"));
    const auto v = valor.isNull() ? std::nullopt : decimalDoValor(valor, 2);
    dbeValor->setText(v ? formataDinheiro(formataDecimal(*v, 2)) : QString());
    // registrarHabilitado decides from the row's ADITIVO flag and its typed number.
    btnRegistrar->setEnabled(registrarHabilitado(m_cdsOperacao.valor(QStringLiteral("ADITIVO")),
                                                 m_cdsOperacao.valor(kNumero)));
    update();
}

// Finds the list row whose key matches the reference typed and whose ID_OPERACAO matches the
// operation box, both trimmed and compared without case, moves the list there and reads the
// service, NBS, country and mode for it; an operation not in the list shows an error and changes
// nothing.
void FormRegistroAditivo::ChecaOperacao()
{
    // Its own moves must not run it again.
    if (m_checando)
        return;
    const QString op = dbeID_Operacao->text().trimmed();
    // Skipped on an empty box, during a load or a lock, with no record loaded or with the list
    // closed.
    if (op.isEmpty() || m_carregando || !m_pronto || !m_registro || !m_cdsOperacao.ativo())
        return;
    // m_checando stops setLinha below from re-entering this through aposMover, which sets the
    // operation text.
    m_checando = true;
    const QString ref = edID->text().trimmed();
    int achada = -1;
    const int cChave = coluna(m_lado.chave);
    const int cOp = coluna(QStringLiteral("ID_OPERACAO"));
    // The loop stops at the first match; achada stays -1 when none is found.
    for (int l = 0; l < m_cdsOperacao.recordCount() && achada < 0; ++l)
        if (m_cdsOperacao.valorEm(l, cChave).toString().trimmed().compare(
                ref, Qt::CaseInsensitive) == 0 &&
            m_cdsOperacao.valorEm(l, cOp).toString().trimmed().compare(op, Qt::CaseInsensitive) ==
                0)
            achada = l;
    if (achada < 0) {
        mensagens().erro(erroOperacaoForaDoRegistro(m_lado, op, ref));
        m_checando = false;
        return;
    }
    if (achada != m_cdsOperacao.linha())
        m_cdsOperacao.setLinha(achada);
    // A detail box changes only when the read succeeds and gives a text; otherwise it keeps what
    // it showed.
    const auto detalhe = [&](QLineEdit *caixa, TabelaDetalhe t, const QString &campo) {
        std::optional<QString> texto;
        executaComAviso(kLer, m_textos.unidade, [&] {
            texto = textoDetalhe(bancoConectado(), t, m_cdsOperacao.valor(campo).toString());
        });
        if (texto)
            caixa->setText(*texto);
    };
    detalhe(edServico, TabelaDetalhe::Servico, QStringLiteral("ID_SERVICO"));
    detalhe(edNBS, TabelaDetalhe::NBS, QStringLiteral("ID_NBS"));
    detalhe(edPais, TabelaDetalhe::Pais, QStringLiteral("ID_PAIS"));
    const QVariant modo = m_cdsOperacao.valor(QStringLiteral("MODO_PRESTACAO"));
    // MODO_PRESTACAO counts from 1 and the combo from 0: mode 2 selects the second entry, and null
    // selects none.
    cbModoPrestacao->setCurrentIndex(modo.isNull() ? -1 : modo.toInt() - 1);
    m_checando = false;
}

// Moves the grid, in the same row, to the column colunaAposEnter gives for the current one and
// opens its editor when editar is set; nothing happens without a current cell or when that column
// is not in the list.
void FormRegistroAditivo::vaiParaNumero(bool editar)
{
    const QModelIndex atual = dbgOperacao->currentIndex();
    if (!atual.isValid())
        return;
    const QString nome = m_cdsOperacao.definicao(atual.column()).nome;
    const int destino = coluna(colunaAposEnter(nome));
    if (destino < 0)
        return;
    const QModelIndex i = m_dsOperacao->index(atual.row(), destino);
    dbgOperacao->setCurrentIndex(i);
    if (editar)
        dbgOperacao->edit(i);
}

void FormRegistroAditivo::pesquisaRegistro()
{
    PedidoPesquisa pedido;
    pedido.tabela = m_lado.registro;
    pedido.campoChave = m_lado.chave;
    pedido.opcoes = opcoesPesquisaRegistro(m_lado);
    pedido.origem = QStringLiteral("cds") + m_lado.sigla;
    const QString ref = pesquisaChave(pedido);
    {
        // Signals are blocked so setting the text runs no handler of the box; carrega is called
        // directly, and an empty result clears the form as any empty reference does.
        const QSignalBlocker b(edID);
        edID->setText(ref);
    }
    carrega();
    // Focus goes to the grid only when a reference is loaded and its list has rows.
    if (!edID->text().trimmed().isEmpty() && dbgOperacao->isEnabled())
        dbgOperacao->setFocus();
}

void FormRegistroAditivo::registrar()
{
    // Asks first, defaulting to No; only on Yes with a loaded record and a non-empty list is the
    // call built from the current row's key and operation and sent through m_envio.
    if (mensagens().pergunta(m_textos.pergunta, Mensagens::Resposta::Nao) ==
            Mensagens::Resposta::Sim &&
        m_registro && m_cdsOperacao.ativo() && !m_cdsOperacao.isEmpty()) {
        const ChamadaAditivoPortal c =
            chamadaAditivoPortal(m_lado,
                                 sessao().sHostLogon,
                                 *m_registro,
                                 m_cdsOperacao.valor(m_lado.chave).toString(),
                                 m_cdsOperacao.valor(QStringLiteral("ID_OPERACAO")).toString());
        executaComAviso(
            QStringLiteral("REGISTRAR O ADITIVO"), m_textos.unidade, [&] { m_envio(m_lado, c); });
    }
    // The registry's answer shows once the reference is loaded again.
    trava();
}

bool FormRegistroAditivo::salvar()
{
    // Nothing to save counts as a successful save, so closing is not held up.
    if (!m_registro || !m_cdsOperacao.ativo() || m_cdsOperacao.isEmpty())
        return true;
    QList<NumeroAditivo> aditivos;
    const int cOp = coluna(QStringLiteral("ID_OPERACAO"));
    const int cNr = coluna(kNumero);
    const int cData = coluna(kData);
    // One NumeroAditivo per row with the number and date typed; when the operation was loaded, the
    // values it held then go with them, so gravaAditivosDigitados can tell which rows changed
    // under it.
    for (int l = 0; l < m_cdsOperacao.recordCount(); ++l) {
        NumeroAditivo a{.operacao = m_cdsOperacao.valorEm(l, cOp).toInt(),
                        .numero = m_cdsOperacao.valorEm(l, cNr).toString(),
                        .data = m_cdsOperacao.valorEm(l, cData).toDate()};
        if (const auto it = m_carregados.constFind(a.operacao); it != m_carregados.constEnd()) {
            a.numeroCarregado = it->first;
            a.dataCarregada = it->second;
        }
        aditivos << a;
    }
    const QString chave = m_registro->chave;
    QList<int> naoGravadas;
    // gravaAditivosDigitados returns the operations it did not write; a failed write returns false
    // with the list as typed.
    if (!executaComAviso(kGravar, m_textos.unidade, [&] {
            naoGravadas = gravaAditivosDigitados(bancoConectado(), m_lado, chave, aditivos);
        }))
        return false;
    if (!naoGravadas.isEmpty()) {
        // Another user's answer is kept; what was typed stays in the list.
        QStringList ops;
        for (int op : std::as_const(naoGravadas))
            ops << QString::number(op);
        // E.g. operations 12 and 15 give "Operação 12, 15: ..."; m_carregados and m_modificado
        // stay as they were, so a later close still offers the save.
        mensagens().aviso(QStringLiteral("Operação ") + ops.join(QStringLiteral(", ")) +
                          QStringLiteral(": ") + textoAlteradoPorOutro() +
                          QStringLiteral(". Nada foi gravado."));
        return false;
    }
    // What is stored now is what the next save must find.
    for (const NumeroAditivo &a : std::as_const(aditivos))
        m_carregados.insert(a.operacao, {a.numero.trimmed(), a.data});
    // The save succeeded in full, so closing no longer asks.
    m_modificado = false;
    MostraStatus(statusAditivosGravados(m_lado, edID->text()));
    return true;
}

void FormRegistroAditivo::closeEvent(QCloseEvent *evento)
{
    // fechaFormLista receives the modified flag and salvar as the save step; salvar returns false
    // on a failed or refused write.
    fechaFormLista(
        evento, m_modificado, [this] { return salvar(); }, m_cdsOperacao, m_carregando);
}

bool FormRegistroAditivo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        const bool enter = teclaEnter(evento);
        // Enter in the reference box loads it at once and the key is consumed.
        if (objeto == edID && enter) {
            carrega();
            return true;
        }
        if (objeto == dbgOperacao) {
            if (enter) { // while a cell is typed its editor takes the keys
                // Enter on the grid only moves to the next column, without opening an editor.
                vaiParaNumero(false);
                return true;
            }
            // Rows come from the records, never from this list: no key adds or deletes one.
            if (k->key() == Qt::Key_Insert ||
                (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)))
                return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

#include "moc_FormRegistroAditivo.cpp"
