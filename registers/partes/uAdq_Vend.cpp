/*
 * The counterparty register window: it builds the fields and their layout, binds each field to its
 * ADQ_VEND column through controle(), and keeps the screen rules (nationality, person type,
 * CNPJ/CPF mask, NIF reason) in step as a record is loaded, created or cleared through aoCarregar,
 * aoNovo and aoReiniciar. While the window writes its own fields, m_mostrando is set so that the
 * edit handlers do not report the writing as a user change. Saving runs through gravaRegistro: the
 * checks of validaAdqVend, the NIF question, the count of registered RAS/RVS, then
 * salvaEmTransacao, which calls antesDeGravar for the unbound lists and, when chosen, marks the
 * records for rectification. F7 in the CNPJ field fills the party from the company registry, and
 * closing the window may open the auxiliary dialog.
 */
#include "registers/partes/uAdq_Vend.h"

#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Chaves.h"
#include "base/funcoes/Logs.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/uPesquisaX.h"
#include "db/Catalogo.h"
#include "platform/Ajustes.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "records/nucleo/MarcasParte.h"
#include "registers/partes/Adq_Vend_Regras.h"
#include "registers/partes/uAdq_Vend_Aux.h"
#include "registers/tabelas/Tabelas_Regras.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// addItems on an empty combo box makes the first item current, so the index is set back to -1 and
// a new list starts with nothing chosen.
QComboBox *criaLista(QWidget *pai, const char *nome, const QStringList &itens)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    c->setCurrentIndex(-1);
    return c;
}

// The text a list shows while nothing is chosen in it. Qt chooses the first item when the text
// is taken away from a list without a choice: the list stays without one.
void semEscolha(QComboBox *lista, const QString &texto)
{
    const int indice = lista->currentIndex();
    lista->setPlaceholderText(texto);
    lista->setCurrentIndex(indice);
}

// Only a FocusOut counts as leaving the field. A focus loss caused by another window being
// activated or by a popup returns false, so the exit rules for country and NIF do not run while a
// question or lookup is open.
bool saidaDoCampo(QEvent *evento)
{
    if (evento->type() != QEvent::FocusOut)
        return false;
    // Another window taking the focus (a question, a lookup) is no leaving the field.
    const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
    return razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason;
}

// Shared by mascarados() and regraNacionalidade, which clears this column for a party that is not
// national.
const QString colunaCNPJ = QStringLiteral("CNPJ_CPF");

} // namespace

// The four fee fields are children of gbValores_Cobranca so that montaValores can lay them out
// inside that group. cbUF, the NIF group and its button group are created bare and named in the
// body.
TfrmAdq_Vend::TfrmAdq_Vend(QWidget *parent)
    : FormCadastro(definicaoAdqVend(), parent)
    , dbeID_Adq_Vend(criaCampo(this, "dbeID_Adq_Vend", 8))
    , btnPesquisa_Adq_Vend(criaBotaoPesquisa(this, "btnPesquisa_Adq_Vend"))
    , cbNacionalidade(criaLista(this, "cbNacionalidade", itensNacionalidade()))
    , cbPessoa(criaLista(this, "cbPessoa", itensPessoa()))
    , dbeCNPJ_CPF(criaCampo(this, "dbeCNPJ_CPF", 12))
    , dbeNome(criaCampo(this, "dbeNome", 40))
    , dbeNome_Resumido(criaCampo(this, "dbeNome_Resumido", 30))
    , dbeEndereco(criaCampo(this, "dbeEndereco", 40))
    , dbeNumero(criaCampo(this, "dbeNumero", 6))
    , dbeComplemento(criaCampo(this, "dbeComplemento", 20))
    , dbeBairro(criaCampo(this, "dbeBairro", 20))
    , dbeCidade(criaCampo(this, "dbeCidade", 20))
    , cbUF(new QComboBox(this))
    , dbeCEP(criaCampo(this, "dbeCEP", 8))
    , dbePais(criaCampo(this, "dbePais", 4))
    , btnPesquisa_Pais(criaBotaoPesquisa(this, "btnPesquisa_Pais"))
    , edPais(criaCampo(this, "edPais", 20))
    , dbeNIF(criaCampo(this, "dbeNIF", 20))
    , gbMotivoNIF(new QGroupBox(QStringLiteral(" Motivo de não preenchimento do NIF "), this))
    , rgMotivoNIF(new QButtonGroup(this))
    , cbTipoEmpresa(criaLista(this, "cbTipoEmpresa", itensTipoEmpresa()))
    , dbeTelefone(criaCampo(this, "dbeTelefone", 12))
    , dbeEmail(criaCampo(this, "dbeEmail", 30))
    , dbeContato(criaCampo(this, "dbeContato", 30))
    , gbValores_Cobranca(new QGroupBox(QStringLiteral(" Valores de Cobrança "), this))
    , dbeValor_Processo(criaCampo(gbValores_Cobranca, "dbeValor_Processo", 10))
    , dbeValor_Periodo(criaCampo(gbValores_Cobranca, "dbeValor_Periodo", 10))
    , dbeValor_Processo_Pagto(criaCampo(gbValores_Cobranca, "dbeValor_Processo_Pagto", 10))
    , dbeValor_Periodo_Pagto(criaCampo(gbValores_Cobranca, "dbeValor_Periodo_Pagto", 10))
{
    setObjectName(QStringLiteral("frmAdq_Vend"));
    setWindowTitle(QStringLiteral(" Cadastro de Adquirente / Vendedor"));
    cbUF->setObjectName(QStringLiteral("cbUF"));
    gbMotivoNIF->setObjectName(QStringLiteral("gbMotivoNIF"));
    rgMotivoNIF->setObjectName(QStringLiteral("rgMotivoNIF"));
    gbValores_Cobranca->setObjectName(QStringLiteral("gbValores_Cobranca"));
    // The country description is display only: it takes no focus, and eventFilter sends a click on
    // it to the NIF field.
    edPais->setReadOnly(true);
    edPais->setFocusPolicy(Qt::NoFocus);
    InicioVisivel(edPais);
    CaixaMascarada(dbeCEP, QLatin1String(MascaraCampoCEP));
    CaixaMascarada(dbeTelefone, QLatin1String(MascaraCampoTelefone));
    CaixaMascarada(dbeCNPJ_CPF, QLatin1String(MascaraCampoCNPJ));
    // Number fields take digits (and the Brazilian separators of an amount) only.
    dbeID_Adq_Vend->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));
    // The fee validator accepts "1.234,50" and "1234,5" but refuses input such as "12,345",
    // because the comma may be followed by at most two digits.
    for (QLineEdit *e :
         {dbeValor_Processo, dbeValor_Periodo, dbeValor_Processo_Pagto, dbeValor_Periodo_Pagto}) {
        e->setAlignment(Qt::AlignRight);
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9.]*,?[0-9]{0,2}")), e));
    }
    // montaMotivoNIF must run before ordenaTabulacao, which reads the first two reason buttons.
    // ligaCampos installs the event filters, and pintaPais runs last, after every box exists.
    montaMotivoNIF();
    montaTela();
    ordenaTabulacao();
    ligaCampos();
    aplicaEstilo();
    pintaPais();
}

