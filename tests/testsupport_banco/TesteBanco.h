#pragma once

#include "tests/testsupport/TestePasta.h"

#include <QSqlDatabase>
#include <QString>

#include <future>
#include <memory>
#include <ostream>

class TDM;

// ...plus a fresh database with the whole schema, copied from a template made once per run,
// and the main data module connected to it.
class TesteBanco : public TestePasta
{
public:
    // Who opens the file: this process's embedded engine, or the run's private server (the
    // program then reaches it as "127.0.0.1/<port>:<file>" with the account in its INI).
    enum class Motor { Embutido, Servidor };

protected:
    explicit TesteBanco(Motor motor = Motor::Embutido)
        : m_motor(motor)
    {
    }

    void SetUp() override;
    void TearDown() override;

    TDM &dm() { return *m_dm; }
    QSqlDatabase banco() const;
    QString caminhoBanco() const { return m_banco; }
    // What the program opens: the file itself, or its address on the server.
    QString enderecoBanco() const { return m_endereco; }
    Motor motor() const { return m_motor; }

    // Row count of a table (a name from the test's own code, never from input).
    int contaLinhas(const QString &tabela, const QString &condicao = {}) const;
    // Runs one statement; fails the test on error.
    void executa(const QString &sql) const;

private:
    Motor m_motor;
    std::unique_ptr<TDM> m_dm;
    QString m_banco;
    QString m_endereco;
};

inline void PrintTo(TesteBanco::Motor m, std::ostream *os)
{
    *os << (m == TesteBanco::Motor::Embutido ? "Embutido" : "Servidor");
}

// Another workstation, on a thread of its own with its own connection to the database file:
// runs one statement in a transaction of its own and commits. The rows it changed; -1 when the
// statement failed, -2 when the commit did. For tests that a run does not hold rows while it
// waits for the user.
std::future<int> escreveEmOutraEstacao(const QString &caminhoBanco, const QString &sql);

// Path of a database file with the whole schema, made once per test process.
QString bancoModelo();
