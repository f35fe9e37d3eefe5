/*
 * Tests the DI and RE linking rules without the form: number validation and formatting, saving,
 * renumbering, excluding and listing linked numbers. The parameterised suite runs every case on
 * both sides (false picks RAS, true RVS) and in four modes: normal or rectification, on ordinary
 * operation 1 or amendment operation 2. Each test builds R1 with montaRegistro, writes through
 * gravaVinc or excluiVinc, and compares marcas() with the string the case expects.
 */
#include "platform/Erros.h"
#include "records/nucleo/ProcVinc_Regras.h"
#include "tests/records/didre/Fixture.h"
#include "tests/testsupport/Impressao.h"

#include <gtest/gtest.h>

namespace {

TEST(NumeroDI, digitoVerificador)
{
    const struct
    {
        QString numero;
        bool valido;
    } casos[] = {{kDI1, true},
                 {kDI2, true},
                 {QStringLiteral("13/9876543-2"), true}, // separators ignored
                 {kDIErrada, false},
                 {QStringLiteral("140012345"), false}, // nine digits
                 {QString(), false}};
    for (const auto &c : casos)
        EXPECT_EQ(numeroDIValido(c.numero), c.valido) << c.numero.toStdString();
    // A DI gets a slash after its second digit and a dash before its last; an RE gets only the
    // slash.
    EXPECT_EQ(numeroFormatado(TipoVinc::DI, kDI1), "14/0012345-5");
    EXPECT_EQ(numeroFormatado(TipoVinc::RE, kRE1), "14/0000000001");
}

struct Caso
{
    const char *nome;
    bool retificacao;
    int operacao;
    const char *marcas; // RETIFICACAO|DATA_RETIFICACAO|RETIF_ADITIVO after the change
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nome;
}

// Both sides, both modes, an ordinary and an amendment operation.
class RegrasProcVinc : public BaseProcVinc,
                       public testing::WithParamInterface<std::tuple<bool, Caso>>
{
protected:
    // The side flag in the tuple follows the same mapping as the suite names: false is RAS, true
    // is RVS.
    const LadoLote &lado() const { return std::get<0>(GetParam()) ? ladoRVS() : ladoRAS(); }
    const Caso &caso() const { return std::get<1>(GetParam()); }
    PedidoProcVinc pedido() const
    {
        return PedidoProcVinc{&lado(), QStringLiteral("R1"), caso().operacao, caso().retificacao};
    }
    // Counts the side's DI or RE link rows for the case's operation only; a non-empty cond is
    // ANDed onto that filter.
    int linhas(TipoVinc t, const QString &cond = {}) const
    {
        return contaLinhas(tabelaVinc(lado(), t),
                           QStringLiteral("ID_OPERACAO = %1").arg(caso().operacao) +
                               (cond.isEmpty() ? QString() : " AND " + cond));
    }
};

TEST_P(RegrasProcVinc, gravarMarcaARetificacao)
{
    montaRegistro(lado());
    gravaVinc(banco(), pedido(), TipoVinc::DI, {}, QStringLiteral("14/0012345-5"));
    gravaVinc(banco(), pedido(), TipoVinc::RE, {}, kRE1); // no check digit
    EXPECT_EQ(linhas(TipoVinc::DI, "NR_DI = '" + kDI1 + "' AND EXCLUSAO IS NULL"), 1);
    EXPECT_EQ(linhas(TipoVinc::RE, "NR_RE = '" + kRE1 + "'"), 1);
    // Normal modes leave R1 as built; rectification on operation 1 sets RETIFICACAO to -1 and
    // clears DATA_RETIFICACAO; on amendment operation 2 only RETIF_ADITIVO becomes -1.
    EXPECT_EQ(marcas(lado(), caso().operacao), QLatin1String(caso().marcas));

    // A sent number renumbered goes out again in rectification.
    executa(QStringLiteral("UPDATE %1 SET ENVIADO = -1").arg(lado().operacaoDI));
    // With every row flagged as sent, renumbering kDI1 to kDI2 clears ENVIADO only in
    // rectification, so the row goes out again.
    gravaVinc(banco(), pedido(), TipoVinc::DI, kDI1, kDI2);
    EXPECT_EQ(linhas(TipoVinc::DI, "NR_DI = '" + kDI2 + "'"), 1);
    EXPECT_EQ(linhas(TipoVinc::DI, "ENVIADO IS NULL"), caso().retificacao ? 1 : 0);
}

TEST_P(RegrasProcVinc, excluirApagaOuMarca)
{
    montaRegistro(lado());
    executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, NR_DI, ENVIADO) VALUES ('R1', %3, "
                           "'%4', -1)")
                .arg(lado().operacaoDI, lado().chave)
                .arg(caso().operacao)
                .arg(kDI1));
    // A sent number: rectification keeps its row, normal mode deletes it.
    excluiVinc(banco(), pedido(), TipoVinc::DI, kDI1);
    if (caso().retificacao) {
        // The row stays, flagged for the next file, and the record or amendment is marked.
        EXPECT_EQ(linhas(TipoVinc::DI, "EXCLUSAO = -1 AND ENVIADO IS NULL"), 1);
    } else {
        EXPECT_EQ(linhas(TipoVinc::DI), 0);
    }
    EXPECT_EQ(marcas(lado(), caso().operacao), QLatin1String(caso().marcas));
}

