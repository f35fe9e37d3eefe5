#include "records/nucleo/MarcasArquivo.h"

#include "app/dados/uDM.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

const QDateTime Momento(QDate(2026, 12, 11), QTime(3, 15, 42));

class Marcas : public TesteBanco, public testing::WithParamInterface<const LadoLote *>
{
protected:
    const LadoLote &lado() const { return *GetParam(); }
    QString nomes(QString sql) const
    {
        return sql.replace("{reg}", lado().registro)
            .replace("{op}", lado().operacao)
            .replace("{enq}", lado().enquadramento)
            .replace("{chave}", lado().chave)
            .replace("{S}", lado().sigla);
    }
    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const char *r : {"R1", "R2"}) {
            executa(nomes("INSERT INTO {reg} ({chave}) VALUES ('%1')").arg(r));
            executa(nomes("INSERT INTO {op} ({chave}, ID_OPERACAO) VALUES ('%1', 1)").arg(r));
        }
    }
    QString consulta(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(nomes(sql)));
        QStringList l;
        while (q.next())
            l << (q.value(0).isNull() ? QString() : q.value(0).toString()) + QLatin1Char('/') +
                     (q.value(1).isNull() ? QString() : q.value(1).toString());
        return l.join(QLatin1Char(' '));
    }
};

// Only a row still pending changes: a row already sent keeps its marks even when it waits for
// its exclusion, and the same code of another record is not touched.
TEST_P(Marcas, escritoNaRetificacao)
{
    // clang-format off
    const QList<std::array<const char *, 5>> casos{
        // registro codigo exclusao enviado depois
        {"R1", "1", "-1",   "NULL", "1/-1"},
        {"R1", "2", "-1",   "-1",   "-1/-1"},
        {"R1", "3", "NULL", "NULL", "/-1"},
        {"R1", "4", "0",    "NULL", "0/-1"},
        {"R2", "1", "-1",   "NULL", "-1/"},
    };
    // clang-format on
    for (const auto &c : casos)
        executa(nomes("INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO, "
                      "ENVIADO) VALUES ('%1', 1, '%2', %3, %4)")
                    .arg(c[0], c[1], c[2], c[3]));
    MarcasArquivo marcas(banco(), lado());
    for (const char *codigo : {"1", "2", "3", "4"})
        marcas.marcaEscritoNaRetificacao(Anexo::Enquadramento, " R1 ", 1, codigo);
    for (const auto &c : casos)
        EXPECT_EQ(consulta(QStringLiteral("SELECT EXCLUSAO, ENVIADO FROM {enq} WHERE {chave} = "
                                          "'%1' AND ID_ENQUADRAMENTO = '%2'")
                               .arg(c[0], c[1])),
                  QLatin1String(c[4]))
            << c[0] << " " << c[1];
}

// Each file keeps its own history row; the record's operations, and only its, get the moment.
TEST_P(Marcas, historicoEMomento)
{
    MarcasArquivo marcas(banco(), lado());
    marcas.acrescentaHistoricoRetificacao(AlvoEstado::Registro, {"R1 "}, Momento);
    marcas.acrescentaHistoricoRetificacao(AlvoEstado::Registro, {"R1"}, Momento.addSecs(1));
    EXPECT_EQ(consulta("SELECT COUNT(*), COUNT(DISTINCT DH_RETIF) FROM {S}_RETIFICACAO "
                       "WHERE {chave} = 'R1'"),
              "2/2");
    marcas.marcaMomentoOperacoes(Movimento::Retificacao, "R1", Momento);
    EXPECT_EQ(consulta("SELECT {chave}, DH_XML_RETIF FROM {op} ORDER BY 1"),
              "R1/" + Momento.toString(Qt::ISODateWithMs) + " R2/");
}

INSTANTIATE_TEST_SUITE_P(Lados, Marcas, testing::Values(&ladoRAS(), &ladoRVS()), [](const auto &i) {
    return std::string(i.param->sigla.toStdString());
});

} // namespace
