/*
 * Opens and closes named Qt connections to Firebird and creates databases. Most work goes through
 * Qt's QIBASE driver, while the Firebird client API is called directly to create the file, switch
 * forced writes, run one definition in its own transaction and shut the engine down.
 * criaBancoDoEsquema ties these together: create the file, turn forced writes off, connect, run
 * every schema script split by separaComandos, stamp CONFIG.VERSAO, disconnect and restore forced
 * writes. Any failure removes a local file it made. The API-level helpers build their error text
 * from the status vector with textoStatus.
 */
#include "db/Banco.h"

#include "platform/Erros.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <ibase.h>

// The first colon decides. With none, or one at position 0, the path is local. One at position 1
// followed by a slash or backslash is a drive letter: "C:\dados\x.fdb" is local, while
// "srv:/dados/x.fdb" (colon at 3) is remote.
bool bancoRemoto(const QString &database)
{
    // "host:/path" and "host/port:/path" name a server; "/path" and "C:\path" do not.
    const int doisPontos = database.indexOf(':');
    if (doisPontos <= 0)
        return false;
    if (doisPontos == 1 && database.size() > 2 && (database[2] == '\\' || database[2] == '/'))
        return false; // a drive letter
    return true;
}

QSqlDatabase abreConexao(const QString &nomeConexao, const ParametrosBanco &p)
{
    // Reuses an existing connection of that name without opening it, so a second call with new
    // parameters reopens it instead of adding the name twice.
    QSqlDatabase db = QSqlDatabase::contains(nomeConexao)
                          ? QSqlDatabase::database(nomeConexao, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nomeConexao);
    if (db.isOpen())
        db.close();
    db.setDatabaseName(p.database);
    db.setUserName(p.usuario);
    db.setPassword(p.senha);
    // The client character set is always UTF8; the role is appended only when one is given.
    QString opcoes = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
    if (!p.role.isEmpty())
        opcoes += QStringLiteral(";ISC_DPB_SQL_ROLE_NAME=") + p.role;
    db.setConnectOptions(opcoes);
    if (!db.open()) {
        const QString texto = db.lastError().text();
        throw ErroBanco(QStringLiteral("Não foi possível abrir o banco de dados %1: %2")
                            .arg(p.database, texto));
    }
    return db;
}

void encerraMotorBanco()
{
    // Waits up to 5000 milliseconds for the engine's threads to stop.
    fb_shutdown(5000, fb_shutrsn_app_stopped);
}

