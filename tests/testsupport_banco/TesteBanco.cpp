/*
 * Gives every database test a fresh file with the whole schema and the main data module connected
 * to it. bancoModelo() finds or builds, once per process, a template named after a hash of the
 * schema scripts and the program version, with a lock file so concurrent processes build it once.
 * SetUp() copies the template into the test folder, points the address at the run's server and
 * stores its account in the INI when asked, then opens the module's connection; TearDown() closes
 * it before the folder goes. The SQL helpers report errors as non-fatal failures, and
 * escreveEmOutraEstacao() writes through a connection of its own on another thread.
 */
#include "tests/testsupport_banco/TesteBanco.h"

#include "base/dados/uDM.h"
#include "db/Banco.h"
#include "platform/Ajustes.h"
#include "tests/testsupport_banco/ServidorFirebird.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>

QString bancoModelo()
{
    // One template per schema content, shared by the test processes of a run: creating the
    // schema is the slow part, copying the file is not.
    static QString caminho;
    // The path is stored only after success, so a call that threw leaves it empty and the next
    // call tries again.
    if (!caminho.isEmpty())
        return caminho;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList arquivos;
    QDirIterator it(QStringLiteral(":/db/schema"), {QStringLiteral("*.sql")}, QDir::Files);
    while (it.hasNext())
        arquivos << it.next();
    // Iterator order is not fixed; sorting gives every process the same hash. Names are hashed
    // with contents, so a renamed script also changes the key.
    arquivos.sort();
    for (const QString &a : std::as_const(arquivos)) {
        QFile f(a);
        f.open(QIODevice::ReadOnly);
        hash.addData(a.toUtf8());
        hash.addData(f.readAll());
    }
    hash.addData(versaoPrograma().toUtf8());
    const QString pastaModelos = QDir::temp().filePath(QStringLiteral("praventum-modelos"));
    QDir().mkpath(pastaModelos);
    // The first 16 hex digits of the SHA-1 name the template file.
    const QString destino =
        QDir(pastaModelos)
            .filePath(QString::fromLatin1(hash.result().toHex().left(16)) + QStringLiteral(".fdb"));
    // One process creates the template; the others of the run wait for it.
    QLockFile trava(destino + QStringLiteral(".lock"));
    // With 0 a waiting process does not treat the lock as stale just because creating the schema
    // takes long.
    trava.setStaleLockTime(0);
    // Blocks until held; the lock is released when trava is destroyed at return.
    trava.lock();
    if (!QFile::exists(destino)) {
        const QString temporario =
            destino + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
        QFile::remove(temporario);
        ParametrosBanco p;
        p.database = temporario;
        criaBancoDoEsquema(p, false);
        // rename() is atomic: a concurrent process either sees the whole file or none.
        if (!QFile::rename(temporario, destino))
            QFile::remove(temporario);
    }
    caminho = destino;
    return caminho;
}

void TesteBanco::SetUp()
{
    TestePasta::SetUp();
    m_banco = arquivo(QStringLiteral("PRAVENTO.FDB"));
    QString modelo;
    try {
        modelo = bancoModelo();
    } catch (const std::exception &e) {
        FAIL() << "schema: " << e.what();
    }
    ASSERT_TRUE(QFile::copy(modelo, m_banco));
    // The copy carries the template's permissions; this makes it writable by its owner.
    QFile::setPermissions(m_banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_endereco = m_banco;
    if (m_motor == Motor::Servidor) {
        try {
            const ServidorFirebird s = ServidorFirebird::daExecucao();
            m_endereco = s.endereco(m_banco);
            // The connection code reads the account from the BANCO section, so it logs in with the
            // password drawn when the server started.
            Ajustes::grava(QStringLiteral("BANCO"), QStringLiteral("Usuario"), s.usuario);
            Ajustes::grava(QStringLiteral("BANCO"), QStringLiteral("Senha"), s.senha);
        } catch (const std::exception &e) {
            FAIL() << "Firebird server: " << e.what();
        }
    }
    // Created before opening, so TearDown() still closes the module when abre() failed.
    m_dm = std::make_unique<TDM>();
    try {
        m_dm->sqlCon.abre(m_endereco);
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
}

void TesteBanco::TearDown()
{
    if (m_dm) {
        // Closed before TestePasta::TearDown(), which handles the folder holding the file.
        m_dm->sqlCon.fecha();
        m_dm.reset();
    }
    TestePasta::TearDown();
}

QSqlDatabase TesteBanco::banco() const
{
    return m_dm->sqlCon.banco();
}

int TesteBanco::contaLinhas(const QString &tabela, const QString &condicao) const
{
    QSqlQuery q(banco());
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tabela;
    if (!condicao.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicao;
    // -1 with a non-fatal failure lets the test go on and report further checks.
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return -1;
    }
    return q.value(0).toInt();
}

void TesteBanco::executa(const QString &sql) const
{
    QSqlQuery q(banco());
    if (!q.exec(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

std::future<int> escreveEmOutraEstacao(const QString &caminhoBanco, const QString &sql)
{
    // Captures by value: the thread may outlive the caller's strings.
    return std::async(std::launch::async, [caminhoBanco, sql] {
        const QString nome = QStringLiteral("outraEstacao");
        int alteradas = -1;
        {
            ParametrosBanco par;
            par.database = caminhoBanco;
            QSqlDatabase db = abreConexao(nome, par);
            db.transaction();
            QSqlQuery q(db);
            if (q.exec(sql))
                alteradas = q.numRowsAffected();
            // The commit is tried even after a failed statement; its failure replaces the count
            // with -2.
            if (!db.commit())
                alteradas = -2;
        }
        fechaConexao(nome);
        return alteradas;
    });
}
