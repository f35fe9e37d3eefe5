/*
 * The user register form: a code with a search button, a profile combo, a login and a password
 * over FormCadastro, with liga binding only the login to NOME. The combo shows the names of
 * m_perfis, reread by carregaPerfis on every reset, and profile ids pass in and out by position or
 * name through PosicionaPerfil and AchaID_Perfil. The aoReiniciar, aoNovo and aoCarregar hooks
 * clear or fill the password, the combo and m_loginCarregado. Saving gathers the fields into
 * DadosUsuario for gravaUsuario, deleting goes through excluiUsuario, and a loaded support login
 * is shown with its controls disabled.
 */
#include "registers/usuarios/uUsuario.h"

#include "base/dados/uDM.h"
#include "base/funcoes/Chaves.h"
#include "base/janelas/FuncoesForm.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

TfrmUsuario::TfrmUsuario(QWidget *parent)
    : FormCadastro(definicaoUsuario(), parent)
    , dbeID_Usuario(criaCampo(this, "dbeID_Usuario", 8))
    , btnPesquisa(criaBotaoPesquisa(this, "btnPesquisa"))
    , dbeLogin(criaCampo(this, "dbeLogin", 20))
    , dbeSenha(criaCampo(this, "dbeSenha", 20))
    , cbPerfil(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmUsuario"));
    setWindowTitle(QStringLiteral(" Cadastro de Usuários"));
    // The code box accepts only up to nine digits, empty included.
    dbeID_Usuario->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));
    dbeLogin->setMaxLength(40);
    dbeSenha->setMaxLength(100);
    dbeSenha->setEchoMode(QLineEdit::Password);
    cbPerfil->setObjectName(QStringLiteral("cbPerfil"));
    cbPerfil->setMinimumContentsLength(20);
    // The login is upper-cased as it is typed, with the cursor kept in place; textEdited is not
    // raised by setText, so this does not recurse.
    connect(dbeLogin, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = dbeLogin->cursorPosition();
        dbeLogin->setText(t.toUpper());
        dbeLogin->setCursorPosition(pos);
    });
    // The password and the combo are not bound through liga, so their edits mark the record
    // changed here, except while the form is Vazio.
    connect(dbeSenha, &QLineEdit::textEdited, this, [this] {
        if (estado() != EstadoCadastro::Vazio)
            controle().marcaAlterado();
    });
    connect(cbPerfil, &QComboBox::activated, this, [this] {
        if (estado() != EstadoCadastro::Vazio)
            controle().marcaAlterado();
    });

    auto *principal = new QHBoxLayout(this);
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Código:"), this), 0, 0);
    auto *linhaCodigo = new QHBoxLayout;
    linhaCodigo->addWidget(dbeID_Usuario);
    linhaCodigo->addWidget(btnPesquisa);
    linhaCodigo->addStretch();
    grade->addLayout(linhaCodigo, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Perfil:"), this), 1, 0);
    grade->addWidget(cbPerfil, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Login:"), this), 2, 0);
    grade->addWidget(dbeLogin, 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Senha:"), this), 3, 0);
    grade->addWidget(dbeSenha, 3, 1);
    grade->setRowStretch(4, 1);
    principal->addLayout(grade, 1);
    auto *botoes = new QVBoxLayout;
    criaBotoes(botoes);
    botoes->addStretch();
    principal->addLayout(botoes);

    setTabOrder(dbeID_Usuario, btnPesquisa);
    setTabOrder(btnPesquisa, cbPerfil);
    setTabOrder(cbPerfil, dbeLogin);
    setTabOrder(dbeLogin, dbeSenha);
    setTabOrder(dbeSenha, btnIncluir);

    defineCodigo(dbeID_Usuario, btnPesquisa, cbPerfil);
    liga(dbeLogin, QStringLiteral("NOME"));
    aplicaEstilo();
}

PedidoPesquisa TfrmUsuario::pedidoPesquisa() const
{
    return pesquisaUsuario();
}

int TfrmUsuario::PosicionaPerfil(int nPerfil) const
{
    return ::PosicionaPerfil(m_perfis, nPerfil);
}

int TfrmUsuario::AchaID_Perfil(const QString &sPerfil) const
{
    return ::AchaID_Perfil(m_perfis, sPerfil);
}

void TfrmUsuario::carregaPerfis()
{
    // When the read fails, m_perfis keeps its previous list, and the combo is still refilled from
    // it and left with nothing selected.
    executaComAviso(QStringLiteral("ABRIR A TABELA DE PERFIS"), QStringLiteral("uUsuario"), [this] {
        m_perfis = listaPerfis(bancoConectado());
    });
    cbPerfil->clear();
    for (const EntradaPerfil &e : std::as_const(m_perfis))
        cbPerfil->addItem(e.nome);
    cbPerfil->setCurrentIndex(-1);
}

void TfrmUsuario::aoReiniciar()
{
    m_loginCarregado.clear();
    dbeSenha->clear();
    // Profiles are reread on each reset, so ones created meanwhile in the profile editor appear.
    carregaPerfis();
    // The support user's read-only state disables the code field, which the lock keeps.
    dbeID_Usuario->setEnabled(true);
}

void TfrmUsuario::aoNovo()
{
    m_loginCarregado.clear();
    dbeSenha->clear();
    cbPerfil->setCurrentIndex(-1);
}

void TfrmUsuario::aoCarregar()
{
    // The stored login, trimmed, kept apart from the editable box for the support check and for
    // deletion.
    m_loginCarregado = controle().valor(QStringLiteral("NOME")).toString().trimmed();
    dbeSenha->clear();
    const QVariant perfil = controle().valor(QStringLiteral("ID_PERFIL"));
    // A user stored without a profile ends here, with the combo as it was and no support check.
    if (perfil.isNull())
        return;
    cbPerfil->setCurrentIndex(PosicionaPerfil(perfil.toInt()));
    // The exact stored login decides; every other user reaching this point gets these controls
    // enabled again, undoing a previous support record.
    const bool suporte = m_loginCarregado == LoginSuporte;
    for (QWidget *w : {static_cast<QWidget *>(dbeID_Usuario),
                       static_cast<QWidget *>(cbPerfil),
                       static_cast<QWidget *>(dbeLogin),
                       static_cast<QWidget *>(dbeSenha),
                       static_cast<QWidget *>(btnSalvar),
                       static_cast<QWidget *>(btnExcluir),
                       static_cast<QWidget *>(btnLimpar)})
        w->setEnabled(!suporte);
}

void TfrmUsuario::btnIncluirClick()
{
    // The form is reset before a number is drawn; if GeraCod fails it stays empty.
    reinicia();
    int proximo = 0;
    if (!executaComAviso(
            QStringLiteral("GRAVAR O REGISTRO NA TABELA"), QStringLiteral("uUsuario"), [&] {
                proximo = GeraCod(QStringLiteral("USUARIO"), QStringLiteral("ID_USUARIO"));
            }))
        return;
    controle().novo(proximo);
    mostraRegistro();
    LiberaCampos(this);
    aoNovo();
    cbPerfil->setFocus();
    // Opens the profile list at once, as the first field of a new user.
    cbPerfil->showPopup();
}

bool TfrmUsuario::btnSalvarClick()
{
    if (estado() == EstadoCadastro::Vazio)
        return false;
    DadosUsuario d;
    d.id = controle().valor(QStringLiteral("ID_USUARIO"));
    d.login = dbeLogin->text().trimmed().toUpper();
    d.senha = dbeSenha->text();
    // The profile is found by the combo's text; no selection gives -1, a user without a profile.
    d.idPerfil = AchaID_Perfil(cbPerfil->currentText());
    d.novo = estado() == EstadoCadastro::Novo;
    ResultadoUsuario r = ResultadoUsuario::Gravado;
    if (!executaComAviso(QStringLiteral("GRAVAR O REGISTRO NA TABELA"),
                         QStringLiteral("uUsuario"),
                         [&] { r = gravaUsuario(bancoConectado(), d); })) {
        // A failed save leaves no last stored key.
        UltimaChaveGravada = QVariant();
        return false;
    }
    if (r != ResultadoUsuario::Gravado) {
        mensagens().erro(textoRecusaUsuario(r, d.login));
        // A login in use resets the form, and a blank one returns focus to the login box; other
        // refusals keep the form as typed.
        if (r == ResultadoUsuario::LoginEmUso) {
            reinicia();
            dbeID_Usuario->setFocus();
        } else if (r == ResultadoUsuario::LoginVazio) {
            dbeLogin->setFocus();
        }
        return false;
    }
    dbeSenha->clear();
    UltimaChaveGravada = d.id;
    // The code handed to processaCodigo is the one gravaUsuario left in d.id, possibly a
    // renumbered one.
    processaCodigo(d.id.toString(), false);
    MostraStatus(QStringLiteral("Usuário ") + d.login + QStringLiteral(" gravado com êxito!"));
    return true;
}

void TfrmUsuario::btnExcluirClick()
{
    if (estado() == EstadoCadastro::Vazio)
        return;
    if (estado() == EstadoCadastro::Novo) {
        // Never stored: nothing to delete or to log.
        reinicia();
        dbeID_Usuario->setFocus();
        return;
    }
    // The login loaded from the database, not the box, is named in the question and passed to
    // excluiUsuario, so an unsaved rename is not used.
    const QString login = m_loginCarregado;
    if (mensagens().perguntaComIcone(QStringLiteral("Excluir o Usuário ") + login +
                                         QStringLiteral("\rConfirma Exclusão?"),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Sim) != Mensagens::Resposta::Sim)
        return;
    const QVariant id = controle().valor(QStringLiteral("ID_USUARIO"));
    ResultadoUsuario r = ResultadoUsuario::Gravado;
    if (!executaComAviso(QStringLiteral("EXCLUIR O REGISTRO DA TABELA"),
                         QStringLiteral("uUsuario"),
                         [&] { r = excluiUsuario(bancoConectado(), id, login); }))
        return;
    if (r != ResultadoUsuario::Gravado) {
        mensagens().erro(textoRecusaUsuario(r, login));
        return;
    }
    // After a deletion the form is reset and focus returns to the code box.
    reinicia();
    MostraStatus(QStringLiteral("Usuário ") + login + QStringLiteral(" excluído com êxito!"));
    dbeID_Usuario->setFocus();
}

#include "moc_uUsuario.cpp"