void TfrmAdq_Vend::montaMotivoNIF()
{
    // Each radio button's id is its item index, so checkedId() gives the MOTIVO_NIF value directly
    // and -1 when none is checked.
    auto *layoutNIF = new QGridLayout(gbMotivoNIF);
    const QStringList motivos = itensMotivoNIF();
    rgMotivoNIF->setExclusive(true);
    for (int i = 0; i < motivos.size(); ++i) {
        auto *rb = new QRadioButton(motivos[i], gbMotivoNIF);
        rb->setObjectName(QStringLiteral("rgMotivoNIF%1").arg(i));
        rgMotivoNIF->addButton(rb, i);
        // All reasons share grid row 0, one column per item.
        layoutNIF->addWidget(rb, 0, i); // two columns
    }
}

void TfrmAdq_Vend::montaTela()
{
    // The left column holds the data grid and the fee group and takes the extra width (stretch 1).
    // The right column holds the buttons that criaBotoes creates, pushed to the top.
    auto *principal = new QHBoxLayout(this);
    auto *esquerda = new QVBoxLayout;
    esquerda->addLayout(montaDados());
    montaValores();
    esquerda->addWidget(gbValores_Cobranca);
    esquerda->addStretch();
    principal->addLayout(esquerda, 1);
    auto *botoes = new QVBoxLayout;
    criaBotoes(botoes);
    botoes->addStretch();
    principal->addLayout(botoes);
}

