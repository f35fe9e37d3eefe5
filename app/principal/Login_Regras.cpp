#include "app/principal/Login_Regras.h"

#include "app/dados/Sessao.h"
#include "app/dados/uDM.h"
#include "app/principal/Principal_Servicos.h"
#include "app/principal/Senha.h"
#include "app/principal/uVerificaException.h"
#include "db/Atualizacao.h"
#include "db/Banco.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Ajustes.h"
#include "platform/Erros.h"
#include "platform/IniArquivo.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"
#include "platform/Progresso.h"
#include "platform/TextoArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

QList<int> partesVersao(const QString &v)
{
    QList<int> p;
    const QStringList campos = v.trimmed().split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int n = i < campos.size() ? campos[i].trimmed().toInt(&ok) : 0;
        p << (ok ? n : 0);
    }
    return p;
}

} // namespace

namespace {
// Unreadable parts of a hand-edited CONFIG.VERSAO count as 0 instead of stopping the login.
int comparaVersoesTolerante(const QString &a, const QString &b)
{
    const QList<int> pa = partesVersao(a);
    const QList<int> pb = partesVersao(b);
    for (int i = 0; i < 3; ++i)
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -1 : 1;
    return 0;
}
} // namespace

PortaoVersao portaoVersao(const QString &banco, const QString &programa)
{
    if (banco.trimmed().isEmpty())
        return PortaoVersao::Grava;
    const int c = comparaVersoesTolerante(banco, programa);
    if (c < 0)
        return PortaoVersao::Grava;
    return c == 0 ? PortaoVersao::Igual : PortaoVersao::Desatualizado;
}

QString textoVersaoDesatualizada(const QString &programa, const QString &banco)
{
    return QStringLiteral("Versão do Praventum desatualizada, por favor atualize o Praventum.\n"
                          "Versão do Sistema no terminal: ") +
           programa + QStringLiteral("\nVersão do Sistema atual: ") + banco.trimmed();
}

QString arquivoAtuatab()
{
    return caminhoPrograma(QStringLiteral("ATUATAB.TXT"));
}

QString arquivoAtuatabFalhas()
{
    return caminhoPrograma(QStringLiteral("ATUATAB_ERRO.TXT"));
}

ResultadoAtuatab executaAtuatab(QSqlDatabase db)
{
    ResultadoAtuatab r;
    QFile f(arquivoAtuatab());
    if (!f.exists())
        return r;
    r.existia = true;
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(
            QStringLiteral("Não foi possível ler %1: %2").arg(f.fileName(), f.errorString()));
    QString texto = textoDeArquivo(f.readAll());
    f.close();
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast(); // the line break that ends the last line
    const int total = int(linhas.size());

    {
        EtapaProgresso etapa(total, QStringLiteral("Atualizando Tabelas, Aguarde..."));
        int n = 0;
        int numeroLinha = 0;
        for (const QString &linha : std::as_const(linhas)) {
            ++numeroLinha;
            if (linha.trimmed().isEmpty())
                continue;
            ++n;
            etapa.avanca(n,
                         QStringLiteral("Atualizando Tabelas, Linha %1 de %2").arg(n).arg(total));
            QSqlQuery q(db);
            if (q.exec(linha)) {
                ++r.executadas;
                continue;
            }
            r.falhas << linha;
            registraErroLog(QStringLiteral("ATUATAB.TXT - ERRO: linha %1: %2 - %3")
                                .arg(numeroLinha)
                                .arg(linha.trimmed(), q.lastError().text().trimmed()));
        }
    }

    if (!r.falhas.isEmpty()) {
        // Kept beside the script, appended to what earlier runs kept, so that no failed
        // statement is lost once the script is deleted.
        QFile falhas(arquivoAtuatabFalhas());
        if (!falhas.open(QIODevice::Append))
            throw ErroArquivo(QStringLiteral("Não foi possível gravar %1: %2")
                                  .arg(falhas.fileName(), falhas.errorString()));
        for (const QString &l : std::as_const(r.falhas))
            falhas.write((l + QStringLiteral("\r\n")).toUtf8());
    }
    if (!QFile::remove(arquivoAtuatab()))
        throw ErroArquivo(QStringLiteral("Não foi possível apagar %1; apague-o antes de abrir o "
                                         "Praventum novamente.")
                              .arg(arquivoAtuatab()));
    return r;
}

