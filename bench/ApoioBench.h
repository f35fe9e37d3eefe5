#pragma once

// What every bench repeats: a fresh database from the schema in a temporary folder, checked
// statements, timing (one run, median of runs) and the seeding of a record with its operations
// and payments (invoicings) on either side.

#include "base/dados/LadoLote.h"
#include "db/Banco.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <vector>

// A temporary folder, made PRAVENTUM_HOME, holding a database created from the schema as the
// program creates its own (forced writes on: every commit reaches the disk). The bench's own
// connection (abre) is closed with it.
class BancoBench
{
public:
    explicit BancoBench(const QString &arquivo = QStringLiteral("BENCH.FDB"));
    ~BancoBench();
    BancoBench(const BancoBench &) = delete;
    BancoBench &operator=(const BancoBench &) = delete;

    const ParametrosBanco &parametros() const { return m_parametros; }
    QString arquivo(const QString &nome) const { return m_pasta.filePath(nome); }
    // A connection of the bench's own (not the data module's).
    QSqlDatabase abre();

private:
    QTemporaryDir m_pasta;
    ParametrosBanco m_parametros;
    bool m_aberta = false;
};

// Runs a prepared statement; a failure is printed (where, statement, error), not fatal.
bool executaBench(QSqlQuery &q, const char *onde = nullptr);
// The rows a statement returns, walked to the end.
int contaLinhas(QSqlQuery &q);
// SELECT COUNT(*) of a table (a fixed name).
int contaTabela(QSqlDatabase db, const QString &tabela);

// Milliseconds of one run.
double mede(const std::function<void()> &f);
double mediana(std::vector<double> v);
// The median milliseconds of `rodadas` runs.
double medianaDe(int rodadas, const std::function<void()> &f);

// The record `ref` of the side (currency 220) with operations 1..n: NBS 101011100, country 249,
// mode 1, started today, VALOR valor(i). One transaction.
void insereRegistroBench(QSqlDatabase db,
                         const LadoLote &lado,
                         const QString &ref,
                         int operacoes,
                         const std::function<QString(int)> &valor);

// A payment (invoicing) row of the bench: operation, row number and amount.
struct LinhaBench
{
    int operacao = 0;
    int linha = 0;
    QString valor;
};
// Payments 1..n of the record: key chave(i), CANCELADO -1 where cancelado(i) (else null), and
// the rows linhas(i), each with `exterior` as the amount kept abroad. One transaction.
struct PagamentosBench
{
    int quantos = 0;
    std::function<QString(int)> chave;
    std::function<bool(int)> cancelado = [](int) {
        return false;
    };
    std::function<QList<LinhaBench>(int)> linhas;
    QVariant exterior;
};
void inserePagamentosBench(QSqlDatabase db,
                           const LadoLote &lado,
                           const QString &ref,
                           const PagamentosBench &p);
// The invoicings of the sale benches: keys "2612<i>", one in ten cancelled (its rows are still
// read and left out of the sums), `linhas` rows each given by linha(i, j) for j 0..linhas-1, 1
// kept abroad on every row.
PagamentosBench
faturasBench(int quantos, int linhas, const std::function<LinhaBench(int, int)> &linha);

// The batch benches' records: the key of record i ("RAS000123/26") and the classification, RE
// and DI each of its operations carries.
QString chaveLoteBench(int i);
QString enquadramentoLoteBench(int op);
QString reLoteBench(int i, int op);
QString diLoteBench(int i, int op);
// Their parties, in the caller's transaction: the acquirer 1 ACME DO BRASIL S.A. (a legal
// entity) and the vendors 2 .. vendedores + 1 with their NIF and address.
void insereParticipantesLoteBench(QSqlDatabase db, int vendedores);