// The party's own data, a row of the grid each.
QGridLayout *TfrmAdq_Vend::montaDados()
{
    auto rotulo = [this](const QString &t) {
        return new QLabel(t, this);
    };
    // Puts widgets side by side with trailing stretch so that short fields keep their width. The
    // country row passes false, so the description box takes the rest of the cell.
    auto linha = [](std::initializer_list<QWidget *> ws, bool estica = true) {
        auto *l = new QHBoxLayout;
        for (QWidget *w : ws)
            l->addWidget(w);
        if (estica)
            l->addStretch();
        return l;
    };
    auto *grade = new QGridLayout;
    // r advances only on the last cell of each row, so each pair of label and field that shares a
    // row uses columns 0–1 and 2–3.
    int r = 0;
    grade->addWidget(rotulo(QStringLiteral("Código:")), r, 0);
    grade->addLayout(linha({dbeID_Adq_Vend, btnPesquisa_Adq_Vend}), r, 1);
    grade->addWidget(rotulo(QStringLiteral("Nacionalidade:")), r, 2);
    grade->addLayout(linha({cbNacionalidade}), r++, 3);
    grade->addWidget(rotulo(QStringLiteral("Pessoa:")), r, 0);
    // Wide enough for what it shows for a foreign party as well as for its items.
    cbPessoa->setMinimumContentsLength(QString::fromUtf8(TextoPessoaEstrangeira).size());
    grade->addLayout(linha({cbPessoa}), r, 1);
    grade->addWidget(rotulo(QStringLiteral("CNPJ/CPF:")), r, 2);
    grade->addLayout(linha({dbeCNPJ_CPF}), r++, 3);
    grade->addWidget(rotulo(QStringLiteral("Razão Social:")), r, 0);
    grade->addWidget(dbeNome, r++, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Nome Resumido:")), r, 0);
    grade->addWidget(dbeNome_Resumido, r++, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Endereço:")), r, 0);
    grade->addWidget(dbeEndereco, r, 1);
    grade->addWidget(rotulo(QStringLiteral("Número:")), r, 2);
    grade->addLayout(linha({dbeNumero}), r++, 3);
    grade->addWidget(rotulo(QStringLiteral("Complemento:")), r, 0);
    grade->addWidget(dbeComplemento, r, 1);
    grade->addWidget(rotulo(QStringLiteral("Bairro:")), r, 2);
    grade->addWidget(dbeBairro, r++, 3);
    grade->addWidget(rotulo(QStringLiteral("Cidade:")), r, 0);
    grade->addWidget(dbeCidade, r, 1);
    grade->addWidget(rotulo(QStringLiteral("Estado:")), r, 2);
    grade->addLayout(linha({cbUF}), r++, 3);
    grade->addWidget(rotulo(QStringLiteral("CEP:")), r, 0);
    grade->addLayout(linha({dbeCEP}), r, 1);
    grade->addWidget(rotulo(QStringLiteral("País")), r, 2);
    grade->addLayout(linha({dbePais, btnPesquisa_Pais, edPais}, false), r++, 3);
    grade->addWidget(rotulo(QStringLiteral("NIF:")), r, 0);
    grade->addWidget(dbeNIF, r, 1);
    grade->addWidget(rotulo(QStringLiteral("Tipo de Empresa:")), r, 2);
    grade->addLayout(linha({cbTipoEmpresa}), r++, 3);
    grade->addWidget(gbMotivoNIF, r++, 0, 1, 4);
    grade->addWidget(rotulo(QStringLiteral("Telefone:")), r, 0);
    grade->addLayout(linha({dbeTelefone}), r, 1);
    grade->addWidget(rotulo(QStringLiteral("E-mail:")), r, 2);
    grade->addWidget(dbeEmail, r++, 3);
    grade->addWidget(rotulo(QStringLiteral("Contato:")), r, 0);
    grade->addWidget(dbeContato, r++, 1, 1, 3);
    // Only the field columns widen with the window; the label columns keep their natural width.
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    return grade;
}

void TfrmAdq_Vend::montaValores()
{
    auto *gradeValores = new QGridLayout(gbValores_Cobranca);
    gradeValores->addWidget(
        new QLabel(QStringLiteral("Valor por Registro"), gbValores_Cobranca), 0, 0);
    gradeValores->addWidget(dbeValor_Processo, 1, 0);
    gradeValores->addWidget(
        new QLabel(QStringLiteral("Valor por Período (Registro)"), gbValores_Cobranca), 0, 1);
    gradeValores->addWidget(dbeValor_Periodo, 1, 1);
    gradeValores->addWidget(
        new QLabel(QStringLiteral("Valor por Pagamento"), gbValores_Cobranca), 0, 2);
    gradeValores->addWidget(dbeValor_Processo_Pagto, 1, 2);
    gradeValores->addWidget(
        new QLabel(QStringLiteral("Valor por Período (Pagamento)"), gbValores_Cobranca), 0, 3);
    gradeValores->addWidget(dbeValor_Periodo_Pagto, 1, 3);
}

void TfrmAdq_Vend::ordenaTabulacao()
{
    // Screen order of every focusable control. The loop chains each entry to the next, so a
    // control left out of this list falls outside the chain.
    QWidget *ordem[] = {dbeID_Adq_Vend,
                        btnPesquisa_Adq_Vend,
                        cbNacionalidade,
                        cbPessoa,
                        dbeCNPJ_CPF,
                        dbeNome,
                        dbeNome_Resumido,
                        dbeEndereco,
                        dbeNumero,
                        dbeComplemento,
                        dbeBairro,
                        dbeCidade,
                        cbUF,
                        dbeCEP,
                        dbePais,
                        btnPesquisa_Pais,
                        dbeNIF,
                        cbTipoEmpresa,
                        rgMotivoNIF->button(0),
                        rgMotivoNIF->button(1),
                        dbeTelefone,
                        dbeEmail,
                        dbeContato,
                        dbeValor_Processo,
                        dbeValor_Periodo,
                        dbeValor_Processo_Pagto,
                        dbeValor_Periodo_Pagto,
                        btnIncluir,
                        btnSalvar,
                        btnExcluir,
                        btnLimpar,
                        btnSair};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
}

void TfrmAdq_Vend::ligaCampos()
{
    defineCodigo(dbeID_Adq_Vend, btnPesquisa_Adq_Vend, cbNacionalidade);
    const QList<QPair<QLineEdit *, const char *>> simples = {{dbeNome, "NOME"},
                                                             {dbeNome_Resumido, "NOME_RESUMIDO"},
                                                             {dbeEndereco, "ENDERECO"},
                                                             {dbeNumero, "NUMERO"},
                                                             {dbeComplemento, "COMPLEMENTO"},
                                                             {dbeBairro, "BAIRRO"},
                                                             {dbeCidade, "CIDADE"},
                                                             {dbePais, "ID_PAIS"},
                                                             {dbeNIF, "NIF"},
                                                             {dbeEmail, "EMAIL"},
                                                             {dbeContato, "CONTATO"}};
    // Plain text fields are bound straight to their columns through liga.
    for (const auto &[campo, coluna] : simples)
        liga(campo, QLatin1String(coluna));
    // Masked fields keep the digits only; fees are read as Brazilian amounts.
    for (const CampoValor &m : mascarados())
        connect(m.campo, &QLineEdit::textEdited, this, [this, m] {
            if (!m_mostrando && estado() != EstadoCadastro::Vazio) {
                const QString d = soDigitos(m.campo->text());
                controle().altera(m.coluna, d.isEmpty() ? QVariant() : QVariant(d));
            }
        });
    for (const CampoValor &v : valores()) {
        // A typed fee goes into its column through valorDoTexto, so blank text becomes null and
        // unreadable text stays as typed.
        connect(v.campo, &QLineEdit::textEdited, this, [this, v] {
            if (!m_mostrando && estado() != EstadoCadastro::Vazio)
                controle().altera(v.coluna, valorDoTexto(v.campo->text()));
        });
        // On leaving a fee field, the text is rewritten in the display form: "1234,5" is shown as
        // "1.234,50" when it reads as an amount.
        connect(v.campo, &QLineEdit::editingFinished, this, [this, v] {
            const QVariant valor = valorDoTexto(v.campo->text());
            m_mostrando = true;
            v.campo->setText(textoValor(valor));
            m_mostrando = false;
        });
    }
    // These lists and radios have no bound column; their values are written in antesDeGravar, so a
    // user choice only marks the record as changed.
    auto marca = [this] {
        if (!m_mostrando && estado() != EstadoCadastro::Vazio)
            controle().marcaAlterado();
    };
    connect(cbNacionalidade, &QComboBox::activated, this, [this, marca] {
        marca();
        regraNacionalidade();
        // Chosen Brazilian: the foreign party's state goes, and the person type starts as a
        // company (the mask already shown), so that neither is saved unchosen.
        if (cbNacionalidade->currentIndex() != Nacional || estado() == EstadoCadastro::Vazio)
            return;
        if (cbUF->currentText() == QLatin1String("EX"))
            cbUF->setCurrentIndex(-1);
        if (cbPessoa->currentIndex() < 0) {
            // Item 1 is Juridica in the Pessoa enum; regraMascara then switches to the CNPJ mask
            // if another mask was showing.
            cbPessoa->setCurrentIndex(1);
            regraMascara();
        }
    });
    // The rules are run again after a company-type choice as after a nationality choice, so the
    // person type and CNPJ state are applied afresh.
    connect(cbTipoEmpresa, &QComboBox::activated, this, [this, marca] {
        marca();
        regraNacionalidade();
    });
    connect(cbPessoa, &QComboBox::activated, this, [this, marca] {
        marca();
        regraMascara();
    });
    connect(cbUF, &QComboBox::activated, this, marca);
    connect(rgMotivoNIF, &QButtonGroup::idClicked, this, marca);
    connect(btnPesquisa_Pais, &QToolButton::clicked, this, &TfrmAdq_Vend::btnPesquisa_PaisClick);
    // These widgets get their key and focus rules from eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(dbeCNPJ_CPF),
                       static_cast<QWidget *>(dbePais),
                       static_cast<QWidget *>(dbeNIF),
                       static_cast<QWidget *>(cbUF),
                       static_cast<QWidget *>(edPais)})
        w->installEventFilter(this);
}

