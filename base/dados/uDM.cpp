/*
 * Opens the program's database connection and keeps the main data module, TDM, which registers
 * itself in a file-level pointer that DM() and bancoConectado() read. A TDM must therefore exist
 * before either is called. Its chains for LOG, CONFIG and scratch queries run on the connection
 * named "IBConnection". CONFIG reads and writes open cdsConfig only when it is closed, and close
 * it again afterwards.
 */
#include "base/dados/uDM.h"

#include "db/Banco.h"
#include "platform/Ajustes.h"
#include "platform/Erros.h"

#include <QFileInfo>
#include <QSqlDatabase>

namespace {
TDM *g_dm = nullptr;
}

QString textoSemContaServidor(const QString &database)
{
    return QStringLiteral("O banco de dados %1 fica em um servidor Firebird e o PRAVENTO.INI não "
                          "informa a conta de acesso a ele.\rInforme o usuário e a senha do "
                          "servidor nas chaves Usuario e Senha da seção [BANCO] do PRAVENTO.INI.")
        .arg(database.trimmed());
}

void Conexao::abre(const QString &database)
{
    ParametrosBanco p;
    p.database = database;
    p.role = Ajustes::roleBanco();
    // A server path needs the account from the INI. A local file is opened with the INI user
    // alone.
    if (bancoRemoto(database)) {
        // Nothing is tried with a guessed account.
        const std::optional<Ajustes::ContaBanco> conta = Ajustes::contaServidorBanco();
        if (!conta)
            throw ErroBanco(textoSemContaServidor(database));
        p.usuario = conta->usuario;
        p.senha = conta->senha;
    } else {
        p.usuario = Ajustes::usuarioBanco();
    }
    // m_database changes only after abreConexao returns, so a failed open keeps the previous path.
    abreConexao(m_nome, p);
    m_database = database;
}

void Conexao::fecha()
{
    fechaConexao(m_nome);
}

bool Conexao::conectado() const
{
    // Checks that the name is registered before looking it up, and passes false so the check never
    // opens the connection.
    return QSqlDatabase::contains(m_nome) && QSqlDatabase::database(m_nome, false).isOpen();
}

QSqlDatabase Conexao::banco() const
{
    return QSqlDatabase::database(m_nome, false);
}

void ligaCadeia(SqlDataSet &sql,
                ClientDataSet &cds,
                DataSource &ds,
                const QString &comando,
                ClientDataSet::ModoAtualizacao modo)
{
    // This is the same literal name as TDM::sqlCon, so other modules share the connection without
    // needing a TDM.
    sql.setConexao(QStringLiteral("IBConnection"));
    sql.setCommandText(comando);
    cds.setProvider(&sql, modo);
    ds.setDataSet(&cds);
}

TDM::TDM(QObject *parent)
    : QObject(parent)
{
    // The TDM built last is the one that DM() returns.
    g_dm = this;
    liga(sqlDsTemp, cdsTemp, dsTemp, {});
    liga(sqlDsLog, cdsLog, dsLog, QStringLiteral("SELECT * FROM LOG"));
    liga(sqlDsConfig, cdsConfig, dsConfig, QStringLiteral("SELECT * FROM CONFIG"));
}

TDM::~TDM()
{
    // The pointer is cleared only when it still points here, so a newer instance stays registered.
    if (g_dm == this)
        g_dm = nullptr;
}

TDM *TDM::instancia()
{
    return g_dm;
}

TDM &DM()
{
    Q_ASSERT(g_dm);
    return *g_dm;
}

QSqlDatabase bancoConectado()
{
    if (!g_dm || !g_dm->sqlCon.conectado())
        throw ErroBanco(QStringLiteral("Banco de dados não conectado"));
    return g_dm->sqlCon.banco();
}

void TDM::liga(SqlDataSet &sql,
               ClientDataSet &cds,
               DataSource &ds,
               const QString &comando,
               ClientDataSet::ModoAtualizacao modo)
{
    sql.setConexao(sqlCon.nome());
    sql.setCommandText(comando);
    cds.setProvider(&sql, modo);
    ds.setDataSet(&cds);
}

void TDM::abreConfig()
{
    // An already open cdsConfig is reused. Either way the cursor goes back to the first row.
    if (!cdsConfig.ativo()) {
        sqlDsConfig.setCommandText(QStringLiteral("SELECT * FROM CONFIG"));
        cdsConfig.open();
    }
    cdsConfig.first();
}

void TDM::fechaConfig()
{
    cdsConfig.close();
}

QVariant TDM::config(const QString &coluna)
{
    // The open state found on entry is restored, so a caller that opened CONFIG keeps it open.
    const bool estavaAberto = cdsConfig.ativo();
    abreConfig();
    const QVariant v = cdsConfig.isEmpty() ? QVariant() : cdsConfig.valor(coluna);
    if (!estavaAberto)
        fechaConfig();
    return v;
}

void TDM::gravaConfig(const QString &coluna, const QVariant &valor)
{
    const bool estavaAberto = cdsConfig.ativo();
    abreConfig();
    try {
        cdsConfig.edit();
        cdsConfig.setValor(coluna, valor);
        cdsConfig.post();
    } catch (...) {
        cdsConfig.cancel();
        if (!estavaAberto)
            fechaConfig();
        throw;
    }
    if (!estavaAberto)
        fechaConfig();
}

void conectaBanco(Conexao &con, const QString &database)
{
    // Absolute paths are compared, so a relative and an absolute form of the default database
    // match.
    const bool padrao = QFileInfo(database).absoluteFilePath() ==
                        QFileInfo(Ajustes::databasePadrao()).absoluteFilePath();
    if (padrao && !bancoRemoto(database) && !QFileInfo::exists(database)) {
        ParametrosBanco p;
        p.database = database;
        p.usuario = Ajustes::usuarioBanco();
        criaBancoDoEsquema(p);
    }
    con.abre(database);
}

#include "moc_uDM.cpp"
