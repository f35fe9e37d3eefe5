#pragma once

#include "tests/testsupport/TestePasta.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

class TDM;

// ...plus a fresh database with the whole schema, copied from a template made once per run,
// and the main data module connected to it.
class TesteBanco : public TestePasta
{
protected:
    void SetUp() override;
    void TearDown() override;

    TDM &dm() { return *m_dm; }
    QSqlDatabase banco() const;
    QString caminhoBanco() const { return m_banco; }

    // Row count of a table (a name from the test's own code, never from input).
    int contaLinhas(const QString &tabela, const QString &condicao = {}) const;
    // Runs one statement; fails the test on error.
    void executa(const QString &sql) const;

private:
    std::unique_ptr<TDM> m_dm;
    QString m_banco;
};

// Path of a database file with the whole schema, made once per test process.
QString bancoModelo();