QList<TfrmAdq_Vend::CampoValor> TfrmAdq_Vend::valores() const
{
    // The fee fields with their columns, in screen order. gravaRegistro passes them to
    // validaAdqVend in this order and matches a refusal's column against them.
    return {{dbeValor_Processo, QStringLiteral("VALOR_PROCESSO")},
            {dbeValor_Periodo, QStringLiteral("VALOR_PERIODO")},
            {dbeValor_Processo_Pagto, QStringLiteral("VALOR_PROCESSO_PAGTO")},
            {dbeValor_Periodo_Pagto, QStringLiteral("VALOR_PERIODO_PAGTO")}};
}

QList<TfrmAdq_Vend::CampoValor> TfrmAdq_Vend::mascarados() const
{
    // Fields whose columns keep digits only. The mask adds the separators back when
    // mostraMascarados writes the stored digits.
    return {{dbeCNPJ_CPF, colunaCNPJ},
            {dbeCEP, QStringLiteral("CEP")},
            {dbeTelefone, QStringLiteral("TELEFONE")}};
}

PedidoPesquisa TfrmAdq_Vend::pedidoPesquisa() const
{
    return pesquisaAdqVend();
}

void TfrmAdq_Vend::pintaPais()
{
    // A read-only box has the menu bar's colour, also after the lock and unlock of the fields.
    QPalette p = edPais->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Window));
    edPais->setPalette(p);
}

