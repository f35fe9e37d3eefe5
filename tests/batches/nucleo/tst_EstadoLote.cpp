#include "base/dados/uDM.h"
#include "batches/nucleo/EstadoLote.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

#include <functional>

namespace {

// Every state as stored, in lower case and blank as older rows may hold it, with what each rule
// says of it.
struct CasoEstado
{
    const char *status; // nullptr: SQL null
    EstadoLote estado;
    bool fechado;
    bool retem;
    bool acompanhavel;
};

// clang-format off
const CasoEstado kCasos[] = {
    {nullptr, EstadoLote::Nenhum,          false, false, false},
    {"",      EstadoLote::Nenhum,          false, false, false},
    {" ",     EstadoLote::Nenhum,          false, false, false},
    {"EP",    EstadoLote::EmProcessamento, false, true,  true},
    {"ep",    EstadoLote::EmProcessamento, false, true,  true},
    {"PS",    EstadoLote::Sucesso,         true,  true,  false},
    {"ps",    EstadoLote::Sucesso,         true,  true,  false},
    {"PR",    EstadoLote::Ressalvas,       true,  true,  false},
    {"P",     EstadoLote::Outro,           false, false, false},
    {"FA",    EstadoLote::FalhaRegras,     false, false, false},
    {"NR",    EstadoLote::FalhaFormato,    false, false, false},
    {"EX",    EstadoLote::Excluido,        false, false, false},
    {"XX",    EstadoLote::Outro,           false, false, false},
};
// clang-format on

struct Regra
{
    const char *nome;
    std::function<bool(EstadoLote)> predicado;
    std::function<QString(const QString &)> sql;
    bool CasoEstado::*esperado;
};

const Regra kRegras[] = {
    {"fechado", loteFechado, sqlLoteFechado, &CasoEstado::fechado},
    {"retem", loteRetemRegistros, sqlLoteRetemRegistros, &CasoEstado::retem},
    {"acompanhavel", loteAcompanhavel, sqlLoteAcompanhavel, &CasoEstado::acompanhavel},
};

TEST(EstadoLote, codigosLidosSemBrancosNemCaixa)
{
    for (const CasoEstado &c : kCasos) {
        SCOPED_TRACE(c.status ? c.status : "<null>");
        const EstadoLote e = estadoLote(QLatin1String(c.status ? c.status : ""));
        EXPECT_EQ(e, c.estado);
        const QString codigo = codigoEstadoLote(e);
        if (e == EstadoLote::Nenhum || e == EstadoLote::Outro)
            EXPECT_TRUE(codigo.isEmpty());
        else
            EXPECT_EQ(codigo, QString::fromLatin1(c.status).trimmed().toUpper());
    }
}

class EstadoLoteBanco : public TesteBanco
{
};

// Each rule through its predicate and through its SQL on the batch table: the same rows.
TEST_F(EstadoLoteBanco, cadaRegraIgualNoPredicadoENoSql)
{
    for (int i = 0; i < int(std::size(kCasos)); ++i) {
        QSqlQuery q(banco());
        ASSERT_TRUE(
            q.prepare(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, STATUS) VALUES (?, ?)")));
        q.addBindValue(i + 1);
        q.addBindValue(kCasos[i].status ? QVariant(QLatin1String(kCasos[i].status))
                                        : QVariant(QMetaType(QMetaType::QString)));
        ASSERT_TRUE(q.exec());
    }
    for (const Regra &r : kRegras) {
        SCOPED_TRACE(r.nome);
        QList<int> peloPredicado, esperados;
        for (int i = 0; i < int(std::size(kCasos)); ++i) {
            const CasoEstado &c = kCasos[i];
            if (r.predicado(estadoLote(QLatin1String(c.status ? c.status : ""))))
                peloPredicado << i + 1;
            if (c.*(r.esperado))
                esperados << i + 1;
        }
        EXPECT_EQ(peloPredicado, esperados);
        QSqlQuery q(banco());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT L.ID_LOTE FROM RAS_LOTE L WHERE %1 ORDER BY 1")
                               .arg(r.sql(QStringLiteral("L.STATUS")))));
        QList<int> peloSql;
        while (q.next())
            peloSql << q.value(0).toInt();
        EXPECT_EQ(peloSql, esperados);
    }
}

} // namespace