void fechaConexao(const QString &nomeConexao)
{
    if (!QSqlDatabase::contains(nomeConexao))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(nomeConexao, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(nomeConexao);
}

namespace {

QString textoStatus(const ISC_STATUS *status)
{
    QString texto;
    char buffer[512];
    const ISC_STATUS *p = status;
    // fb_interpret advances p through the status vector and returns zero at its end; the messages
    // are joined with spaces.
    while (fb_interpret(buffer, sizeof buffer, &p)) {
        if (!texto.isEmpty())
            texto += ' ';
        texto += QString::fromLocal8Bit(buffer);
    }
    return texto;
}

QString literal(const QString &s)
{
    QString t = s;
    // Doubles each single quote, so a'b.fdb becomes 'a''b.fdb'.
    t.replace('\'', QLatin1String("''"));
    return '\'' + t + '\'';
}

} // namespace

bool comandoDeDefinicao(const QString &sql)
{
    static const QRegularExpression definicao(
        QStringLiteral("^\\s*(CREATE|ALTER|DROP|RECREATE|COMMENT|GRANT|REVOKE|DECLARE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return definicao.match(sql).hasMatch();
}

void executaDefinicao(QSqlDatabase db, const QString &sql)
{
    // Takes the driver's native attachment handle; the size check makes sure the variant holds an
    // isc_db_handle before its bytes are read as one.
    const QVariant h = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        throw ErroBanco(QStringLiteral("A conexão com o banco de dados não está aberta"), sql);
    isc_db_handle base = *static_cast<const isc_db_handle *>(h.constData());
    ISC_STATUS_ARRAY status{};
    // A transaction of its own on the same attachment, apart from the one the Qt driver keeps, so
    // the definition commits without touching the connection's transaction.
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, &base, 0, nullptr))
        throw ErroBanco(
            QStringLiteral("Não foi possível iniciar a transação: %1").arg(textoStatus(status)),
            sql);
    const QByteArray comando = sql.toUtf8();
    const bool executou = !isc_dsql_execute_immediate(
        status, &base, &tr, 0, comando.constData(), SQL_DIALECT_V6, nullptr);
    // A failed execute or a failed commit both fall through to the rollback below, carrying the
    // status of the call that failed. The rollback gets a separate status array so it cannot
    // overwrite that text.
    if (executou && !isc_commit_transaction(status, &tr))
        return;
    const QString texto = textoStatus(status);
    ISC_STATUS_ARRAY desfazer{};
    isc_rollback_transaction(desfazer, &tr);
    throw ErroBanco(texto, sql);
}

void criaArquivoBanco(const ParametrosBanco &p)
{
    // Only a local path is checked and its folder made; a remote path is left to the server.
    if (!bancoRemoto(p.database)) {
        const QFileInfo fi(p.database);
        if (fi.exists())
            throw ErroBanco(QStringLiteral("O banco de dados %1 já existe").arg(p.database));
        QDir().mkpath(fi.absolutePath());
    }
    // CREATE DATABASE takes no parameters, so the statement is built as text, with quotes doubled
    // by literal.
    QString sql =
        QStringLiteral("CREATE DATABASE %1 USER %2").arg(literal(p.database), literal(p.usuario));
    if (!p.senha.isEmpty())
        sql += QStringLiteral(" PASSWORD ") + literal(p.senha);
    sql += QStringLiteral(" PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8");

    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const QByteArray comando = sql.toUtf8();
    // Runs with zero handles: the engine attaches db to the database it creates, so the handle is
    // detached afterwards.
    if (isc_dsql_execute_immediate(
            status, &db, &tr, 0, comando.constData(), SQL_DIALECT_V6, nullptr)) {
        throw ErroBanco(QStringLiteral("Não foi possível criar o banco de dados %1: %2")
                            .arg(p.database, textoStatus(status)));
    }
    isc_detach_database(status, &db);
}

void gravacaoForcada(const ParametrosBanco &p, bool ligada)
{
    // Forced writes flush every commit to disk. Laying the schema commits each definition on
    // its own, so it runs with them off; the database gets them back before anyone uses it.
    QByteArray dpb;
    // A database parameter buffer: a version byte, then each item as its tag, one length byte and
    // the value.
    dpb.append(char(isc_dpb_version1));
    const QByteArray usuario = p.usuario.toUtf8();
    dpb.append(char(isc_dpb_user_name)).append(char(usuario.size())).append(usuario);
    if (!p.senha.isEmpty()) {
        const QByteArray senha = p.senha.toUtf8();
        dpb.append(char(isc_dpb_password)).append(char(senha.size())).append(senha);
    }
    // The forced-write item carries one byte: 1 turns it on, 0 turns it off.
    dpb.append(char(isc_dpb_force_write)).append(char(1)).append(char(ligada ? 1 : 0));
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    const QByteArray nome = p.database.toUtf8();
    if (isc_attach_database(status,
                            short(nome.size()),
                            nome.constData(),
                            &db,
                            short(dpb.size()),
                            dpb.constData())) {
        throw ErroBanco(QStringLiteral("Não foi possível ajustar o banco de dados %1: %2")
                            .arg(p.database, textoStatus(status)));
    }
    // Attaching with this buffer is what applies the setting, so the handle is detached at once.
    isc_detach_database(status, &db);
}

// Scans one character at a time and copies text into the current statement until the terminator.
// Comments are dropped, and quoted text is copied whole so that a terminator inside it does not
// split the statement.
QStringList separaComandos(const QString &script)
{
    QStringList comandos;
    QString terminador = QStringLiteral(";");
    QString atual;
    int i = 0;
    const int n = script.size();
    // A SET TERM statement changes the terminator and is not returned: after "SET TERM ^ ;",
    // statements end at ^ until "SET TERM ; ^".
    auto fecha = [&] {
        const QString c = atual.trimmed();
        if (!c.isEmpty()) {
            static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                    QRegularExpression::CaseInsensitiveOption);
            const auto m = setTerm.match(c);
            if (m.hasMatch())
                terminador = m.captured(1);
            else
                comandos << c;
        }
        atual.clear();
    };
    while (i < n) {
        const QChar ch = script[i];
        if (ch == '-' && i + 1 < n && script[i + 1] == '-') {
            while (i < n && script[i] != '\n')
                ++i;
            continue;
        }
        if (ch == '/' && i + 1 < n && script[i + 1] == '*') {
            // An unclosed block comment swallows the rest of the script.
            const int fim = script.indexOf(QLatin1String("*/"), i + 2);
            i = fim < 0 ? n : fim + 2;
            continue;
        }
        if (ch == '\'' || ch == '"') {
            int j = i + 1;
            while (j < n) {
                if (script[j] == ch) {
                    // A doubled quote inside quoted text stands for one quote, so 'it''s' is
                    // copied as one piece; an unclosed quote runs to the end of the script.
                    if (j + 1 < n && script[j + 1] == ch) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            atual += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // The terminator can be longer than one character, so it is compared as a substring.
        if (script.mid(i, terminador.size()) == terminador) {
            fecha();
            i += terminador.size();
            continue;
        }
        // "SET TERM ^ ;" ends with the old terminator, which the branch above handles.
        atual += ch;
        ++i;
    }
    // Closes the last statement even when the script has no final terminator.
    fecha();
    return comandos;
}

void aplicaEsquema(QSqlDatabase db)
{
    QStringList arquivos;
    QDirIterator it(QStringLiteral(":/db/schema"), {QStringLiteral("*.sql")}, QDir::Files);
    while (it.hasNext())
        arquivos << it.next();
    // Resource iteration gives no set order, so the paths are sorted and the files run in name
    // order.
    arquivos.sort();
    for (const QString &caminho : std::as_const(arquivos)) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            throw ErroArquivo(QStringLiteral("Esquema ilegível: %1").arg(caminho));
        const QStringList comandos = separaComandos(QString::fromUtf8(f.readAll()));
        for (const QString &c : comandos) {
            QSqlQuery q(db);
            // The error names the file and carries the failing statement as its SQL.
            if (!q.exec(c)) {
                throw ErroBanco(QStringLiteral("%1: %2").arg(QFileInfo(caminho).fileName(),
                                                             q.lastError().text()),
                                c);
            }
        }
    }
}

QString versaoPrograma()
{
    // major.minor.release: "4.10.2" must not be cut to "4.10." by a fixed width.
    const QStringList partes = QStringLiteral(PRAVENTUM_VERSAO).split('.');
    return partes.mid(0, 3).join('.');
}

void criaBancoDoEsquema(const ParametrosBanco &p, bool gravacaoSegura)
{
    criaArquivoBanco(p);
    const QString nome = QStringLiteral("praventum_cria_esquema");
    try {
        // Forced writes are switched before the Qt connection opens, since gravacaoForcada makes
        // its own attachment.
        gravacaoForcada(p, false);
        QSqlDatabase db = abreConexao(nome, p);
        aplicaEsquema(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE CONFIG SET VERSAO = :v"));
        q.bindValue(QStringLiteral(":v"), versaoPrograma());
        if (!q.exec() || q.numRowsAffected() == 0) {
            q.prepare(QStringLiteral("INSERT INTO CONFIG (VERSAO) VALUES (:v)"));
            q.bindValue(QStringLiteral(":v"), versaoPrograma());
            if (!q.exec())
                throw ErroBanco(q.lastError().text(), q.lastQuery());
        }
        // Both handles must be released before fechaConexao removes the connection.
        q = QSqlQuery();
        db = QSqlDatabase();
        fechaConexao(nome);
        if (gravacaoSegura)
            gravacaoForcada(p, true);
    } catch (...) {
        fechaConexao(nome);
        if (!bancoRemoto(p.database))
            QFile::remove(p.database);
        throw;
    }
}
