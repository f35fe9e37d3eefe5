// The classifications of an operation, on both sides: a code is checked, stored and deleted
// padded with zeros to its width ("23" is "023"), and a code kept unpadded (on the operation or
// in the register) by an older version is the same code.
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "records/nucleo/Enquadramento_Regras.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class EnquadramentoComZeros : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
    AlvoEnquadramento alvo() const { return {.lado = &lado(), .registro = "R1", .operacao = 1}; }
    // The operation's codes in order, joined by "|".
    QString codigos() const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ID_ENQUADRAMENTO FROM %1 ORDER BY 1")
                               .arg(esquemaEnquadramento(lado()).tabela)));
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r.join(QLatin1Char('|'));
    }
};

TEST_P(EnquadramentoComZeros, codigoCurtoGuardadoComZerosEAntigoAchado)
{
    const LadoLote &l = lado();
    const QString modulo = esquemaEnquadramento(l).colunaModulo;
    // '023' as the register keeps codes now; '7' kept unpadded by an older version.
    for (const char *c : {"023", "7"})
        executa(QStringLiteral("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, %1) "
                               "VALUES ('%2', 'E%2', -1)")
                    .arg(modulo, QLatin1String(c)));
    executa(QStringLiteral("INSERT INTO %1 (%2) VALUES ('R1')").arg(l.registro, l.chave));
    executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO) VALUES ('R1', 1)")
                .arg(l.operacao, l.chave));
    executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_ENQUADRAMENTO) "
                           "VALUES ('R1', 1, '7')")
                .arg(l.enquadramento, l.chave));

    // The check finds the register's row whichever way either side holds the code.
    const struct
    {
        const char *digitado;
        const char *codigo;
        const char *descricao;
    } checagens[] = {
        {"23", "023", "E023"}, {" 023 ", "023", "E023"}, {"7", "007", "E7"}, {"007", "007", "E7"}};
    for (const auto &c : checagens) {
        SCOPED_TRACE(c.digitado);
        const CodigoEnquadramento r =
            confereCodigoEnquadramento(banco(), esquemaEnquadramento(l), c.digitado);
        EXPECT_EQ(r.situacao, SituacaoCodigo::Valido);
        EXPECT_EQ(r.codigo, c.codigo);
        EXPECT_EQ(r.descricao, c.descricao);
    }

    // A short code is stored padded; the old row is listed under the padded code and saved
    // again as itself, not linked a second time.
    EXPECT_EQ(gravaEnquadramento(banco(), alvo(), "23", {}, nullptr),
              GravacaoEnquadramento::Incluido);
    const QList<LinhaEnquadramento> linhas = listaEnquadramentos(banco(), alvo()).linhas;
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0].codigo, "007");
    EXPECT_EQ(linhas[1].codigo, "023");
    EXPECT_EQ(gravaEnquadramento(banco(), alvo(), "7", {}, &linhas[0]),
              GravacaoEnquadramento::Alterado);
    EXPECT_EQ(codigos(), "023|7");

    // Deleted by the padded code.
    excluiEnquadramento(banco(), alvo(), "007");
    EXPECT_EQ(codigos(), "023");

    // A service template kept unpadded gives padded codes.
    executa("INSERT INTO SERVICO (ID_SERVICO) VALUES ('S1')");
    executa("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('S1', '5')");
    EXPECT_EQ(substituiPeloServico(banco(), alvo(), "S1"), QStringList{"5"});
    EXPECT_EQ(codigos(), "005");
}

INSTANTIATE_TEST_SUITE_P(Lados, EnquadramentoComZeros, testing::Bool(), [](const auto &i) {
    return std::string(i.param ? "RVS" : "RAS");
});

} // namespace
