/*
 * Opens and closes named database connections with the user, password and role kept in the
 * settings, and builds the shared data module. In the data module each table is a chain of query,
 * client dataset and data source, wired in that order. TDM registers itself as the one instance
 * that DM() and TDM::instancia() return, so it must be constructed before either is used. The
 * CONFIG reads and writes open that table only when needed and leave it open or closed as they
 * found it. conectaBanco creates the default database from the schema when it is a missing local
 * file, and then opens it.
 */
#include "app/dados/uDM.h"

#include "platform/Ajustes.h"
#include "db/Banco.h"
#include "platform/Erros.h"

#include <QFileInfo>
#include <QSqlDatabase>

namespace {
// The last TDM constructed. Only the destructor of that same object clears it.
TDM *g_dm = nullptr;
}

void Conexao::abre(const QString &database)
{
    ParametrosBanco p;
    p.database = database;
    p.usuario = Ajustes::usuarioBanco();
    p.senha = Ajustes::senhaBanco();
    p.role = Ajustes::roleBanco();
    abreConexao(m_nome, p);
    m_database = database;
}

void Conexao::fecha()
{
    fechaConexao(m_nome);
}

bool Conexao::conectado() const
{
    // Registration is checked first, so an unknown name answers false without a lookup. Passing
    // false means asking never tries to open the connection.
    return QSqlDatabase::contains(m_nome) && QSqlDatabase::database(m_nome, false).isOpen();
}

QSqlDatabase Conexao::banco() const
{
    // Returns the handle without opening it, so a closed connection stays closed.
    return QSqlDatabase::database(m_nome, false);
}

// Wires the same chain as TDM::liga, but binds the query to the fixed connection name IBConnection
// rather than to the module's own connection.
void ligaCadeia(SqlDataSet &sql, ClientDataSet &cds, DataSource &ds, const QString &comando,
                ClientDataSet::ModoAtualizacao modo)
{
    sql.setConexao(QStringLiteral("IBConnection"));
    sql.setCommandText(comando);
    cds.setProvider(&sql, modo);
    ds.setDataSet(&cds);
}

TDM::TDM(QObject *parent)
    : QObject(parent)
{
    // Registered first, so DM() already answers while the chains below are wired.
    g_dm = this;
    using M = ClientDataSet::ModoAtualizacao;
    liga(sqlDsUsuario, cdsUsuario, dsUsuario, QStringLiteral("SELECT * FROM USUARIO"));
    liga(sqlDsPerfil, cdsPerfil, dsPerfil, QStringLiteral("SELECT * FROM PERFIL"));
    liga(sqlDsPermissao, cdsPermissao, dsPermissao, QStringLiteral("SELECT * FROM PERMISSAO"));
    // The temporary, search and new-id chains start with no command; their text is set before each
    // use.
    liga(sqlDsTemp, cdsTemp, dsTemp, {});
    liga(sqlDsAdq_Vend, cdsAdq_Vend, dsAdq_Vend, QStringLiteral("SELECT * FROM ADQ_VEND"));
    liga(sqlDsPais, cdsPais, dsPais, QStringLiteral("SELECT * FROM PAIS"));
    liga(sqlDsEnquadramento, cdsEnquadramento, dsEnquadramento, QStringLiteral("SELECT * FROM ENQUADRAMENTO"));
    liga(sqlDsMoeda, cdsMoeda, dsMoeda, QStringLiteral("SELECT * FROM MOEDA"));
    liga(sqlDsNBS, cdsNBS, dsNBS, QStringLiteral("SELECT * FROM NBS"));
    liga(sqlDsServico, cdsServico, dsServico, QStringLiteral("SELECT * FROM SERVICO"));
    liga(sqlDsServico_Enquad, cdsServico_Enquad, dsServico_Enquad, QStringLiteral("SELECT * FROM SERVICO_ENQUAD"));
    // Only the search and TAXAS chains pass WhereAll; the others keep liga's default mode.
    liga(sqlDsPesquisa, cdsPesquisa, dsPesquisa, {}, M::WhereAll);
    liga(sqlDsNovoID, cdsNovoID, dsNovoID, {});
    liga(sqlDsTemp2, cdsTemp2, dsTemp2, {});
    liga(sqlDsLog, cdsLog, dsLog, QStringLiteral("SELECT * FROM LOG"));
    liga(sqlDsTemp3, cdsTemp3, dsTemp3, {});
    liga(sqlDsDespesa, cdsDespesa, dsDespesa, QStringLiteral("SELECT * FROM DESPESA"));
    liga(sqlDsLcto, cdsLcto, dsLcto, QStringLiteral("SELECT * FROM LANCAMENTO"));
    liga(sqlDsConfig, cdsConfig, dsConfig, QStringLiteral("SELECT * FROM CONFIG"));
    liga(sqlDsOperador, cdsOperador, dsOperador, QStringLiteral("SELECT * FROM OPERADOR_GESTOR"));
    liga(sqlDsNF, cdsNF, dsNF, QStringLiteral("SELECT * FROM NF"));
    liga(sqlDsTexto, cdsTexto, dsTexto, QStringLiteral("SELECT * FROM TEXTO"));
    liga(sqlDsGrupo_Clientes, cdsGrupo_Clientes, dsGrupo_Clientes, QStringLiteral("SELECT * FROM GRUPO_CLIENTES"));
    liga(sqlDsTaxas, cdsTaxas, dsTaxas, QStringLiteral("SELECT * FROM TAXAS"), M::WhereAll);
}

