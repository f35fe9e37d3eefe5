/*
 * Helpers shared by the benches. BancoBench owns a temporary folder and a database created in it,
 * and hands out one connection named "bench"; its destructor closes that connection only if abre()
 * was called. The seeding functions prepare each INSERT once, rebind it for every row inside one
 * Transacao and commit at the end. executaBench reports a failed statement on stderr and lets the
 * loop go on. Timing uses QElapsedTimer, and medianaDe takes the middle value of the sorted runs.
 */
#include "bench/ApoioBench.h"

#include "db/Transacao.h"

#include <QSqlError>

#include <algorithm>
#include <cstdio>

namespace {

const QString kConexao = QStringLiteral("bench");

} // namespace

BancoBench::BancoBench(const QString &arquivo)
{
    // Set before the database is created, pointing the variable at the temporary folder for the
    // rest of the process.
    qputenv("PRAVENTUM_HOME", m_pasta.path().toLocal8Bit());
    m_parametros.database = m_pasta.filePath(arquivo);
    criaBancoDoEsquema(m_parametros);
}

BancoBench::~BancoBench()
{
    if (m_aberta)
        fechaConexao(kConexao);
}

QSqlDatabase BancoBench::abre()
{
    m_aberta = true;
    return abreConexao(kConexao, m_parametros);
}

bool executaBench(QSqlQuery &q, const char *onde)
{
    // A failure returns false instead of throwing; the seeding loops here do not test the result
    // and go on with the next row.
    if (q.exec())
        return true;
    std::fprintf(stderr,
                 "%s: %s: %s\n",
                 onde ? onde : "consulta",
                 qPrintable(q.lastQuery()),
                 qPrintable(q.lastError().text()));
    return false;
}

int contaLinhas(QSqlQuery &q)
{
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

int contaTabela(QSqlDatabase db, const QString &tabela)
{
    QSqlQuery q(db);
    // The exec result is not checked: a failing statement yields no row, so the count comes back
    // as -1.
    q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela));
    return q.next() ? q.value(0).toInt() : -1;
}

double mede(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    // Nanoseconds scaled to fractional milliseconds, so 2,500,000 ns becomes 2.5.
    return t.nsecsElapsed() / 1e6;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // With an even count this picks the upper of the two middle values: {1, 2, 3, 4} gives index
    // 2, which is 3. An empty list gives 0.
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double medianaDe(int rodadas, const std::function<void()> &f)
{
    std::vector<double> ms;
    for (int i = 0; i < rodadas; ++i)
        ms.push_back(mede(f));
    return mediana(ms);
}

// Table and column names below come from the side descriptor.
void insereRegistroBench(QSqlDatabase db,
                         const LadoLote &lado,
                         const QString &ref,
                         int operacoes,
                         const std::function<QString(int)> &valor)
{
    Transacao t(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (%2, ID_MOEDA) VALUES (?, '220')")
                  .arg(lado.registro, lado.chave));
    q.addBindValue(ref);
    executaBench(q, "registro");
    q.prepare(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                             "DATA_INICIO, VALOR) VALUES (?, ?, '101011100', '249', 1, "
                             "CURRENT_DATE, ?)")
                  .arg(lado.operacao, lado.chave));
    // Operation ids run from 1 to operacoes. The prepared statement is rebound by position for
    // each one.
    for (int i = 1; i <= operacoes; ++i) {
        q.bindValue(0, ref);
        q.bindValue(1, i);
        q.bindValue(2, valor(i));
        executaBench(q, "operação");
    }
    t.commit();
}

