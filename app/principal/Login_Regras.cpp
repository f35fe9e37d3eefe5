#include "app/principal/Login_Regras.h"

#include "app/principal/Principal_Servicos.h"
#include "app/principal/Principal_Sinais.h"
#include "app/principal/uVerificaException.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Senha.h"
#include "db/Atualizacao.h"
#include "db/Banco.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "platform/IniArquivo.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"
#include "platform/Progresso.h"
#include "platform/TextoArquivo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return QStringLiteral("Versão do Praventum desatualizada, por favor atualize o Praventum.\r"
                          "Versão do Sistema no terminal: ") +
           programa + QStringLiteral("\rVersão do Sistema atual: ") + banco.trimmed();
}

QString textoSemRazaoSocial()
{
    return QStringLiteral("A Razão Social não foi informada.\rO Praventum será encerrado.");
}

QString arquivoAtuatab()
{
    return caminhoPrograma(QStringLiteral("ATUATAB.TXT"));
}

QString arquivoAtuatabFalhas()
{
    return caminhoPrograma(QStringLiteral("ATUATAB_ERRO.TXT"));
}

QString arquivoAtuatabLog()
{
    return caminhoPrograma(QStringLiteral("ATUATAB.LOG"));
}

QString textoAtuatabRecusado(const QString &recusa)
{
    return QStringLiteral("O arquivo ATUATAB.TXT não foi executado: %1.\r"
                          "Por segurança ele só é executado quando pertence ao usuário que executa "
                          "o Praventum e nenhum outro usuário pode alterá-lo.\r"
                          "O arquivo foi mantido em %2.")
        .arg(recusa, QDir::toNativeSeparators(arquivoAtuatab()));
}

QString mascaraLiterais(const QString &texto)
{
    const QString mascara = QStringLiteral("***");
    QString r;
    r.reserve(texto.size());
    const qsizetype n = texto.size();
    qsizetype i = 0;
    auto letraDeNome = [](QChar c) {
        return c.isLetterOrNumber() || c == '_' || c == '$';
    };
    while (i < n) {
        const QChar c = texto[i];
        // Firebird's alternative literal: q'<open>...<close>' with a delimiter of one's choice.
        if ((c == 'q' || c == 'Q') && i + 2 < n && texto[i + 1] == '\'' &&
            (i == 0 || !letraDeNome(texto[i - 1]))) {
            const QChar abre = texto[i + 2];
            const QChar fecha = abre == '('   ? QChar(')')
                                : abre == '[' ? QChar(']')
                                : abre == '{' ? QChar('}')
                                : abre == '<' ? QChar('>')
                                              : abre;
            qsizetype j = i + 3;
            while (j + 1 < n && !(texto[j] == fecha && texto[j + 1] == '\''))
                ++j;
            r += c + QStringLiteral("'***'");
            i = j + 1 < n ? j + 2 : n;
            continue;
        }
        if (c != '\'' && c != '"') {
            r += c;
            ++i;
            continue;
        }
        // A doubled quote inside a literal is the quote itself, not its end.
        qsizetype j = i + 1;
        while (j < n) {
            if (texto[j] == c) {
                if (j + 1 < n && texto[j + 1] == c) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        r += c + mascara + c;
        i = j + 1;
    }
    return r;
}

namespace {

// The refusal of a script others could have written or swapped, or empty when it may run. The
// checks are made on the open file itself, so the file read is the file checked.
QString recusaAtuatab(const QFile &f)
{
    struct stat st;
    if (::fstat(f.handle(), &st) != 0)
        return QStringLiteral("não foi possível verificar o arquivo");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("não é um arquivo comum");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("o arquivo pertence a outro usuário");
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("outros usuários podem alterar o arquivo");
    return {};
}

// ATUATAB.LOG is written here, readable by its owner only: even masked, the statements tell
// the database's structure.
class LogAtuatab
{
public:
    LogAtuatab()
        : m_arquivo(arquivoAtuatabLog())
    {
        const QFileDevice::Permissions dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Append, dono) ||
            !m_arquivo.setPermissions(dono))
            throw ErroArquivo(QStringLiteral("Não foi possível gravar %1: %2")
                                  .arg(m_arquivo.fileName(), m_arquivo.errorString()));
    }
    void linha(const QString &texto)
    {
        const QByteArray bytes = (agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                                  QStringLiteral(" - ") + texto + QStringLiteral("\r\n"))
                                     .toUtf8();
        if (m_arquivo.write(bytes) != bytes.size() || !m_arquivo.flush())
            throw ErroArquivo(QStringLiteral("Não foi possível gravar %1: %2")
                                  .arg(m_arquivo.fileName(), m_arquivo.errorString()));
    }

private:
    QFile m_arquivo;
};

} // namespace