ResultadoLogin
verificaLogin(QSqlDatabase db, const QString &usuario, const QString &senha, Sessao *sessao)
{
    const QString nome = usuario.trimmed().toUpper();
    Consulta u(db,
               QStringLiteral("SELECT ID_USUARIO, SENHA, ID_PERFIL FROM USUARIO "
                              "WHERE NOME = CAST(:nome AS VARCHAR(400))"));
    u.bind(QStringLiteral("nome"), nome);
    u.executa();
    if (!u.proximo())
        return ResultadoLogin::UsuarioNaoExiste;
    const QVariant idUsuario = u.valor(0);
    const QString guardada = u.valor(1).toString();
    const QVariant idPerfil = u.valor(2);
    if (!confereSenha(senha, guardada))
        return ResultadoLogin::SenhaNaoConfere;

    if (!ehHashSenha(guardada)) {
        Consulta atualiza(db,
                          QStringLiteral("UPDATE USUARIO SET SENHA = :s WHERE ID_USUARIO = :id"));
        atualiza.bind(QStringLiteral("s"), geraHashSenha(senha));
        atualiza.bind(QStringLiteral("id"), idUsuario);
        atualiza.executa();
    }

    QString descricao;
    QString permissoes;
    if (!idPerfil.isNull()) {
        Consulta p(
            db, QStringLiteral("SELECT DESCRICAO, PERMISSOES FROM PERFIL WHERE ID_PERFIL = :id"));
        p.bind(QStringLiteral("id"), idPerfil);
        p.executa();
        if (p.proximo()) {
            descricao = p.valor(0).toString();
            permissoes = p.valor(1).toString();
        }
    }
    if (sessao) {
        sessao->sUsuario = nome;
        // Exactly "ADMIN": a mixed-case or padded name is an ordinary profile.
        sessao->sPermissoes =
            descricao == QLatin1String("ADMIN") ? QStringLiteral("TOTAL") : permissoes;
    }
    return ResultadoLogin::Ok;
}

QString textoResultadoLogin(ResultadoLogin r)
{
    switch (r) {
    case ResultadoLogin::Ok:
        return {};
    case ResultadoLogin::SenhaNaoConfere:
        return QStringLiteral("Senha não confere!");
    case ResultadoLogin::UsuarioNaoExiste:
        return QStringLiteral("Usuário não existe!");
    }
    return {};
}

QString usuarioSuporte()
{
    return QStringLiteral("DRAVO");
}

QString senhaSuporte()
{
    IniArquivo ini(Ajustes::arquivoIni());
    if (ini.existe(QStringLiteral("SUPORTE"), QStringLiteral("Senha")))
        return ini.le(QStringLiteral("SUPORTE"), QStringLiteral("Senha"));
    return QStringLiteral("7395qirtu");
}

bool existeUsuario(QSqlDatabase db)
{
    Consulta c(db, QStringLiteral("SELECT COUNT(*) FROM USUARIO"));
    return c.escalar().toInt() > 0;
}

bool criaAdministrador(QSqlDatabase db, Sessao *sessao)
{
    const QString titulo = Mensagens::tituloPadrao();
    QString nome;
    if (!mensagens().entrada(titulo,
                             QStringLiteral("Nenhum usuário cadastrado.\n"
                                            "Informe o nome do usuário administrador:"),
                             nome))
        return false;
    nome = nome.trimmed().toUpper();
    if (nome.isEmpty())
        return false;

    QString senha;
    for (;;) {
        senha.clear();
        if (!mensagens().entrada(
                titulo, QStringLiteral("Informe a senha do administrador:"), senha, true))
            return false;
        if (senha.trimmed().isEmpty()) {
            mensagens().erro(QStringLiteral("A senha não pode ficar em branco."));
            continue;
        }
        QString confirma;
        if (!mensagens().entrada(
                titulo, QStringLiteral("Confirme a senha do administrador:"), confirma, true))
            return false;
        if (confirma.trimmed() == senha.trimmed())
            break;
        mensagens().erro(QStringLiteral("As senhas não conferem."));
    }

    Transacao t(db);
    Consulta perfil(db, QStringLiteral("SELECT ID_PERFIL FROM PERFIL WHERE DESCRICAO = 'ADMIN'"));
    QVariant idPerfil = perfil.escalar();
    if (idPerfil.isNull()) {
        idPerfil =
            Consulta(db, QStringLiteral("SELECT COALESCE(MAX(ID_PERFIL), 0) + 1 FROM PERFIL"))
                .escalar();
        Consulta novo(db,
                      QStringLiteral("INSERT INTO PERFIL (ID_PERFIL, DESCRICAO, PERMISSOES) "
                                     "VALUES (:id, 'ADMIN', '')"));
        novo.bind(QStringLiteral("id"), idPerfil);
        novo.executa();
    }
    const QVariant idUsuario =
        Consulta(db, QStringLiteral("SELECT COALESCE(MAX(ID_USUARIO), 0) + 1 FROM USUARIO"))
            .escalar();
    Consulta u(db,
               QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, NOME, SENHA, ID_PERFIL) "
                              "VALUES (:id, :nome, :senha, :perfil)"));
    u.bind(QStringLiteral("id"), idUsuario);
    u.bind(QStringLiteral("nome"), nome);
    u.bind(QStringLiteral("senha"), geraHashSenha(senha));
    u.bind(QStringLiteral("perfil"), idPerfil);
    u.executa();
    t.commit();

    if (sessao) {
        sessao->sUsuario = nome;
        sessao->sPermissoes = QStringLiteral("TOTAL");
    }
    return true;
}