TDM::~TDM()
{
    // Clears only its own registration, so destroying an older module after a newer one was built
    // leaves the newer one reachable.
    if (g_dm == this)
        g_dm = nullptr;
}

TDM *TDM::instancia()
{
    return g_dm;
}

TDM &DM()
{
    // A TDM must exist before this is called.
    Q_ASSERT(g_dm);
    return *g_dm;
}

void TDM::liga(SqlDataSet &sql, ClientDataSet &cds, DataSource &ds, const QString &comando,
               ClientDataSet::ModoAtualizacao modo)
{
    sql.setConexao(sqlCon.nome());
    sql.setCommandText(comando);
    cds.setProvider(&sql, modo);
    ds.setDataSet(&cds);
}

void TDM::abreConfig()
{
    if (!cdsConfig.ativo()) {
        // The command is set again before opening, so the dataset always reads the whole CONFIG
        // table even if its text was changed.
        sqlDsConfig.setCommandText(QStringLiteral("SELECT * FROM CONFIG"));
        cdsConfig.open();
    }
    // CONFIG is handled as a single row, so the cursor goes to the first row even when the table
    // was already open.
    cdsConfig.first();
}

void TDM::fechaConfig()
{
    cdsConfig.close();
}

QVariant TDM::config(const QString &coluna)
{
    const bool estavaAberto = cdsConfig.ativo();
    abreConfig();
    // An empty CONFIG gives a null QVariant instead of reading a column.
    const QVariant v = cdsConfig.isEmpty() ? QVariant() : cdsConfig.valor(coluna);
    // Closed only if it was closed on entry, so a caller that holds CONFIG open keeps it open.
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
        // Drops the half-made edit, restores the open state and rethrows the same exception.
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
    // Both paths are made absolute, so a relative spelling of the default database still matches
    // it.
    const bool padrao = QFileInfo(database).absoluteFilePath()
                        == QFileInfo(Ajustes::databasePadrao()).absoluteFilePath();
    // A schema is created only for the default database, when it is local and missing; any other
    // path goes straight to abre as given.
    if (padrao && !bancoRemoto(database) && !QFileInfo::exists(database)) {
        ParametrosBanco p;
        p.database = database;
        p.usuario = Ajustes::usuarioBanco();
        criaBancoDoEsquema(p);
    }
    con.abre(database);
}