ResultadoAtuatab executaAtuatab(QSqlDatabase db)
{
    ResultadoAtuatab r;
    // Never through a symbolic link: the name in our folder must be the file itself. Opened
    // without waiting, so that a pipe in its place is refused below instead of blocking.
    const QByteArray nome = QFile::encodeName(arquivoAtuatab());
    const int fd = ::open(nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        return r;
    r.existia = true;
    QFile f;
    if (fd < 0) {
        if (errno != ELOOP)
            throw ErroArquivo(QStringLiteral("Não foi possível ler %1: %2")
                                  .arg(arquivoAtuatab(), QString::fromLocal8Bit(strerror(errno))));
        r.recusa = QStringLiteral("é um link simbólico");
    } else {
        if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            throw ErroArquivo(QStringLiteral("Não foi possível ler %1: %2")
                                  .arg(arquivoAtuatab(), f.errorString()));
        }
        r.recusa = recusaAtuatab(f);
    }
    LogAtuatab log;
    if (!r.recusa.isEmpty()) {
        const QString texto = QStringLiteral("ATUATAB.TXT recusado e mantido: %1").arg(r.recusa);
        log.linha(texto);
        registraErroLog(texto);
        return r;
    }

    QString texto = textoDeArquivo(f.readAll());
    f.close();
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast(); // the line break that ends the last line
    const int total = int(linhas.size());

    log.linha(QStringLiteral("ATUATAB.TXT: início, %1 linha(s)").arg(total));
    QStringList falhasMascaradas;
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
            const QString mascarada = mascaraLiterais(linha.trimmed());
            // Through Consulta, whose commit is checked: the driver's own automatic transaction
            // reports a definition refused at commit (a unique index over repeated values) as done.
            QString falha;
            try {
                Consulta c(db, linha);
                c.executa();
            } catch (const ErroBanco &e) {
                falha = e.texto();
            }
            if (falha.isNull()) {
                ++r.executadas;
                log.linha(QStringLiteral("linha %1 OK: %2").arg(numeroLinha).arg(mascarada));
                continue;
            }
            r.falhas << linha;
            falhasMascaradas << mascarada;
            // The database quotes the offending value in its message: masked as well.
            const QString erro = mascaraLiterais(falha.trimmed());
            log.linha(
                QStringLiteral("linha %1 ERRO: %2 - %3").arg(numeroLinha).arg(mascarada, erro));
            registraErroLog(QStringLiteral("ATUATAB.TXT - ERRO: linha %1: %2 - %3")
                                .arg(numeroLinha)
                                .arg(mascarada, erro));
        }
    }
    log.linha(QStringLiteral("ATUATAB.TXT: fim, %1 executada(s), %2 com erro")
                  .arg(r.executadas)
                  .arg(r.falhas.size()));

    if (!falhasMascaradas.isEmpty()) {
        // Kept beside the script, appended to what earlier runs kept, so that support can tell
        // which statements failed once the script is deleted.
        const QFileDevice::Permissions dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QFile falhas(arquivoAtuatabFalhas());
        if (!falhas.open(QIODevice::Append, dono) || !falhas.setPermissions(dono))
            throw ErroArquivo(QStringLiteral("Não foi possível gravar %1: %2")
                                  .arg(falhas.fileName(), falhas.errorString()));
        for (const QString &l : std::as_const(falhasMascaradas))
            falhas.write((l + QStringLiteral("\r\n")).toUtf8());
    }
    if (!QFile::remove(arquivoAtuatab()))
        throw ErroArquivo(QStringLiteral("Não foi possível apagar %1; apague-o antes de abrir o "
                                         "Praventum novamente.")
                              .arg(arquivoAtuatab()));
    return r;
}

