#pragma once

#include <QSqlDatabase>
#include <QString>

// Connection settings. A plain path opens the file in-process through the embedded engine;
// "host:/path" or "host/port:/path" reaches a Firebird server.
struct ParametrosBanco
{
    QString database;
    QString usuario = QStringLiteral("SYSDBA");
    QString senha;
    QString role;
};

bool bancoRemoto(const QString &database);

// Opens (or reopens) the named Qt connection. Throws ErroBanco with the driver's text; the
// password never appears in the message.
QSqlDatabase abreConexao(const QString &nomeConexao, const ParametrosBanco &p);
void fechaConexao(const QString &nomeConexao);

// Shuts the embedded engine down and waits for its threads (after every connection is closed):
// a process that ends while they run, as after a stop signal, may crash on its way out.
void encerraMotorBanco();

// True for a statement that defines or changes objects (CREATE, ALTER, DROP, ...). The engine
// checks such a change only when its transaction commits.
bool comandoDeDefinicao(const QString &sql);
// Runs one such statement (no parameters) in a transaction of its own on the connection's
// attachment, committed at once. A refused commit is rolled back on the spot, so the engine
// keeps nothing of it; Qt's driver forgets a refused transaction without ending it, which left
// it open until the connection closed. Throws ErroBanco.
void executaDefinicao(QSqlDatabase db, const QString &sql);

// Creates an empty database file through the Firebird client API (UTF8, dialect 3).
void criaArquivoBanco(const ParametrosBanco &p);

// Creates a database and lays the whole schema into it, recording the program version.
// Scratch databases (test templates, benchmarks) may leave forced writes off.
void criaBancoDoEsquema(const ParametrosBanco &p, bool gravacaoSegura = true);
// Switches Firebird's forced writes of a database that nobody has open.
void gravacaoForcada(const ParametrosBanco &p, bool ligada);

// Runs the schema scripts (every statement, in file order) on an open connection.
void aplicaEsquema(QSqlDatabase db);

// Splits a script into statements; understands comments, quoted text and SET TERM.
QStringList separaComandos(const QString &script);

// The program version as stored in CONFIG.VERSAO: major.minor.release, e.g. "1.0.0".
QString versaoPrograma();
