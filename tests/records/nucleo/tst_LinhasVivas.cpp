// The live-row rules: every verdict table below is checked through the C++ predicate and through
// the SQL condition run on the real tables of both sides, with an alias and without one, so the
// predicate, the condition and the table cannot drift apart.
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "records/nucleo/LinhasVivas.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

// The values a flag column is checked with: null, 0, -1, 1 and one no one writes.
const std::array<QVariant, 5> &valores()
{
    static const std::array<QVariant, 5> v{
        QVariant(), QVariant(0), QVariant(-1), QVariant(1), QVariant(2)};
    return v;
}

QString literal(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("NULL") : QString::number(v.toInt());
}

std::string nome(const QVariant &v)
{
    return literal(v).toStdString();
}

using Veredito = std::array<bool, 5>; // for null, 0, -1, 1, 2

struct Regra
{
    const char *nome;
    bool (*predicado)(const QVariant &);
    QString (*sql)(const QString &);
    bool pagamento; // CANCELADO of RP/RF rows; else EXCLUSAO of classification, DI and RE rows
    Veredito veredito;
};

void PrintTo(const Regra &r, std::ostream *os)
{
    *os << r.nome;
}

// clang-format off
const Regra regras[] = {
    //                                                                                          null   0      -1     1      2
    {"exclusaoPendente",         exclusaoPendente,         sqlExclusaoPendente,         false, {false, false, true,  false, false}},
    {"exclusaoEnviada",          exclusaoEnviada,          sqlExclusaoEnviada,          false, {false, false, false, true,  false}},
    {"linhaViva",                linhaViva,                sqlLinhaViva,                false, {true,  true,  false, false, true }},
    {"linhaDigitadaNoPortal",    linhaDigitadaNoPortal,    sqlLinhaDigitadaNoPortal,    false, {true,  true,  false, false, false}},
    {"linhaSemExclusaoPendente", linhaSemExclusaoPendente, sqlLinhaSemExclusaoPendente, false, {true,  true,  false, true,  true }},
    {"linhaSemExclusaoEnviada",  linhaSemExclusaoEnviada,  sqlLinhaSemExclusaoEnviada,  false, {true,  true,  true,  false, true }},
    {"pagamentoVivo",            pagamentoVivo,            sqlPagamentoVivo,            true,  {true,  true,  false, false, true }},
};

// Pending for a rectification file, by EXCLUSAO (rows) and ENVIADO (columns).
const std::array<Veredito, 5> pendenteRetificacao = {{
    //  ENVIADO: null   0      -1     1      2
    /* null */ {true,  true,  false, true,  true },
    /* 0    */ {true,  true,  false, true,  true },
    /* -1   */ {true,  true,  false, true,  true },
    /* 1    */ {false, false, false, false, false},
    /* 2    */ {true,  true,  false, true,  true },
}};
// clang-format on

// A table that carries the flag, its key column and the rows of one record 'R1'.
struct Tabela
{
    const LadoLote *lado;
    QString nome;
    QString chave; // the column told apart per row
};

QList<Tabela> tabelasFilhas()
{
    QList<Tabela> t;
    for (const LadoLote *l : {&ladoRAS(), &ladoRVS()}) {
        t << Tabela{l, l->enquadramento, QStringLiteral("ID_ENQUADRAMENTO")};
        t << Tabela{l, l->operacaoDI, QStringLiteral("NR_DI")};
        t << Tabela{l, l->operacaoRE, QStringLiteral("NR_RE")};
    }
    return t;
}

QList<Tabela> tabelasPagamento()
{
    return {Tabela{&ladoRAS(), ladoRAS().pagamento, ladoRAS().chavePagamento},
            Tabela{&ladoRVS(), ladoRVS().pagamento, ladoRVS().chavePagamento}};
}

