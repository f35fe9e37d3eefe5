#pragma once

#include "db/dataset/DataSet.h"

#include <QObject>
#include <QSqlDatabase>

// The database connection of the whole program.
class Conexao
{
public:
    explicit Conexao(const QString &nome)
        : m_nome(nome)
    {
    }
    QString nome() const { return m_nome; }
    // Opens the database at the path given, with the account of the INI settings; throws
    // ErroBanco, without trying anything, for a server path when the INI holds no account.
    void abre(const QString &database);
    void fecha();
    bool conectado() const;
    QSqlDatabase banco() const;
    QString database() const { return m_database; }

private:
    QString m_nome;
    QString m_database;
};

#define PRAVENTUM_CADEIA(X)                                                                        \
    SqlDataSet sqlDs##X;                                                                           \
    ClientDataSet cds##X{QStringLiteral("cds" #X)};                                                \
    DataSource ds##X;

// Main data module: the connection and the chains that many forms share: CONFIG, the LOG
// table and one scratch chain for any query. A chain that one form uses belongs to that form.
class TDM : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    static TDM *instancia();

    Conexao sqlCon{QStringLiteral("IBConnection")};

    PRAVENTUM_CADEIA(Temp)
    PRAVENTUM_CADEIA(Log)
    PRAVENTUM_CADEIA(Config)

    // CONFIG, the one-row configuration table: opens cdsConfig on its first row; edit()
    // inserts the row when the table is empty.
    void abreConfig();
    void fechaConfig();
    QVariant config(const QString &coluna);
    // Writes one column of CONFIG at once (inserting the row when the table is empty).
    void gravaConfig(const QString &coluna, const QVariant &valor);

protected:
    // Wires a chain: statement on the program connection, provider, item model.
    void liga(SqlDataSet &sql,
              ClientDataSet &cds,
              DataSource &ds,
              const QString &comando,
              ClientDataSet::ModoAtualizacao modo = ClientDataSet::ModoAtualizacao::WhereChanged);
};

// The other data modules share the program connection.
void ligaCadeia(SqlDataSet &sql,
                ClientDataSet &cds,
                DataSource &ds,
                const QString &comando,
                ClientDataSet::ModoAtualizacao modo = ClientDataSet::ModoAtualizacao::WhereChanged);

TDM &DM();

// The program connection, open. Throws ErroBanco ("Banco de dados não conectado") when there is
// no data module or its connection is closed, so a form or flow fails with that text before it
// runs any statement.
QSqlDatabase bancoConectado();

// Shown instead of opening a database on a Firebird server when the INI holds no account for it
// ([BANCO] Usuario and Senha).
QString textoSemContaServidor(const QString &database);

// Opens the program connection on the given database. When it is the default database of the
// program folder and the file does not exist yet, it is created from the schema first.
void conectaBanco(Conexao &con, const QString &database);
