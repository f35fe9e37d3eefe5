/*
 * Runs the modal picker of a stored text. The picker has its own query on TEXTO and a client
 * dataset fed by it. A code reaches processaCodigo through Enter, leaving the field after an edit,
 * or the lookup button. processaCodigo reopens the query with that key and shows the short
 * description. texto() reads DESCRICAO from the loaded row, and GetTexto builds the picker, runs
 * it, and returns that text. m_codigoProcessado is cleared by each edit and set once the code is
 * handled. m_mostrado limits the first reset to the first show.
 */
#include "registers/textos/uTexto_Aux.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/uFunctionsX.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/uPesquisaX.h"
#include "platform/Mensagens.h"
#include "registers/base/Cadastro_Regras.h"
#include "registers/base/FormCadastro.h"
#include "registers/textos/Texto_Regras.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

TfrmTexto_Aux::TfrmTexto_Aux(QWidget *parent)
    : QDialog(parent)
    , dbeID_Texto(criaCampo(this, "dbeID_Texto", 8))
    , btnPesquisa(criaBotaoPesquisa(this, "btnPesquisa"))
    , dbeDescr_Res(criaCampo(this, "dbeDescr_Res", 40))
    , m_sql(DM().sqlCon.nome(), QStringLiteral("SELECT * FROM TEXTO WHERE ID_TEXTO = :CODIGO"))
{
    setObjectName(QStringLiteral("frmTexto_Aux"));
    setWindowTitle(QStringLiteral(" Inserir Texto"));
    m_cds.setProvider(&m_sql);
    dbeID_Texto->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));
    dbeID_Texto->installEventFilter(this);
    dbeDescr_Res->installEventFilter(this);
    connect(dbeID_Texto, &QLineEdit::textEdited, this, [this] { m_codigoProcessado = false; });
    connect(btnPesquisa, &QToolButton::clicked, this, &TfrmTexto_Aux::btnPesquisaClick);

    auto *grade = new QGridLayout(this);
    grade->addWidget(new QLabel(QStringLiteral("Código:"), this), 0, 0);
    auto *linhaCodigo = new QHBoxLayout;
    linhaCodigo->addWidget(dbeID_Texto);
    linhaCodigo->addWidget(btnPesquisa);
    linhaCodigo->addStretch();
    grade->addLayout(linhaCodigo, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Descr. Resumida:"), this), 1, 0);
    grade->addWidget(dbeDescr_Res, 1, 1);
    AplicaEstilo(this, sessao().sTipoComp);
}

TfrmTexto_Aux::~TfrmTexto_Aux()
{
    // Closes the dataset when the picker is destroyed.
    FechaTabela(m_cds, m_sql);
}

QString TfrmTexto_Aux::texto() const
{
    // Empty until a row has been found, and again after any reset.
    if (!m_carregado || !m_cds.ativo() || m_cds.isEmpty())
        return {};
    const QVariant v = m_cds.valor(QStringLiteral("DESCRICAO"));
    // When DESCRICAO comes back as bytes, they are decoded as UTF-8. Otherwise the value is read
    // as text.
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

void TfrmTexto_Aux::reinicia()
{
    FechaTabela(m_cds, m_sql);
    // Opens with a null code and starts a blank row. Nothing is loaded, so texto() stays empty.
    // The code counts as handled, so leaving the empty field does not look it up.
    m_sql.setParam(QStringLiteral("CODIGO"), QVariant());
    AbreTabela(m_cds, m_sql);
    m_cds.insert();
    m_carregado = false;
    m_codigoProcessado = true;
    dbeID_Texto->clear();
    dbeDescr_Res->clear();
    BloqueiaCampos(this, QStringLiteral("dbeID_Texto;btnPesquisa;"));
}

void TfrmTexto_Aux::processaCodigo()
{
    m_codigoProcessado = true;
    const QVariant chave = chaveInteira(dbeID_Texto->text());
    // An empty field, or text that chaveInteira turns into null, just resets the picker.
    if (dbeID_Texto->text().trimmed().isEmpty() || chave.isNull()) {
        reinicia();
        return;
    }
    LiberaCampos(this);
    FechaTabela(m_cds, m_sql);
    m_sql.setParam(QStringLiteral("CODIGO"), chave);
    AbreTabela(m_cds, m_sql);
    // Unknown code: a warning, a reset, and the cursor back in the code field.
    if (m_cds.isEmpty()) {
        mensagens().aviso(QStringLiteral("Código não encontrado!"));
        reinicia();
        dbeID_Texto->setFocus();
        return;
    }
    m_carregado = true;
    // Only the short description is shown. The full text stays in the dataset for texto().
    dbeDescr_Res->setText(m_cds.valor(QStringLiteral("DESCR_RES")).toString());
    dbeDescr_Res->setFocus();
}

void TfrmTexto_Aux::btnPesquisaClick()
{
    // A cancelled lookup gives an empty key. processaCodigo then resets the picker.
    const QString chave =
        PesquisaRegistro(pesquisaTexto(itemMenuPrincipal(QStringLiteral("Texto1"))))
            .toString()
            .trimmed();
    dbeID_Texto->setText(chave);
    processaCodigo();
}

bool TfrmTexto_Aux::eventFilter(QObject *objeto, QEvent *evento)
{
    // Enter in the code processes it. Enter in the short description closes the picker, which
    // hands back the loaded text.
    if (evento->type() == QEvent::KeyPress && teclaEnter(static_cast<QKeyEvent *>(evento))) {
        if (objeto == dbeID_Texto) {
            processaCodigo();
            return true;
        }
        if (objeto == dbeDescr_Res) {
            close();
            return true;
        }
    } else if (objeto == dbeID_Texto && evento->type() == QEvent::FocusOut) {
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
        // Only a focus move made inside the window, after an edit, processes the code.
        // Deactivating the window or opening a popup does not.
        if (!m_codigoProcessado && razao != Qt::ActiveWindowFocusReason &&
            razao != Qt::PopupFocusReason)
            processaCodigo();
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmTexto_Aux::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Only the first show resets the picker and focuses the code.
    if (m_mostrado)
        return;
    m_mostrado = true;
    reinicia();
    dbeID_Texto->setFocus();
}

void TfrmTexto_Aux::closeEvent(QCloseEvent *evento)
{
    RestauraPainelStatus();
    QDialog::closeEvent(evento);
}

QString TfrmTexto_Aux::GetTexto()
{
    // A stack object parented to the active window. texto() is read after exec returns, before the
    // picker is destroyed.
    TfrmTexto_Aux picker(QApplication::activeWindow());
    picker.exec();
    RestauraPainelStatus(); // also when it was closed with Esc
    return picker.texto();
}

#include "moc_uTexto_Aux.cpp"