ResultadoLogin verificaLogin(QSqlDatabase db,
                             const QString &usuario,
                             const QString &senha,
                             Sessao *sessao,
                             ConfigInicio *config)
{
    const QString nome = usuario.trimmed().toUpper();
    // A blank name is no one, whatever rows an older register may have left.
    if (nome.isEmpty())
        return ResultadoLogin::UsuarioNaoExiste;
    if (nome == usuarioSuporte()) {
        // The support account enters only where the settings hold a support password, and
        // only with it (and with its own row's password, as any account).
        const QString suporte = hashSenhaSuporte();
        if (suporte.isEmpty())
            return ResultadoLogin::UsuarioNaoExiste;
        if (!confereSenha(senha, suporte))
            return ResultadoLogin::SenhaNaoConfere;
    }
    // The user's row, its profile and what the main window reads of CONFIG in one statement,
    // in one transaction: the way from the login window to the main window waits for every
    // transaction's synchronous write of the database header.
    QVariant idUsuario;
    QString guardada, descricao, permissoes;
    ConfigInicio lida;
    {
        Transacao t(db);
        {
            Consulta u(db,
                       QStringLiteral("SELECT U.ID_USUARIO, U.SENHA, P.DESCRICAO, P.PERMISSOES, "
                                      "C.CAMINHO_QUILOM, C.CTRLDATA "
                                      "FROM USUARIO U LEFT JOIN PERFIL P "
                                      "ON P.ID_PERFIL = U.ID_PERFIL "
                                      "LEFT JOIN (SELECT FIRST 1 CAMINHO_QUILOM, CTRLDATA "
                                      "FROM CONFIG) C ON 1 = 1 "
                                      "WHERE U.NOME = CAST(:nome AS VARCHAR(400))"));
            u.bind(QStringLiteral("nome"), nome);
            u.executa();
            if (u.proximo()) {
                idUsuario = u.valor(0);
                guardada = u.valor(1).toString();
                descricao = u.valor(2).toString();
                permissoes = u.valor(3).toString();
                lida.caminhoQuilom = u.valor(4).toString().trimmed();
                lida.ctrlData = u.valor(5);
            }
        }
        t.commit();
    }
    if (idUsuario.isNull())
        return ResultadoLogin::UsuarioNaoExiste;
    if (!confereSenha(senha, guardada))
        return ResultadoLogin::SenhaNaoConfere;

    if (guardada.trimmed().isEmpty()) {
        // No one enters without a password: the user chooses one now.
        const std::optional<QString> nova =
            pedeSenhaNova(QStringLiteral("Sua senha está em branco.\rInforme uma nova senha:"),
                          QStringLiteral("Confirme a nova senha:"));
        if (!nova)
            return ResultadoLogin::SenhaNaoDefinida;
        Consulta atualiza(db,
                          QStringLiteral("UPDATE USUARIO SET SENHA = :s WHERE ID_USUARIO = :id"));
        atualiza.bind(QStringLiteral("s"), geraHashSenha(*nova));
        atualiza.bind(QStringLiteral("id"), idUsuario);
        atualiza.executa();
    } else if (!ehHashSenha(guardada)) {
        Consulta atualiza(db,
                          QStringLiteral("UPDATE USUARIO SET SENHA = :s WHERE ID_USUARIO = :id"));
        atualiza.bind(QStringLiteral("s"), geraHashSenha(senha));
        atualiza.bind(QStringLiteral("id"), idUsuario);
        atualiza.executa();
    }

    if (sessao) {
        sessao->sUsuario = nome;
        // Exactly "ADMIN": a mixed-case or padded name is an ordinary profile.
        sessao->sPermissoes =
            descricao == QLatin1String("ADMIN") ? QStringLiteral("TOTAL") : permissoes;
    }
    if (config)
        *config = lida;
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
    case ResultadoLogin::SenhaNaoDefinida:
        return QStringLiteral("O acesso só é liberado depois de definida uma senha.");
    }
    return {};
}