QString resolveCaminhoBanco(const QString &database)
{
    const QString d = database.trimmed();
    if (d.isEmpty() || bancoRemoto(d) || QFileInfo(d).isAbsolute())
        return d;
    return QDir(pastaPrograma()).absoluteFilePath(d);
}

bool preparaBanco(TDM &dm, const QString &versaoDoPrograma)
{
    const QString secao = QStringLiteral("GERAL");
    const QString chave = QStringLiteral("Database");

    // 1. The database path. An installation without one is offered the program folder's
    //    PRAVENTO.FDB, which is created with the whole schema when it does not exist.
    if (Ajustes::database().isEmpty()) {
        QString caminho = Ajustes::databasePadrao();
        if (!mensagens().entrada(QStringLiteral("Caminho do Banco de Dados"),
                                 QStringLiteral("Por favor informe o caminho do \n"
                                                "Banco de Dados (PRAVENTO.FDB):"),
                                 caminho) ||
            caminho.trimmed().isEmpty())
            return false;
        Ajustes::grava(secao, chave, caminho.trimmed());
    }
    const QString database = resolveCaminhoBanco(Ajustes::database());
    try {
        conectaBanco(dm.sqlCon, database);
    } catch (const Erro &e) {
        // The path is corrected in PRAVENTO.INI (Alt+I after a login, or by hand).
        TVerificaException::trata(e.texto());
        return false;
    }
    const QSqlDatabase db = dm.sqlCon.banco();

    // 2. The table-update script.
    const ResultadoAtuatab atuatab = executaAtuatab(db);
    if (!atuatab.falhas.isEmpty())
        mensagens().aviso(
            QStringLiteral("A atualização de tabelas (ATUATAB.TXT) terminou com %1 "
                           "comando(s) com erro.\n"
                           "Os comandos foram guardados em ATUATAB_ERRO.TXT e os erros "
                           "em ERRO.LOG.\nPor favor entre em contato com o suporte "
                           "técnico.")
                .arg(atuatab.falhas.size()));

    // 3. Version gate.
    const QString versaoBanco = dm.config(QStringLiteral("VERSAO")).toString().trimmed();
    switch (portaoVersao(versaoBanco, versaoDoPrograma)) {
    case PortaoVersao::Grava:
        // A database of an earlier version first gets the schema changes made since.
        if (!versaoBanco.isEmpty()) {
            try {
                aplicaAtualizacoes(db, versaoBanco);
            } catch (const Erro &e) {
                TVerificaException::trata(e.texto());
                dm.fechaConfig();
                return false;
            }
        }
        dm.gravaConfig(QStringLiteral("VERSAO"), versaoDoPrograma);
        break;
    case PortaoVersao::Igual:
        break;
    case PortaoVersao::Desatualizado:
        mensagens().erro(textoVersaoDesatualizada(versaoDoPrograma, versaoBanco));
        dm.fechaConfig();
        return false;
    }

    // 4. Client name, asked once.
    if (dm.config(QStringLiteral("NOME_CLIENTE")).toString().trimmed().isEmpty()) {
        QString nome;
        if (!mensagens().entrada(Mensagens::tituloPadrao(),
                                 QStringLiteral("Por favor informe sua Razão Social:"),
                                 nome) ||
            nome.trimmed().isEmpty())
            return false;
        dm.gravaConfig(QStringLiteral("NOME_CLIENTE"), nome.trimmed());
    }

    // 5. Window style.
    sessao().sTipoComp = dm.config(QStringLiteral("TIPOCOMP")).toString().trimmed();
    dm.abreConfig(); // stays open for the main window's start-up
    return true;
}

void registraSessao(const Sessao &s)
{
    Sessao &atual = sessao();
    atual.sUsuario = s.sUsuario;
    atual.sPermissoes = s.sPermissoes;
    atual.lLogado = true;
}
