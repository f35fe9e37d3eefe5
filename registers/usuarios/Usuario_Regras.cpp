/*
 * Holds the database rules for users and profiles. A user save refuses a blank login, a login
 * already in use, changes to the support account, and moving the last ADMIN user out of that
 * profile. A delete refuses the last two cases. Profiles can be created, have their permission
 * list stored, and be deleted, with the ADMIN profile protected. Each write runs inside a
 * Transacao that is committed only on the success path, and an early return leaves it uncommitted.
 * Results are enums, and textoRecusaUsuario turns user results into messages.
 */
#include "registers/usuarios/Usuario_Regras.h"

#include "base/funcoes/Chaves.h"
#include "base/funcoes/Logs.h"
#include "base/funcoes/Senha.h"
#include "base/janelas/FuncoesForm.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"

#include <algorithm>

namespace {

// These texts serve both as table names and as log types.
const QString tipoUsuario = QStringLiteral("USUARIO");
const QString tipoPerfil = QStringLiteral("PERFIL");

// Counts the LOG rows for a type and id. Callers use it before logging to choose between the
// inclusion and alteration labels, so the first save of an id is logged as an inclusion.
bool temLog(QSqlDatabase db, const QString &tipo, const QString &id)
{
    Consulta c(
        db, QStringLiteral("SELECT COUNT(*) FROM LOG WHERE TIPO_PROC = :tipo AND ID_PROC = :id"));
    c.bind(QStringLiteral("tipo"), tipo);
    // Trimmed, like the codes the callers pass to gravaLogTabela.
    c.bind(QStringLiteral("id"), id.trimmed());
    return c.escalar().toInt() > 0;
}

// The id of the ADMIN profile, or null when there is none.
QVariant idAdministrador(QSqlDatabase db)
{
    // The profile is found by its description, PerfilAdministrador.
    Consulta c(db, QStringLiteral("SELECT ID_PERFIL FROM PERFIL WHERE DESCRICAO = :d"));
    c.bind(QStringLiteral("d"), PerfilAdministrador);
    return c.escalar();
}

// A stored user's name and profile. existe stays false when no row has the id.
struct UsuarioGuardado
{
    bool existe = false;
    QString nome;
    QVariant idPerfil;
};

UsuarioGuardado usuarioGuardado(QSqlDatabase db, const QVariant &id)
{
    Consulta c(db, QStringLiteral("SELECT NOME, ID_PERFIL FROM USUARIO WHERE ID_USUARIO = :id"));
    c.bind(QStringLiteral("id"), id);
    c.executa();
    UsuarioGuardado u;
    if (c.proximo()) {
        u.existe = true;
        // Trimmed before callers compare it with LoginSuporte.
        u.nome = c.valor(0).toString().trimmed();
        u.idPerfil = c.valor(1);
    }
    return u;
}

// True when taking this user out of the ADMIN profile leaves the profile without users.
bool ultimoAdministrador(QSqlDatabase db, const QVariant &id, const UsuarioGuardado &u)
{
    const QVariant admin = idAdministrador(db);
    // False when there is no ADMIN profile, the user has no profile, or the user's profile is
    // another one.
    if (admin.isNull() || u.idPerfil.isNull() || u.idPerfil.toLongLong() != admin.toLongLong())
        return false;
    // Example: if ADMIN has users 5 and 7, the count for id 5 is 1, so the result is false. If
    // ADMIN has only user 5, the count is 0, so the result is true.
    Consulta c(db,
               QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE ID_PERFIL = :p "
                              "AND ID_USUARIO <> :id"));
    c.bind(QStringLiteral("p"), admin);
    c.bind(QStringLiteral("id"), id);
    return c.escalar().toInt() == 0;
}

bool perfilExiste(QSqlDatabase db, const QString &nome)
{
    Consulta c(db, QStringLiteral("SELECT COUNT(*) FROM PERFIL WHERE DESCRICAO = :d"));
    c.bind(QStringLiteral("d"), nome);
    return c.escalar().toInt() > 0;
}

} // namespace

DefinicaoCadastro definicaoUsuario()
{
    DefinicaoCadastro d;
    d.tabela = tipoUsuario;
    d.campoChave = QStringLiteral("ID_USUARIO");
    d.tipoLog = tipoUsuario;
    d.unidade = QStringLiteral("uUsuario");
    d.acaoInclusao = QStringLiteral("Inclusão de Usuário");
    d.acaoAlteracao = QStringLiteral("Alteração de Usuário");
    d.acaoExclusao = QStringLiteral("Exclusão de Usuário");
    d.prefixoExclusaoLog = QStringLiteral("Exclusão de Usuário: ");
    d.prefixoPergunta = QStringLiteral("Excluir o Usuário ");
    d.prefixoExcluido = QStringLiteral("Usuário ");
    d.sufixoExcluido = QStringLiteral(" excluído com êxito!");
    d.chaveDoTexto = chaveInteira;
    return d;
}