QString usuarioSuporte()
{
    return QStringLiteral("DRAVO");
}

QString hashSenhaSuporte()
{
    const QString valor = Ajustes::senhaSuporte();
    if (valor.isEmpty() || ehHashSenha(valor))
        return valor;
    // Typed into the settings by hand: from now on only its hash is kept there.
    const QString hash = geraHashSenha(valor);
    Ajustes::gravaSenhaSuporte(hash);
    return hash;
}

std::optional<QString> pedeSenhaNova(const QString &rotulo, const QString &rotuloConfirma)
{
    const QString titulo = Mensagens::tituloPadrao();
    for (;;) {
        QString senha;
        if (!mensagens().entrada(titulo, rotulo, senha, true))
            return std::nullopt;
        if (senha.trimmed().isEmpty()) {
            mensagens().erro(QStringLiteral("A senha não pode ficar em branco."));
            continue;
        }
        QString confirma;
        if (!mensagens().entrada(titulo, rotuloConfirma, confirma, true))
            return std::nullopt;
        if (confirma.trimmed() == senha.trimmed())
            return senha;
        mensagens().erro(QStringLiteral("As senhas não conferem."));
    }
}

bool existeUsuario(QSqlDatabase db)
{
    // Prepared and run in one transaction (see preparaBanco).
    Transacao t(db);
    bool existe = false;
    {
        Consulta c(db,
                   QStringLiteral("SELECT IIF(EXISTS(SELECT 1 FROM USUARIO), 1, 0) "
                                  "FROM RDB$DATABASE"));
        existe = c.escalar().toInt() == 1;
    }
    t.commit();
    return existe;
}

