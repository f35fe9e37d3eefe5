/*
 * Login dialog that upper-cases the name as it is typed. Enter moves from the name to the password
 * and then submits, and btnEntrarClick hands both to verificaLogin. An Ok result stores the
 * configuration that was read, registers the session and accepts the dialog. Each failure shows
 * its text and clears the fields that must be typed again. An event filter adds F11 for the
 * support user, and a left click on the logo opens the maker's site.
 */
#include "app/principal/uLogin.h"
#include "ui_uLogin.h"

#include "app/principal/Login_Regras.h"
#include "app/principal/Principal_Servicos.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Mensagens.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

QString enderecoSiteDravo()
{
    return Ajustes::siteFabricante();
}

TfrmLogin::TfrmLogin(QSqlDatabase db, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmLogin>())
    , m_db(db)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    QFont logo = ui->img_Dravo->font();
    logo.setPointSizeF(logo.pointSizeF() * 2.2);
    logo.setBold(true);
    ui->img_Dravo->setFont(logo);
    ui->img_Dravo->setText(QStringLiteral("Praventum"));
    ui->img_Dravo->setStyleSheet(QStringLiteral("color: #1f4e79; padding: 6px;"));
    ui->img_Dravo->installEventFilter(this);
    ui->edUsuario->installEventFilter(this);

    // The name is shown, and looked up, in upper case.
    connect(ui->edUsuario, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Replacing the text moves the cursor to the end; restoring the saved position keeps
        // typing in the middle of the name in place.
        const int cursor = ui->edUsuario->cursorPosition();
        ui->edUsuario->setText(t.toUpper());
        ui->edUsuario->setCursorPosition(cursor);
    });
    connect(
        ui->edUsuario, &QLineEdit::returnPressed, ui->edSenha, [this] { ui->edSenha->setFocus(); });
    connect(ui->edSenha, &QLineEdit::returnPressed, this, &TfrmLogin::btnEntrarClick);
    connect(ui->btnEntrar, &QPushButton::clicked, this, &TfrmLogin::btnEntrarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    aplicaEstiloForm(this);
    // The size is fixed only after the style is applied, because the style can change what the
    // layout asks for.
    setFixedSize(sizeHint());
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    ui->edUsuario->setFocus();
}

void TfrmLogin::btnEntrarClick()
{
    // These are locals, so a failed attempt leaves m_config and the registered session as they
    // were.
    Sessao sessao;
    ConfigInicio config;
    const ResultadoLogin r =
        verificaLogin(m_db, ui->edUsuario->text(), ui->edSenha->text(), &sessao, &config);
    switch (r) {
    case ResultadoLogin::Ok:
        m_config = config;
        registraSessao(sessao);
        accept();
        return;
    case ResultadoLogin::SenhaNaoConfere:
        // A wrong password keeps the name and asks only for the password again.
        mensagens().erro(textoResultadoLogin(r));
        ui->edSenha->clear();
        ui->edSenha->setFocus();
        return;
    case ResultadoLogin::UsuarioNaoExiste:
        mensagens().erro(textoResultadoLogin(r));
        ui->edUsuario->clear();
        ui->edSenha->clear();
        ui->edUsuario->setFocus();
        return;
    case ResultadoLogin::SenhaNaoDefinida:
        // A user without a password gets a warning rather than an error, and the name is kept.
        mensagens().aviso(textoResultadoLogin(r));
        ui->edSenha->clear();
        ui->edSenha->setFocus();
        return;
    }
}

bool TfrmLogin::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == ui->edUsuario && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(evento)->key() == Qt::Key_F11) {
        // Support login: only where the settings hold its password, which is then typed.
        if (!hashSenhaSuporte().isEmpty()) {
            ui->edUsuario->setText(usuarioSuporte());
            ui->edSenha->clear();
            ui->edSenha->setFocus();
        }
        // The key is consumed either way, so F11 never reaches the line edit, even where no
        // support password is set.
        return true;
    }
    if (objeto == ui->img_Dravo && evento->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
        img_DravoClick();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmLogin::img_DravoClick()
{
    abreUrl(QUrl(enderecoSiteDravo()));
}

#include "moc_uLogin.cpp"