PedidoPesquisa pesquisaUsuario()
{
    PedidoPesquisa p;
    p.tabela = tipoUsuario;
    p.campoChave = QStringLiteral("ID_USUARIO");
    p.opcoes = {{QStringLiteral("Nome / Login"), QStringLiteral("NOME")},
                {QStringLiteral("Código do Usuário"), QStringLiteral("ID_USUARIO")}};
    p.origem = QStringLiteral("cdsUsuario");
    return p;
}

// Ordered by id, with ids kept as text.
QList<EntradaPerfil> listaPerfis(QSqlDatabase db)
{
    Consulta c(db, QStringLiteral("SELECT ID_PERFIL, DESCRICAO FROM PERFIL ORDER BY ID_PERFIL"));
    c.executa();
    QList<EntradaPerfil> l;
    while (c.proximo())
        l << EntradaPerfil{c.valor(0).toString(), c.valor(1).toString()};
    return l;
}

// Finds the entry whose id is nPerfil, then returns the index of the first entry with that entry's
// name. With [1 ADMIN, 2 X, 3 X] and nPerfil 3, the result is 1. The result is -1 when no id
// matches.
int PosicionaPerfil(const QList<EntradaPerfil> &perfis, int nPerfil)
{
    const QString id = QString::number(nPerfil);
    for (const EntradaPerfil &e : perfis) {
        if (e.id != id)
            continue;
        for (int i = 0; i < perfis.size(); ++i)
            if (perfis[i].nome == e.nome)
                return i;
    }
    return -1;
}

// Returns the first entry with the name. The result is -1 when no entry has it or its id is not an
// integer.
int AchaID_Perfil(const QList<EntradaPerfil> &perfis, const QString &sPerfil)
{
    for (const EntradaPerfil &e : perfis)
        if (e.nome == sPerfil) {
            bool ok = false;
            const int id = e.id.toInt(&ok);
            return ok ? id : -1;
        }
    return -1;
}

ResultadoUsuario gravaUsuario(QSqlDatabase db, DadosUsuario &dados)
{
    // "  ana " becomes "ANA". All comparisons and the stored NOME use this form.
    const QString login = dados.login.trimmed().toUpper();
    // No one could tell such an account apart, and the login never looks a blank name up.
    if (login.isEmpty())
        return ResultadoUsuario::LoginVazio;
    Transacao t(db);
    // Never over another account stored under the number proposed to this one.
    if (dados.novo && usuarioGuardado(db, dados.id).existe)
        dados.id = GeraCod(db, QStringLiteral("USUARIO"), QStringLiteral("ID_USUARIO"));
    Consulta outro(db,
                   QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE NOME = :nome "
                                  "AND ID_USUARIO <> :id"));
    outro.bind(QStringLiteral("nome"), login);
    outro.bind(QStringLiteral("id"), dados.id);
    if (outro.escalar().toInt() > 0)
        return ResultadoUsuario::LoginEmUso;

    // Read after any renumbering, so `antes` refers to the id actually written.
    const UsuarioGuardado antes = usuarioGuardado(db, dados.id);
    if (antes.existe && antes.nome == LoginSuporte)
        return ResultadoUsuario::Suporte;
    // ultimoAdministrador is true only when the stored profile is ADMIN. This check therefore
    // refuses only moving the last ADMIN user to another profile.
    if (antes.existe && !antes.idPerfil.isNull() && antes.idPerfil.toLongLong() != dados.idPerfil &&
        ultimoAdministrador(db, dados.id, antes))
        return ResultadoUsuario::UltimoAdministrador;

    // The login trims what is typed; so is what gets hashed. A blank box keeps what is stored.
    const QString senha = dados.senha.trimmed();
    // An update with a blank password leaves SENHA out of the statement. An insert always sets it.
    Consulta c(db);
    if (antes.existe) {
        c.prepara(senha.isEmpty()
                      ? QStringLiteral("UPDATE USUARIO SET NOME = :nome, ID_PERFIL = :perfil "
                                       "WHERE ID_USUARIO = :id")
                      : QStringLiteral("UPDATE USUARIO SET NOME = :nome, ID_PERFIL = :perfil, "
                                       "SENHA = :senha WHERE ID_USUARIO = :id"));
    } else {
        c.prepara(QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) "
                                 "VALUES (:id, :nome, :senha, :perfil)"));
    }
    c.bind(QStringLiteral("id"), dados.id);
    c.bind(QStringLiteral("nome"), login);
    c.bind(QStringLiteral("perfil"), dados.idPerfil);
    // A new user with a blank password gets a null string in SENHA. An update with a blank
    // password has no :senha to bind.
    if (!senha.isEmpty())
        c.bind(QStringLiteral("senha"), geraHashSenha(senha));
    else if (!antes.existe)
        c.bind(QStringLiteral("senha"), QVariant(QMetaType(QMetaType::QString)));
    try {
        c.executa();
    } catch (const ErroBanco &e) {
        // Only an insert that hit a key violation is reported as a code taken by another user in
        // the meantime. Any other error is rethrown as it is.
        if (antes.existe || !violacaoDeChave(e))
            throw;
        throw Erro(QStringLiteral("Código ") + dados.id.toString().trimmed() +
                   QStringLiteral(" já foi incluído por outro usuário!\rGrave novamente."));
    }

    // The log label is chosen before this save's own entry is written.
    const QString codigo = dados.id.toString().trimmed();
    gravaLogTabela(tipoUsuario,
                   codigo,
                   temLog(db, tipoUsuario, codigo) ? QStringLiteral("Alteração de Usuário")
                                                   : QStringLiteral("Inclusão de Usuário"));
    // The commit comes last, after the row and its log entry.
    t.commit();
    return ResultadoUsuario::Gravado;
}