bool criaAdministrador(QSqlDatabase db, Sessao *sessao)
{
    const QString titulo = Mensagens::tituloPadrao();
    QString nome;
    // An empty name is asked again; only a cancelled prompt gives up.
    for (;;) {
        if (!mensagens().entrada(titulo,
                                 QStringLiteral("Nenhum usuário cadastrado.\r"
                                                "Informe o nome do usuário administrador:"),
                                 nome))
            return false;
        nome = nome.trimmed().toUpper();
        if (!nome.isEmpty())
            break;
        mensagens().erro(
            QStringLiteral("O nome do usuário administrador não pode ficar em branco."));
    }

    const std::optional<QString> senha =
        pedeSenhaNova(QStringLiteral("Informe a senha do administrador:"),
                      QStringLiteral("Confirme a senha do administrador:"));
    if (!senha)
        return false;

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
    u.bind(QStringLiteral("senha"), geraHashSenha(*senha));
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

QString motivoCaminhoBanco(const QString &caminho)
{
    const QString c = caminho.trimmed();
    if (c.isEmpty())
        return QStringLiteral("o caminho está vazio");
    if (bancoRemoto(c))
        return {};
    const QFileInfo arquivo(resolveCaminhoBanco(c));
    const QFileInfo pasta(arquivo.absolutePath());
    if (!pasta.isDir())
        return QStringLiteral("a pasta %1 não existe")
            .arg(QDir::toNativeSeparators(pasta.filePath()));
    if (arquivo.isDir())
        return QStringLiteral("o caminho é uma pasta, não o arquivo do banco de dados");
    if (arquivo.exists()) {
        if (!arquivo.isReadable() || !arquivo.isWritable())
            return QStringLiteral("sem permissão de leitura e gravação no arquivo");
        return {};
    }
    if (!pasta.isWritable())
        return QStringLiteral("o arquivo não existe e não há permissão para criá-lo na pasta %1")
            .arg(QDir::toNativeSeparators(pasta.filePath()));
    return {};
}

QString motivoFalhaBanco(const QString &caminho, const QString &erroMotor)
{
    const auto tem = [&](const char *trecho) {
        return erroMotor.contains(QLatin1String(trecho), Qt::CaseInsensitive);
    };
    if (tem("already opened") || tem("lock") || tem("temporarily unavailable"))
        return QStringLiteral("o banco de dados está em uso por outro Praventum; para vários "
                              "usuários é necessário um servidor Firebird");
    if (tem("not a valid database") || tem("unexpected end of file") || tem("wrong page type") ||
        tem("unsupported on-disk structure") || tem("bad checksum"))
        return QStringLiteral("o arquivo não é um banco de dados do Praventum");
    if (bancoRemoto(caminho.trimmed()) &&
        (tem("network") || tem("connection") || tem("host") || tem("refused")))
        return QStringLiteral("o servidor do banco de dados não responde");
    if (tem("permission denied"))
        return QStringLiteral("sem permissão de acesso ao arquivo");
    if (const QString local = motivoCaminhoBanco(caminho); !local.isEmpty())
        return local;
    if (tem("no such file"))
        return QStringLiteral("o arquivo não existe");
    return erroMotor.trimmed();
}

QString textoFalhaBanco(const QString &caminho, const QString &motivo)
{
    return QStringLiteral("Não foi possível abrir o banco de dados\r%1\rMotivo: %2.\r"
                          "O caminho do banco de dados fica em [GERAL] Database do PRAVENTO.INI.")
        .arg(caminho.trimmed(), motivo);
}

QString caminhoBancoParaIni(const QString &caminho)
{
    const QString c = caminho.trimmed();
    if (c.isEmpty() || bancoRemoto(c) || QFileInfo(c).isRelative())
        return c;
    const QDir programa(pastaPrograma());
    const QString relativo = programa.relativeFilePath(QDir::cleanPath(c));
    if (relativo.startsWith(QLatin1String("..")) || QFileInfo(relativo).isAbsolute())
        return c;
    return relativo;
}

namespace {

// Opens the database at caminho, creating it when it does not exist and creating is allowed.
// Throws ErroBanco.
void abreBanco(TDM &dm, const QString &caminho, bool podeCriar)
{
    const QString database = resolveCaminhoBanco(caminho);
    if (podeCriar && !bancoRemoto(database) && !QFileInfo::exists(database)) {
        ParametrosBanco p;
        p.database = database;
        p.usuario = Ajustes::usuarioBanco();
        criaBancoDoEsquema(p);
    }
    conectaBanco(dm.sqlCon, database);
}

} // namespace

bool preparaBanco(TDM &dm, const QString &versaoDoPrograma, bool *existeUsuarioNoBanco)
{
    // 1. The database path. An installation without one is offered the program folder's
    //    PRAVENTO.FDB, which is created with the whole schema when it does not exist. A typed
    //    path is kept only once the database opens; a path that fails is shown with its reason
    //    and another one may be given.
    QString caminho = Ajustes::database();
    bool perguntar = caminho.isEmpty();
    QString proposta = perguntar ? Ajustes::databasePadrao() : caminho;
    for (;;) {
        if (perguntar) {
            QString resposta = proposta;
            if (!mensagens().entrada(QStringLiteral("Caminho do Banco de Dados"),
                                     QStringLiteral("Por favor informe o caminho do \r"
                                                    "Banco de Dados (PRAVENTO.FDB):"),
                                     resposta) ||
                resposta.trimmed().isEmpty())
                return false;
            caminho = resposta.trimmed();
            proposta = caminho;
            if (const QString motivo = motivoCaminhoBanco(caminho); !motivo.isEmpty()) {
                mensagens().erro(textoFalhaBanco(caminho, motivo));
                continue;
            }
        }
        // A server is opened only with the account written in the INI: without one nothing is
        // tried, and the message names the keys to fill in.
        if (bancoRemoto(caminho) && !Ajustes::contaServidorBanco()) {
            mensagens().erro(textoSemContaServidor(caminho));
            return false;
        }
        QString falha;
        try {
            abreBanco(dm, caminho, perguntar);
        } catch (const Erro &e) {
            falha = e.texto();
        }
        if (falha.isNull()) {
            EncerramentoPorSinal::retomaSinais();
            break;
        }
        // A stop signal shuts the engine down under the open: nothing to report or ask.
        if (EncerramentoPorSinal::pedido())
            return false;
        registraErroLog(QStringLiteral("Banco de dados %1: %2").arg(caminho, falha));
        if (mensagens().pergunta(textoFalhaBanco(caminho, motivoFalhaBanco(caminho, falha)) +
                                     QStringLiteral("\r\rDeseja informar outro caminho?"),
                                 Mensagens::Resposta::Sim) != Mensagens::Resposta::Sim)
            return false;
        perguntar = true;
        proposta = caminho;
    }
    if (perguntar || caminhoBancoParaIni(caminho) != caminho)
        Ajustes::gravaDatabase(caminhoBancoParaIni(caminho));
    const QSqlDatabase db = bancoConectado();

    // 2. The table-update script.
    const ResultadoAtuatab atuatab = executaAtuatab(db);
    if (!atuatab.recusa.isEmpty())
        mensagens().aviso(textoAtuatabRecusado(atuatab.recusa));
    if (!atuatab.falhas.isEmpty())
        mensagens().aviso(
            QStringLiteral("A atualização de tabelas (ATUATAB.TXT) terminou com %1 "
                           "comando(s) com erro.\r"
                           "Os comandos foram guardados em ATUATAB_ERRO.TXT e os erros "
                           "em ERRO.LOG.\rPor favor entre em contato com o suporte "
                           "técnico.")
                .arg(atuatab.falhas.size()));

    // What the remaining steps read of CONFIG, in one statement: every transaction is a
    // synchronous write of the database header, and a start that opened one per column paid for
    // each of them before the login window showed.
    // Read inside a transaction of its own, so that the statement is prepared and run in the
    // one transaction (outside one, the driver starts one for each).
    // Whether any user exists (login, or creation of the administrator) comes in the same
    // statement.
    QString versaoBanco, nomeCliente, tipoComp;
    bool haUsuario = false;
    {
        Transacao t(db);
        {
            Consulta c(db,
                       QStringLiteral("SELECT FIRST 1 C.VERSAO, C.NOME_CLIENTE, C.TIPOCOMP, "
                                      "IIF(EXISTS(SELECT 1 FROM USUARIO), 1, 0) "
                                      "FROM RDB$DATABASE LEFT JOIN CONFIG C ON 1 = 1"));
            c.executa();
            if (c.proximo()) {
                versaoBanco = c.valor(0).toString().trimmed();
                nomeCliente = c.valor(1).toString().trimmed();
                tipoComp = c.valor(2).toString().trimmed();
                haUsuario = c.valor(3).toInt() == 1;
            }
        }
        t.commit();
    }

    // 3. Version gate.
    switch (portaoVersao(versaoBanco, versaoDoPrograma)) {
    case PortaoVersao::Grava:
        // A database of an earlier version first gets the schema changes made since.
        if (!versaoBanco.isEmpty()) {
            try {
                aplicaAtualizacoes(db, versaoBanco);
            } catch (const Erro &e) {
                TVerificaException::trata(e.texto());
                return false;
            }
            haUsuario = existeUsuario(db); // the changes are scripts: read it again
        }
        dm.gravaConfig(QStringLiteral("VERSAO"), versaoDoPrograma);
        break;
    case PortaoVersao::Igual:
        break;
    case PortaoVersao::Desatualizado:
        mensagens().erro(textoVersaoDesatualizada(versaoDoPrograma, versaoBanco));
        return false;
    }

    // 4. Client name, asked once.
    if (nomeCliente.isEmpty()) {
        QString nome;
        if (!mensagens().entrada(Mensagens::tituloPadrao(),
                                 QStringLiteral("Por favor informe sua Razão Social:"),
                                 nome) ||
            nome.trimmed().isEmpty()) {
            mensagens().aviso(textoSemRazaoSocial());
            return false;
        }
        dm.gravaConfig(QStringLiteral("NOME_CLIENTE"), nome.trimmed());
    }

    // 5. Window style. CONFIG is opened again by the main window's start-up when it needs it.
    sessao().sTipoComp = tipoComp;
    if (existeUsuarioNoBanco)
        *existeUsuarioNoBanco = haUsuario;
    return true;
}

void registraSessao(const Sessao &s)
{
    Sessao &atual = sessao();
    atual.sUsuario = s.sUsuario;
    atual.sPermissoes = s.sPermissoes;
    atual.lLogado = true;
}