class LinhasVivas : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const LadoLote *l : {&ladoRAS(), &ladoRVS()}) {
            executa(QStringLiteral("INSERT INTO %1 (%2) VALUES ('R1')").arg(l->registro, l->chave));
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, VALOR) VALUES ('R1', 1, 1)")
                        .arg(l->operacao, l->chave));
        }
    }

    // Inserts one row keyed by its number, with the columns given as SQL literals.
    void insere(const Tabela &t, int numero, const QStringList &colunas, const QStringList &valores)
    {
        const bool filha = t.chave != t.lado->chavePagamento;
        executa(QStringLiteral("INSERT INTO %1 (%2%3, %4, %5) VALUES ('R1'%6, '%7', %8)")
                    .arg(t.nome,
                         t.lado->chave,
                         filha ? QStringLiteral(", ID_OPERACAO") : QString(),
                         t.chave,
                         colunas.join(QStringLiteral(", ")),
                         filha ? QStringLiteral(", 1") : QString())
                    .arg(numero)
                    .arg(valores.join(QStringLiteral(", "))));
    }

    // The numbers of the record's rows that the condition selects, with and without an alias
    // (a row's number is the index of its value in valores()).
    std::set<int> selecionadas(const Tabela &t, QString (*sql)(const QString &))
    {
        std::set<int> comApelido;
        std::set<int> semApelido;
        for (const bool apelido : {true, false}) {
            const QString texto =
                apelido ? QStringLiteral("SELECT A.%1 FROM %2 A WHERE A.%3 = 'R1' AND %4")
                              .arg(t.chave, t.nome, t.lado->chave, sql(QStringLiteral("A")))
                        : QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'R1' AND %4")
                              .arg(t.chave, t.nome, t.lado->chave, sql(QString()));
            QSqlQuery q(banco());
            EXPECT_TRUE(q.exec(texto))
                << texto.toStdString() << ": " << q.lastError().text().toStdString();
            while (q.next())
                (apelido ? comApelido : semApelido).insert(q.value(0).toString().toInt());
        }
        EXPECT_EQ(comApelido, semApelido) << t.nome.toStdString();
        return comApelido;
    }
};

class RegraDeFlag : public LinhasVivas, public testing::WithParamInterface<Regra>
{
};

TEST_P(RegraDeFlag, predicadoESqlSeguemATabela)
{
    const Regra &r = GetParam();
    std::set<int> esperadas;
    for (size_t i = 0; i < valores().size(); ++i) {
        EXPECT_EQ(r.predicado(valores()[i]), r.veredito[i]) << "valor " << nome(valores()[i]);
        if (r.veredito[i])
            esperadas.insert(int(i));
    }
    const QString coluna = r.pagamento ? QStringLiteral("CANCELADO") : QStringLiteral("EXCLUSAO");
    for (const Tabela &t : r.pagamento ? tabelasPagamento() : tabelasFilhas()) {
        for (size_t i = 0; i < valores().size(); ++i)
            insere(t, int(i), {coluna}, {literal(valores()[i])});
        EXPECT_EQ(selecionadas(t, r.sql), esperadas) << t.nome.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Regras, RegraDeFlag, testing::ValuesIn(regras), [](const auto &i) {
    return std::string(i.param.nome);
});

TEST_F(LinhasVivas, pendenteRetificacaoPorExclusaoEEnviado)
{
    std::set<int> esperadas;
    for (size_t e = 0; e < valores().size(); ++e)
        for (size_t v = 0; v < valores().size(); ++v) {
            EXPECT_EQ(linhaPendenteRetificacao(valores()[e], valores()[v]),
                      pendenteRetificacao[e][v])
                << "EXCLUSAO " << nome(valores()[e]) << ", ENVIADO " << nome(valores()[v]);
            if (pendenteRetificacao[e][v])
                esperadas.insert(int(e * valores().size() + v));
        }
    for (const Tabela &t : tabelasFilhas()) {
        for (size_t e = 0; e < valores().size(); ++e)
            for (size_t v = 0; v < valores().size(); ++v)
                insere(t,
                       int(e * valores().size() + v),
                       {QStringLiteral("EXCLUSAO"), QStringLiteral("ENVIADO")},
                       {literal(valores()[e]), literal(valores()[v])});
        EXPECT_EQ(selecionadas(t, sqlLinhaPendenteRetificacao), esperadas) << t.nome.toStdString();
    }
}

} // namespace