int TfrmAdq_Vend::largura(const QString &coluna)
{
    // The widths load once, on first use. If the load fails, executaComAviso reports it and the
    // map stays empty, so the next call tries again. A column missing from the map gives 0, which
    // callers treat as no limit.
    if (m_larguras.isEmpty())
        executaComAviso(QStringLiteral("ABRIR A TABELA"), QStringLiteral("uAdq_Vend"), [this] {
            m_larguras = largurasTexto(bancoConectado(), QStringLiteral("ADQ_VEND"));
        });
    return m_larguras.value(coluna);
}

void TfrmAdq_Vend::limitaCampos()
{
    // Typing stops at the width of the column.
    const QList<QPair<QLineEdit *, const char *>> campos = {{dbeNome, "NOME"},
                                                            {dbeNome_Resumido, "NOME_RESUMIDO"},
                                                            {dbeEndereco, "ENDERECO"},
                                                            {dbeNumero, "NUMERO"},
                                                            {dbeComplemento, "COMPLEMENTO"},
                                                            {dbeBairro, "BAIRRO"},
                                                            {dbeCidade, "CIDADE"},
                                                            {dbePais, "ID_PAIS"},
                                                            {dbeNIF, "NIF"},
                                                            {dbeEmail, "EMAIL"},
                                                            {dbeContato, "CONTATO"}};
    // Only a positive width limits the field. The masked fields are not listed here because their
    // masks already fix their length.
    for (const auto &[campo, coluna] : campos)
        if (const int max = largura(QLatin1String(coluna)); max > 0)
            campo->setMaxLength(max);
}

void TfrmAdq_Vend::limpaMotivoNIF()
{
    // An exclusive button group will not let its checked button be unchecked, so exclusivity is
    // turned off while every button is cleared.
    rgMotivoNIF->setExclusive(false);
    for (QAbstractButton *b : rgMotivoNIF->buttons())
        b->setChecked(false);
    rgMotivoNIF->setExclusive(true);
}

void TfrmAdq_Vend::selecionaUF(const QString &uf)
{
    // A value not in the list (for example empty) gives findText -1, so nothing is shown as
    // chosen.
    cbUF->setCurrentIndex(cbUF->findText(uf.trimmed()));
}

void TfrmAdq_Vend::mostraMascarados()
{
    m_mostrando = true;
    for (const CampoValor &m : mascarados()) {
        const QVariant v = controle().valor(m.coluna);
        // Null shows an empty field; the value is trimmed before the mask lays it out.
        m.campo->setText(v.isNull() ? QString() : v.toString().trimmed());
    }
    m_mostrando = false;
}

void TfrmAdq_Vend::mostraValores()
{
    m_mostrando = true;
    for (const CampoValor &v : valores())
        v.campo->setText(textoValor(controle().valor(v.coluna)));
    m_mostrando = false;
}

void TfrmAdq_Vend::regraMascara()
{
    // The field is rewritten only when the mask changes. The digits are taken before the new mask
    // is applied and typed back into it, so switching between CNPJ and CPF keeps what was entered.
    const QString mascara = mascaraCNPJ_CPF(cbPessoa->currentIndex());
    if (dbeCNPJ_CPF->inputMask() == mascara)
        return;
    m_mostrando = true;
    const QString digitos = soDigitos(dbeCNPJ_CPF->text());
    CaixaMascarada(dbeCNPJ_CPF, mascara);
    dbeCNPJ_CPF->setText(digitos);
    m_mostrando = false;
}

void TfrmAdq_Vend::regraNacionalidade()
{
    // Person type and CNPJ/CPF are editable only for a national party of a register that holds a
    // record. A nationality not chosen (-1) counts as not national here.
    const bool nacional = cbNacionalidade->currentIndex() == Nacional;
    cbPessoa->setEnabled(nacional && estado() != EstadoCadastro::Vazio);
    dbeCNPJ_CPF->setEnabled(nacional && estado() != EstadoCadastro::Vazio);
    // A foreign party's list says that the person type does not apply rather than stand empty;
    // nothing is chosen in it, so that what is saved stays "none".
    const bool estrangeira =
        cbNacionalidade->currentIndex() == Estrangeiro && estado() != EstadoCadastro::Vazio;
    // The placeholder is set before the choice is cleared below, so a foreign party's list shows
    // the "not applicable" text at once.
    semEscolha(cbPessoa, estrangeira ? QString::fromUtf8(TextoPessoaEstrangeira) : QString());
    if (nacional || estado() == EstadoCadastro::Vazio)
        return;
    // A foreign party (or one whose nationality is not chosen) has no Brazilian tax number.
    cbPessoa->setCurrentIndex(-1);
    // The column is changed only when it holds a value, so a foreign party with no CNPJ is not
    // marked as altered.
    if (!controle().valor(colunaCNPJ).isNull())
        controle().altera(colunaCNPJ, QVariant());
    m_mostrando = true;
    dbeCNPJ_CPF->clear();
    m_mostrando = false;
    // Picks the list's "EX" item when the list has one. regraMascara then goes back to the CNPJ
    // mask, because the person type is now none.
    selecionaUF(QStringLiteral("EX"));
    regraMascara();
}