ResultadoUsuario excluiUsuario(QSqlDatabase db, const QVariant &id, const QString &login)
{
    Transacao t(db);
    const UsuarioGuardado antes = usuarioGuardado(db, id);
    // The same two guards as a save, checked inside the transaction before the DELETE.
    if (antes.existe && antes.nome == LoginSuporte)
        return ResultadoUsuario::Suporte;
    if (antes.existe && ultimoAdministrador(db, id, antes))
        return ResultadoUsuario::UltimoAdministrador;
    Consulta c(db, QStringLiteral("DELETE FROM USUARIO WHERE ID_USUARIO = :id"));
    c.bind(QStringLiteral("id"), id);
    c.executa();
    // The deletion's audit names the login, where a save names the code.
    gravaLogTabela(tipoUsuario, login.trimmed(), QStringLiteral("Exclusão de Usuário"));
    t.commit();
    // Written to the deletion file only after the commit.
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                    QStringLiteral("Exclusão de Usuário: ") + login.trimmed());
    return ResultadoUsuario::Gravado;
}

QString textoRecusaUsuario(ResultadoUsuario r, const QString &login)
{
    // "\r" separates the lines of each message. Gravado gets no message.
    const QString l = login.trimmed();
    switch (r) {
    case ResultadoUsuario::Gravado:
        return {};
    case ResultadoUsuario::LoginEmUso:
        return QStringLiteral("ATENÇÃO!!!\rUsuário ") + l + QStringLiteral(" já está cadastrado!");
    case ResultadoUsuario::UltimoAdministrador:
        return QStringLiteral("ATENÇÃO!!!\rUsuário ") + l +
               QStringLiteral(" é o último usuário do perfil ADMIN.\r"
                              "O sistema precisa de ao menos um administrador.");
    case ResultadoUsuario::Suporte:
        return QStringLiteral("O usuário de suporte não pode ser alterado nem excluído.");
    case ResultadoUsuario::LoginVazio:
        return QStringLiteral("O login do usuário não pode ficar em branco.");
    }
    // A value outside the listed cases also gets empty text.
    return {};
}

// --- profile editor --------------------------------------------------------------------------

QList<OpcaoPermissao> carregaOpcoes(QSqlDatabase db)
{
    // Every option starts as not allowed.
    Consulta c(db, QStringLiteral("SELECT ID_PERMISSAO, DESCRICAO FROM PERMISSAO"));
    c.executa();
    QList<OpcaoPermissao> l;
    while (c.proximo())
        l << OpcaoPermissao{c.valor(0).toInt(), c.valor(1).toString(), false};
    // Sorted by description without regard to case, with ties broken by id, so the order does not
    // depend on the row order the database returns.
    std::sort(l.begin(), l.end(), [](const OpcaoPermissao &a, const OpcaoPermissao &b) {
        const int r = a.descricao.compare(b.descricao, Qt::CaseInsensitive);
        return r != 0 ? r < 0 : a.id < b.id;
    });
    return l;
}