// A refused number changes nothing: neither a row nor a mark.
TEST_P(RegrasProcVinc, recusadoNaoDeixaMarca)
{
    montaRegistro(lado());
    // The first save runs in normal mode, so it leaves no mark; the same number again is refused
    // as a duplicate with ErroBanco.
    gravaVinc(banco(), {&lado(), "R1", caso().operacao, false}, TipoVinc::DI, {}, kDI1);
    EXPECT_THROW(gravaVinc(banco(), pedido(), TipoVinc::DI, {}, kDI1), ErroBanco);
    // The DI check digit is tested on the acquisition side only.
    if (lado().venda)
        gravaVinc(banco(), {&lado(), "R1", caso().operacao, false}, TipoVinc::DI, {}, kDIErrada);
    else
        EXPECT_THROW(gravaVinc(banco(), pedido(), TipoVinc::DI, {}, kDIErrada), Erro);
    // An RE one digit longer than kRE1 is refused in every mode.
    EXPECT_THROW(gravaVinc(banco(), pedido(), TipoVinc::RE, {}, kRE1 + "9"), Erro);
    EXPECT_EQ(linhas(TipoVinc::DI), lado().venda ? 2 : 1);
    EXPECT_EQ(linhas(TipoVinc::RE), 0);
    // Every mode expects the marks as built, rectification included: a refused write leaves no
    // mark.
    EXPECT_EQ(marcas(lado(), caso().operacao), "0|2014-05-05|-");
}

// Two sides times four cases gives eight instances, named like RAS_normal or
// RVS_retificacaoAditivo.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    RegrasProcVinc,
    testing::Combine(testing::Values(false, true),
                     testing::Values(Caso{"normal", false, 1, "0|2014-05-05|-"},
                                     Caso{"normalAditivo", false, 2, "0|2014-05-05|-"},
                                     Caso{"retificacao", true, 1, "-1|-|-"},
                                     Caso{"retificacaoAditivo", true, 2, "0|2014-05-05|-1"})),
    [](const auto &i) {
        return std::string(std::get<0>(i.param) ? "RVS_" : "RAS_") + std::get<1>(i.param).nome;
    });

TEST_F(BaseProcVinc, listaComExcluidasEmOrdem)
{
    montaRegistro(ladoRAS());
    executa(
        "INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI, EXCLUSAO) VALUES ('R1', 1, '" +
        kDI2 + "', 1)");
    executa(
        "INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI, EXCLUSAO) VALUES ('R1', 1, '" +
        kDI1 + "', -1)");
    executa("INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI) VALUES ('R1', 2, '" + kDI1 +
            "')");
    // Only operation 1 is listed, excluded rows included; kDI1, with EXCLUSAO -1, comes ahead of
    // kDI2, which was inserted before it.
    const QList<NumeroVinc> l = listaVinc(banco(), {&ladoRAS(), "R1", 1, false}, TipoVinc::DI);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].numero, kDI1);
    EXPECT_EQ(l[0].exclusao, -1);
    EXPECT_EQ(l[1].exclusao, 1);
}

} // namespace