void TfrmAdq_Vend::aoReiniciar()
{
    m_mostrando = true;
    // The state list is refilled on each reset, and every list and field is cleared with
    // m_mostrando set. limitaCampos runs after the flag is cleared because it may load the column
    // widths.
    cbUF->clear();
    EncheComboUF(cbUF);
    cbUF->setCurrentIndex(-1);
    for (QComboBox *c : {cbPessoa, cbNacionalidade, cbTipoEmpresa})
        c->setCurrentIndex(-1);
    semEscolha(cbPessoa, {});
    limpaMotivoNIF();
    edPais->clear();
    CaixaMascarada(dbeCNPJ_CPF, QLatin1String(MascaraCampoCNPJ));
    for (const CampoValor &m : mascarados())
        m.campo->clear();
    for (const CampoValor &v : valores())
        v.campo->clear();
    m_mostrando = false;
    limitaCampos();
}

void TfrmAdq_Vend::aoCarregar()
{
    pintaPais();
    limitaCampos();
    m_mostrando = true;
    // A null PESSOA, TIPO_EMPRESA or NACIONALIDADE shows item 0, so a party with no stored
    // nationality shows as Nacional. A null MOTIVO_NIF gives -1 and leaves every reason unchecked.
    cbPessoa->setCurrentIndex(
        indiceEscolha(controle().valor(QStringLiteral("PESSOA")), cbPessoa->count(), 0));
    cbTipoEmpresa->setCurrentIndex(
        indiceEscolha(controle().valor(QStringLiteral("TIPO_EMPRESA")), cbTipoEmpresa->count(), 0));
    cbNacionalidade->setCurrentIndex(indiceEscolha(
        controle().valor(QStringLiteral("NACIONALIDADE")), cbNacionalidade->count(), 0));
    const QVariant uf = controle().valor(QStringLiteral("UF"));
    selecionaUF(uf.isNull() ? QString() : uf.toString());
    limpaMotivoNIF();
    const int motivo = indiceEscolha(
        controle().valor(QStringLiteral("MOTIVO_NIF")), rgMotivoNIF->buttons().size(), -1);
    if (motivo >= 0)
        rgMotivoNIF->button(motivo)->setChecked(true);
    m_mostrando = false;
    // The mask matching the loaded person type is set before mostraMascarados writes the digits
    // into it. regraNacionalidade runs last, so for a foreign party it can clear a CNPJ that was
    // loaded and, when that column held a value, mark the record as changed.
    regraMascara();
    mostraMascarados();
    mostraValores();
    dbePaisExit();
    dbeNIFExit();
    regraNacionalidade();
}

void TfrmAdq_Vend::aoNovo()
{
    pintaPais();
    limitaCampos();
    m_mostrando = true;
    // cbUF is cleared here as well, unlike in aoReiniciar, where the list is refilled first.
    for (QComboBox *c : {cbPessoa, cbNacionalidade, cbTipoEmpresa, cbUF})
        c->setCurrentIndex(-1);
    limpaMotivoNIF();
    edPais->clear();
    for (const CampoValor &m : mascarados())
        m.campo->clear();
    for (const CampoValor &v : valores())
        v.campo->clear();
    m_mostrando = false;
    regraNacionalidade();
    regraMascara();
    // The nationality list opens first on a visible window, since the person type and CNPJ depend
    // on it.
    if (isVisible())
        cbNacionalidade->showPopup();
}

void TfrmAdq_Vend::btnIncluirClick()
{
    // The screen is reset before the proposed record is created with the next code GeraCod gives
    // for ID_ADQ_VEND.
    reinicia();
    incluiProposto(GeraCod(QStringLiteral("ADQ_VEND"), QStringLiteral("ID_ADQ_VEND")));
}

void TfrmAdq_Vend::dbePaisExit()
{
    // Rewrites the country description from whatever code is in the field, including an empty one.
    edPais->setText(textoPais(descricaoPais(dbePais->text())));
}

void TfrmAdq_Vend::dbeNIFExit()
{
    // A typed NIF clears the reason and disables the box. The reason box is enabled only when the
    // NIF is blank and the register holds a record.
    const bool vazio = dbeNIF->text().trimmed().isEmpty();
    if (!vazio)
        limpaMotivoNIF();
    gbMotivoNIF->setEnabled(vazio && estado() != EstadoCadastro::Vazio);
}