// Names in the id order listaPerfis uses.
QStringList nomesPerfis(QSqlDatabase db)
{
    QStringList l;
    for (const EntradaPerfil &e : listaPerfis(db))
        l << e.nome;
    return l;
}

bool CarregaPermissao(QSqlDatabase db, const QString &perfil, QList<OpcaoPermissao> &opcoes)
{
    Consulta c(db, QStringLiteral("SELECT PERMISSOES FROM PERFIL WHERE DESCRICAO = :d"));
    c.bind(QStringLiteral("d"), perfil);
    c.executa();
    // An unknown profile returns false and leaves `opcoes` untouched.
    if (!c.proximo())
        return false;
    const QString lista = c.valor(0).toString();
    // ADMIN gets every option, whatever its stored list holds. Other profiles get only the ids
    // TemPermissao finds in the list.
    const bool admin = perfil == PerfilAdministrador;
    for (OpcaoPermissao &o : opcoes)
        o.permitir = admin || TemPermissao(QString::number(o.id), lista);
    return true;
}

// Ids 3 and 12 allowed give "3;12;": the options' order, each id followed by a separator.
QString textoPermissoes(const QList<OpcaoPermissao> &opcoes)
{
    QString t;
    for (const OpcaoPermissao &o : opcoes)
        if (o.permitir)
            t += QString::number(o.id) + QLatin1Char(';');
    return t;
}

ResultadoPerfil criaPerfil(QSqlDatabase db, const QString &nome)
{
    // Stored trimmed and upper-cased, so " vendas" is stored as "VENDAS".
    const QString n = nome.trimmed().toUpper();
    if (n.isEmpty())
        return ResultadoPerfil::NomeVazio;
    Transacao t(db);
    // The existence check runs inside the transaction that inserts.
    if (perfilExiste(db, n))
        return ResultadoPerfil::JaExiste;
    // InsereComNovoCod supplies the id. The profile starts with an empty permission list.
    InsereComNovoCod(db, tipoPerfil, QStringLiteral("ID_PERFIL"), {}, [&](int id) {
        Consulta c(db,
                   QStringLiteral("INSERT INTO PERFIL (ID_PERFIL, DESCRICAO, PERMISSOES) "
                                  "VALUES (:id, :d, '')"));
        c.bind(QStringLiteral("id"), id);
        c.bind(QStringLiteral("d"), n);
        c.executa();
    });
    t.commit();
    return ResultadoPerfil::Feito;
}

ResultadoPerfil
gravaPermissoes(QSqlDatabase db, const QString &perfil, const QList<OpcaoPermissao> &opcoes)
{
    // The administrator profile grants everything whatever it holds: nothing to store.
    if (perfil == PerfilAdministrador)
        return ResultadoPerfil::Administrador;
    Transacao t(db);
    Consulta c(db, QStringLiteral("UPDATE PERFIL SET PERMISSOES = :p WHERE DESCRICAO = :d"));
    c.bind(QStringLiteral("p"), textoPermissoes(opcoes));
    c.bind(QStringLiteral("d"), perfil);
    c.executa();
    // No row with that description means NaoExiste, and nothing is logged.
    if (c.linhasAfetadas() == 0)
        return ResultadoPerfil::NaoExiste;
    // The log id of a profile is its trimmed name, not its numeric id.
    const QString id = perfil.trimmed();
    gravaLogTabela(tipoPerfil,
                   id,
                   temLog(db, tipoPerfil, id) ? QStringLiteral("Alteração de Perfil")
                                              : QStringLiteral("Inclusão de Perfil"));
    t.commit();
    return ResultadoPerfil::Feito;
}

ResultadoPerfil excluiPerfil(QSqlDatabase db, const QString &perfil)
{
    // ADMIN can never be deleted.
    if (perfil == PerfilAdministrador)
        return ResultadoPerfil::Administrador;
    Transacao t(db);
    Consulta c(db, QStringLiteral("DELETE FROM PERFIL WHERE DESCRICAO = :d"));
    c.bind(QStringLiteral("d"), perfil);
    c.executa();
    // An unknown profile is reported, and neither log is written.
    if (c.linhasAfetadas() == 0)
        return ResultadoPerfil::NaoExiste;
    gravaLogTabela(tipoPerfil, perfil.trimmed(), QStringLiteral("Exclusão de Perfil"));
    t.commit();
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                    QStringLiteral("Exclusão de Perfil: ") + perfil.trimmed());
    return ResultadoPerfil::Feito;
}