void inserePagamentosBench(QSqlDatabase db,
                           const LadoLote &lado,
                           const QString &ref,
                           const PagamentosBench &p)
{
    Transacao t(db);
    QSqlQuery pg(db);
    pg.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, CANCELADO) VALUES (?, ?, ?)")
                   .arg(lado.pagamento, lado.chave, lado.chavePagamento));
    QSqlQuery l(db);
    l.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4, %5, %6) "
                             "VALUES (?, ?, ?, ?, ?, ?)")
                  .arg(lado.dadosPagamento,
                       lado.chave,
                       lado.chavePagamento,
                       lado.chaveLinhaPagamento,
                       lado.valorLinhaPagamento,
                       lado.valorLinhaExterior));
    // A null typed as Int, so CANCELADO receives an integer NULL rather than an untyped invalid
    // value.
    const QVariant nulo(QMetaType(QMetaType::Int));
    for (int i = 1; i <= p.quantos; ++i) {
        const QString chave = p.chave(i);
        pg.bindValue(0, ref);
        pg.bindValue(1, chave);
        pg.bindValue(2, p.cancelado(i) ? QVariant(-1) : nulo);
        executaBench(pg, "pagamento");
        for (const LinhaBench &x : p.linhas(i)) {
            l.bindValue(0, ref);
            l.bindValue(1, chave);
            l.bindValue(2, x.operacao);
            l.bindValue(3, x.linha);
            l.bindValue(4, x.valor);
            l.bindValue(5, p.exterior);
            executaBench(l, "linha");
        }
    }
    t.commit();
}

PagamentosBench
faturasBench(int quantos, int linhas, const std::function<LinhaBench(int, int)> &linha)
{
    PagamentosBench p;
    p.quantos = quantos;
    p.chave = [](int i) {
        // Key of payment i: i = 3 gives "26123".
        return QStringLiteral("2612%1").arg(i);
    };
    p.cancelado = [](int i) {
        // Payments 10, 20, 30 and so on are cancelled: one in ten.
        return i % 10 == 0;
    };
    // linhas and linha are captured by value, so the lambda stays usable after this function
    // returns.
    p.linhas = [linhas, linha](int i) {
        QList<LinhaBench> l;
        for (int j = 0; j < linhas; ++j)
            l.append(linha(i, j));
        return l;
    };
    p.exterior = 1;
    return p;
}

QString chaveLoteBench(int i)
{
    // Zero-padded to six digits: i = 123 gives "RAS000123/26".
    return QStringLiteral("RAS%1/26").arg(i, 6, 10, QLatin1Char('0'));
}

QString enquadramentoLoteBench(int op)
{
    return QString::number(op);
}

QString reLoteBench(int i, int op)
{
    // Example: i = 5, op = 2 gives "26" + "000000005" + "2" = "260000000052", twelve digits while
    // op is a single digit.
    return QStringLiteral("26%1%2").arg(i, 9, 10, QLatin1Char('0')).arg(op);
}

QString diLoteBench(int i, int op)
{
    // Example: i = 5, op = 2 gives "2600000052", ten digits while op is a single digit.
    return QStringLiteral("26%1%2").arg(i, 7, 10, QLatin1Char('0')).arg(op);
}

void insereParticipantesLoteBench(QSqlDatabase db, int vendedores)
{
    QSqlQuery q(db);
    // The acquirer has the fixed id 1 and a 14-digit CNPJ_CPF, the legal-entity form.
    q.prepare(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, CNPJ_CPF) VALUES "
                             "(1, 1, 'ACME DO BRASIL S.A.', '12345678000195')"));
    executaBench(q, "adquirente");
    q.prepare(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, ENDERECO, NUMERO, "
                             "COMPLEMENTO, BAIRRO, CIDADE, UF, ID_PAIS, NIF) VALUES (?, 1, ?, "
                             "'Main Street', ?, 'Suite 200', 'Downtown', 'Springfield', 'IL', "
                             "'249', ?)"));
    // Vendor v gets id 2 + v, street number 100 + v and NIF "US-" + (4711000 + v). For v = 0 that
    // is id 2, "100" and "US-4711000".
    for (int v = 0; v < vendedores; ++v) {
        q.bindValue(0, 2 + v);
        q.bindValue(1, QStringLiteral("GLOBEX CORPORATION %1").arg(v));
        q.bindValue(2, QString::number(100 + v));
        q.bindValue(3, QStringLiteral("US-%1").arg(4711000 + v));
        executaBench(q, "vendedor");
    }
}