void TfrmAdq_Vend::btnPesquisa_PaisClick()
{
    // After a country is chosen in the lookup, the callback refreshes its description through
    // dbePaisExit.
    pesquisaCampo(
        dbePais,
        pesquisaPais(itemMenuPrincipal(QStringLiteral("Pais1"))),
        [this] { dbePaisExit(); },
        dbeNIF);
}

void TfrmAdq_Vend::consultaCNPJ()
{
    // Only a 14-digit number is looked up, so an 11-digit CPF or a partial entry does nothing, as
    // does a disabled field (a foreign party).
    if (estado() == EstadoCadastro::Vazio || !dbeCNPJ_CPF->isEnabled())
        return;
    const QString digitos = soDigitos(dbeCNPJ_CPF->text());
    if (digitos.size() != 14)
        return;
    const MatrizTexto resposta = ConsultaCNPJ(digitos);
    QList<QPair<QString, QString>> novos;
    try {
        novos =
            valoresDaConsulta(resposta, [this](const QString &coluna) { return largura(coluna); });
    } catch (const Erro &e) {
        // Nothing on screen changes; the user learns why.
        mensagens().aviso(QStringLiteral("Não foi possível consultar o CNPJ.\r") + e.texto());
        return;
    }
    if (novos.isEmpty())
        return;
    // The registry columns are emptied before the answer is written, so no value from before
    // survives where the answer has none. An empty answer value is stored as null.
    for (const char *coluna : {"NOME",
                               "NOME_RESUMIDO",
                               "ENDERECO",
                               "NUMERO",
                               "COMPLEMENTO",
                               "BAIRRO",
                               "CIDADE",
                               "CEP",
                               "EMAIL",
                               "TELEFONE",
                               "CONTATO",
                               "ID_PAIS",
                               "NIF",
                               "UF"})
        controle().altera(QLatin1String(coluna), QVariant());
    // UF and the NIF reason have no bound column, so they are cleared on screen directly.
    cbUF->setCurrentIndex(-1);
    limpaMotivoNIF();
    for (const auto &[coluna, valor] : std::as_const(novos))
        controle().altera(coluna, valor.isEmpty() ? QVariant() : QVariant(valor));
    // Bound fields, then masked fields, then the state list and country description are refreshed
    // from the new column values; regraMascara runs before the country refresh.
    mostraRegistro();
    mostraMascarados();
    selecionaUF(controle().valor(QStringLiteral("UF")).toString());
    regraMascara();
    dbePaisExit();
}

void TfrmAdq_Vend::antesDeGravar(ClientDataSet &cds)
{
    // List indices are stored as they are, so a list with nothing chosen stores -1, and no reason
    // checked stores -1 in MOTIVO_NIF.
    cds.setValor(QStringLiteral("PESSOA"), cbPessoa->currentIndex());
    cds.setValor(QStringLiteral("TIPO_EMPRESA"), cbTipoEmpresa->currentIndex());
    cds.setValor(QStringLiteral("NACIONALIDADE"), cbNacionalidade->currentIndex());
    cds.setValor(QStringLiteral("MOTIVO_NIF"), rgMotivoNIF->checkedId());
    // UF is stored as null when the setting leaves the state out of the address or when no state
    // is chosen.
    const QString uf = Ajustes::semEstadoNoEndereco() ? QString() : cbUF->currentText().trimmed();
    cds.setValor(QStringLiteral("UF"), uf.isEmpty() ? QVariant() : QVariant(uf));
}

bool TfrmAdq_Vend::gravaRegistro()
{
    // The checks see the screen text, not the column values: CNPJ/CPF with its mask characters and
    // each fee as typed.
    DadosAdqVend dados;
    dados.nacionalidade = cbNacionalidade->currentIndex();
    dados.pessoa = cbPessoa->currentIndex();
    dados.cnpjCpf = dbeCNPJ_CPF->text();
    for (const CampoValor &v : valores())
        dados.valores << qMakePair(v.coluna, v.campo->text());
    if (const QList<RecusaAdqVend> recusas = validaAdqVend(dados); !recusas.isEmpty()) {
        QStringList textos;
        for (const RecusaAdqVend &r : recusas)
            textos << r.texto;
        mensagens().aviso(textos.join(QLatin1Char('\r')));
        // Focus goes to the CNPJ field unless the first refusal names a fee column, in which case
        // it goes to that fee's field.
        QLineEdit *campo = dbeCNPJ_CPF;
        for (const CampoValor &v : valores())
            if (v.coluna == recusas.first().coluna)
                campo = v.campo;
        campo->setFocus();
        return false;
    }
    // A foreign party needs its NIF or the reason it has none: without either the registry
    // refuses it, and every record naming it is held back from the batches.
    if (cbNacionalidade->currentIndex() != Nacional && dbeNIF->text().trimmed().isEmpty() &&
        rgMotivoNIF->checkedId() < 0 &&
        mensagens().perguntaComIcone(
            QStringLiteral("Parte estrangeira sem \"NIF\" e sem \"Motivo de não preenchimento "
                           "do NIF\".\rO Siscoserv exige um dos dois: sem eles os processos "
                           "deste Adquirente/Vendedor não entram nos lotes.\r"
                           "Deseja gravar assim mesmo?"),
            Mensagens::Icone::Aviso,
            Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim) {
        dbeNIF->setFocus();
        return false;
    }
    QSqlDatabase db = bancoConectado();
    // The key comes from the record's ID_ADQ_VEND text through chaveInteira; the callback of the
    // save uses this same key for the marks.
    const QVariant codigo =
        chaveInteira(controle().valor(QStringLiteral("ID_ADQ_VEND")).toString());
    // Asked before anything is written, so that the save, its audit and the marks are one.
    int registrados = 0;
    if (!executaComAviso(
            QStringLiteral("GRAVAR O REGISTRO NA TABELA"), QStringLiteral("uAdq_Vend"), [&] {
                registrados = contaRegistradosDaParte(db, ladoRAS(), codigo) +
                              contaRegistradosDaParte(db, ladoRVS(), codigo);
            }))
        return false;
    // The question is asked only when some RAS or RVS is already registered, and its default
    // answer is No.
    const bool marcar =
        registrados > 0 &&
        mensagens().perguntaComIcone(QStringLiteral("Marcar os RAS/RVS já registrados deste\r"
                                                    "Adquirente/Vendedor para RETIFICAÇÃO?"),
                                     Mensagens::Icone::Informacao,
                                     Mensagens::Resposta::Nao) == Mensagens::Resposta::Sim;
    return controle().salvaEmTransacao(
        [this](ClientDataSet &cds) { antesDeGravar(cds); },
        [&](const QString &cod) {
            if (!marcar)
                return;
            gravaLogTabela(QStringLiteral("ADQ_VEND"),
                           cod,
                           QStringLiteral("Usuário optou por marcar processos para RETIFICAÇÃO"));
            for (const LadoLote *lado : {&ladoRAS(), &ladoRVS()})
                marcaRetificacaoDaParte(db, *lado, codigo);
        });
}

bool TfrmAdq_Vend::eventFilter(QObject *objeto, QEvent *evento)
{
    // Alt+V in the code field starts the company-link reconciliation, and the key is consumed.
    if (objeto == dbeID_Adq_Vend && evento->type() == QEvent::KeyPress &&
        teclaAlt(static_cast<QKeyEvent *>(evento), Qt::Key_V)) {
        ConciliaVinculoEmpresa();
        return true;
    }
    if (objeto == dbeCNPJ_CPF) {
        if (evento->type() == QEvent::FocusIn) {
            // Entering the CNPJ field re-applies the mask and shows the F7 hint; leaving it
            // restores the status panel. F7 runs the lookup and is consumed.
            regraMascara();
            MostraStatus(TextoF7);
        } else if (evento->type() == QEvent::FocusOut) {
            RestauraPainelStatus();
        } else if (evento->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent *>(evento)->key() == Qt::Key_F7) {
            consultaCNPJ();
            return true;
        }
    }
    if (objeto == dbePais) {
        // Enter in the country field refreshes the description and moves on to NIF without passing
        // the key on.
        if (evento->type() == QEvent::KeyPress && teclaEnter(static_cast<QKeyEvent *>(evento))) {
            dbePaisExit();
            dbeNIF->setFocus();
            return true;
        }
        if (saidaDoCampo(evento))
            dbePaisExit();
    }
    if (objeto == dbeNIF && saidaDoCampo(evento))
        dbeNIFExit();
    // A foreign party's state is fixed, so focus that arrives at the state list moves to the
    // country field.
    if (objeto == cbUF && evento->type() == QEvent::FocusIn &&
        cbNacionalidade->currentIndex() == Estrangeiro)
        dbePais->setFocus();
    if (objeto == edPais && evento->type() == QEvent::MouseButtonPress) {
        dbeNIF->setFocus();
        return true;
    }
    return FormCadastro::eventFilter(objeto, evento);
}

void TfrmAdq_Vend::closeEvent(QCloseEvent *evento)
{
    // The auxiliary data belong to a stored party: taken after the changes are saved or
    // dropped, never for the blank row of an empty register.
    const QVariant codigo = chaveInteira(controle().codigo());
    // The base class may refuse the close (for example over unsaved changes). The key is read
    // before that call, and nothing more happens unless the close was accepted and a stored party
    // was on screen.
    FormCadastro::closeEvent(evento);
    if (!evento->isAccepted() || codigo.isNull())
        return;
    bool abre = false;
    // If the check fails, executaComAviso reports it and abre stays false, so the dialog does not
    // open.
    executaComAviso(QStringLiteral("ABRIR OS DADOS AUXILIARES"), QStringLiteral("uAdq_Vend"), [&] {
        abre = abreDadosAuxiliares(bancoConectado(), codigo);
    });
    if (!abre)
        return;
    // The auxiliary dialog runs modally for the party's key.
    TfrmAdq_Vend_Aux aux(codigo, this);
    aux.exec();
}

#include "moc_uAdq_Vend.cpp"
