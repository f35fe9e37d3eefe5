/*
 * Checks the helpers that turn database values into the text of a batch file. Amounts are held as
 * integer cents: centavosDaColuna reads a column into cents, or throws Erro when the amount cannot
 * be exact, and valorLote writes cents back as text. The other helpers cover dates, masked
 * document numbers, the party's address, small coded fields, the link type and the cleaned-up free
 * text. Most tests run a table of cases, and SCOPED_TRACE names the case that failed. One fixture
 * test goes through a real database to compare its exact text with what the driver hands back.
 */
#include "base/dados/uDM.h"
#include "batches/nucleo/ValoresLote.h"
#include "platform/Erros.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Builds inputs of an exact length, so the cuts at 150 and 20000 characters can be hit on both
// sides.
QString repete(const QString &t, qsizetype vezes)
{
    return t.repeated(vezes);
}

// ---- amounts ----

TEST(ValoresLote, valorNaFormaDecimalMaisCurtaComPonto)
{
    // clang-format off
    const struct { qint64 centavos; const char *texto; } casos[] = {
        {123450, "1234.5"},
        {100000, "1000"},
        {123456, "1234.56"},
        {5, "0.05"},
        {50, "0.5"},
        {0, "0"},
        {-5, "-0.05"},
        {-123450, "-1234.5"},
        {-100, "-1"},
        {150000, "1500"},
        {999999999999999999, "9999999999999999.99"},
        {-999999999999999999, "-9999999999999999.99"},
    };
    // clang-format on
    for (const auto &c : casos) {
        // Without the trace, a failure inside the loop would not say which case broke.
        SCOPED_TRACE(c.centavos);
        // The text is the shortest decimal form with a point. For example, 123450 cents gives
        // "1234.5", dropping the cents' trailing zero, and 100000 gives "1000" with no point. 5
        // gives "0.05", keeping the zero in front, and the ±999999999999999999 cases show that 18
        // digits come out whole.
        EXPECT_EQ(valorLote(c.centavos), QString::fromLatin1(c.texto));
    }
}

// The cases show what is accepted. Text is trimmed, may start at the point (".5" gives 50) and may
// carry extra decimals only when they are zeros ("1.5000" gives 150). Integers and doubles of up
// to 15 digits are read exactly, and a null value, empty text or blank text gives nullopt rather
// than zero.
TEST(ValoresLote, centavosDaColunaSoDeValoresExatos)
{
    // clang-format off
    const struct { QVariant coluna; std::optional<qint64> centavos; } casos[] = {
        {QVariant(QStringLiteral("1234.50")), 123450},
        {QVariant(QStringLiteral(" 1000.00 ")), 100000},
        {QVariant(QStringLiteral("0.05")), 5},
        {QVariant(QStringLiteral("-0.05")), -5},
        {QVariant(QStringLiteral(".5")), 50},
        {QVariant(QStringLiteral("12")), 1200},
        {QVariant(QStringLiteral("1.5000")), 150},
        {QVariant(QStringLiteral("9999999999999999.99")), 999999999999999999},
        {QVariant(QStringLiteral("-9999999999999999.99")), -999999999999999999},
        {QVariant(QStringLiteral("10000000000000.00")), 1000000000000000},
        {QVariant(QStringLiteral("9999999999999.9")), 999999999999990},
        {QVariant(1500), 150000},
        {QVariant(qint64(-7)), -700},
        {QVariant(1234.5), 123450},
        {QVariant(0.05), 5},
        {QVariant(-0.1), -10},
        {QVariant(9999999999999.98), 999999999999998}, // 15 digits: still exact
        {QVariant(), std::nullopt},
        {QVariant(QString()), std::nullopt},
        {QVariant(QStringLiteral("  ")), std::nullopt},
    };
    // clang-format on
    for (const auto &c : casos) {
        SCOPED_TRACE(c.coluna.toString().toStdString());
        EXPECT_EQ(centavosDaColuna(c.coluna), c.centavos);
    }
}

TEST(ValoresLote, centavosDaColunaRecusaOQueNaoEExato)
{
    // Each value must throw rather than give cents. The list covers a comma for the decimal mark,
    // a non-zero third decimal, letters, a lone sign, an exponent, 19 digits, text shaped like a
    // double's past 15 digits, doubles that cannot hold the cents, NaN and a value that is not a
    // number.
    const QVariant casos[] = {
        QVariant(QStringLiteral("1234,50")),
        QVariant(QStringLiteral("1.505")), // a third decimal would be rounded away
        QVariant(QStringLiteral("12a")),
        QVariant(QStringLiteral("-")),
        QVariant(QStringLiteral("1e5")),
        QVariant(QStringLiteral("99999999999999999.99")), // 19 digits
        // The driver's text of a double past 15 digits: the cents may be lost.
        QVariant(QStringLiteral("1e+16")),
        QVariant(QStringLiteral("10000000000000000")),
        QVariant(QStringLiteral("1234567890123456.8")),
        QVariant(QStringLiteral("-10000000000000.5")),
        QVariant(9999999999999999.99), // reads 1e16: the double lost the cents
        QVariant(1e13),
        QVariant(0.1 + 0.2), // 0.30000000000000004
        QVariant(1.005),
        QVariant(std::numeric_limits<double>::quiet_NaN()),
        QVariant(QDate(2026, 1, 1)),
    };
    for (const QVariant &c : casos) {
        // The trace prints the value as text, which for the doubles is where the lost cents show.
        SCOPED_TRACE(c.toString().toStdString());
        EXPECT_THROW(centavosDaColuna(c), Erro);
    }
    // The message names the value.
    try {
        // If this returns instead of throwing, ADD_FAILURE marks the test failed.
        centavosDaColuna(QVariant(QStringLiteral("1e+16")));
        ADD_FAILURE();
    } catch (const Erro &e) {
        // The message quotes the value as it was given, so the record at fault can be found.
        EXPECT_EQ(e.texto(), QStringLiteral("Valor inválido para o arquivo de lote: 1e+16"));
    }
}

// The amount as the database gives it. Read as the database's own text (valorExatoSql) it is
// exact also past what a double holds; the driver's QSql::HighPrecision text goes through a
// double, and the same goes for a plain read: past 15 digits it is refused, never written with
// lost cents.
class ValoresLoteBanco : public TesteBanco
{
};

// Each literal goes into RAS_OPERACAO.VALOR and is read back two ways: as valorExatoSql's text,
// which must always give the exact cents, and as the plain column, which must match those cents up
// to 15 digits and throw past them (alemDoDouble). For example, "9999999999999.99" has 15 digits
// and reads the same both ways, while "100000000000000.01" has 17 and must be refused on the plain
// read.
TEST_F(ValoresLoteBanco, valorDeColunaNumericLidoExato)
{
    // clang-format off
    const struct { int operacao; const char *literal; const char *texto; bool alemDoDouble; } casos[] = {
        {1, "1234.50", "1234.5", false},
        {2, "1000.00", "1000", false},
        {3, "0.05", "0.05", false},
        {4, "-0.05", "-0.05", false},
        {5, "-1234.56", "-1234.56", false},
        {6, "9999999999999999.99", "9999999999999999.99", true},
        {7, "-9999999999999999.99", "-9999999999999999.99", true},
        {8, "0", "0", false},
        {9, "9999999999999.99", "9999999999999.99", false},
        {10, "1234567890123456.78", "1234567890123456.78", true},
        {11, "100000000000000.01", "100000000000000.01", true},
    };
    // clang-format on
    executa(QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('R1')"));
    // The literal is placed into the SQL without quotes, so the database parses it as a number and
    // keeps every digit.
    for (const auto &c : casos)
        executa(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, VALOR) "
                               "VALUES ('R1', %1, %2)")
                    .arg(c.operacao)
                    .arg(QLatin1StringView(c.literal)));
    // Operation 99 has no VALOR, so the last row read is a null amount.
    executa(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO) VALUES ('R1', 99)"));

    // Both of the driver's precision policies are tried, because each may hand the plain column
    // back as a different type. The exact text must not depend on the policy.
    for (const QSql::NumericalPrecisionPolicy politica :
         {QSql::HighPrecision, QSql::LowPrecisionDouble}) {
        SCOPED_TRACE(politica == QSql::HighPrecision ? "HighPrecision" : "LowPrecisionDouble");
        QSqlQuery q(banco());
        q.setNumericalPrecisionPolicy(politica);
        // ORDER BY ID_OPERACAO gives the rows in table order, since the operations run 1 to 11 and
        // the null row, 99, comes last.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID_OPERACAO, %1, VALOR FROM RAS_OPERACAO "
                                          "ORDER BY ID_OPERACAO")
                               .arg(valorExatoSql(QStringLiteral("VALOR")))));
        for (const auto &c : casos) {
            SCOPED_TRACE(c.literal);
            ASSERT_TRUE(q.next());
            // Guards that each row is checked against its own case.
            ASSERT_EQ(q.value(0).toInt(), c.operacao);
            const std::optional<qint64> exato = centavosDaColuna(q.value(1));
            // Asserted rather than expected, because the next lines dereference the optional.
            ASSERT_TRUE(exato.has_value());
            EXPECT_EQ(valorLote(*exato), QString::fromLatin1(c.texto));
            // Shows the driver's raw value, and its type, whenever the plain read fails.
            SCOPED_TRACE(testing::PrintToString(q.value(2)));
            if (c.alemDoDouble) {
                EXPECT_THROW(centavosDaColuna(q.value(2)), Erro);
            } else {
                const std::optional<qint64> lido = centavosDaColuna(q.value(2));
                EXPECT_EQ(lido, exato);
            }
        }
        ASSERT_TRUE(q.next());
        // A null amount gives nullopt on both reads, not zero and not an error.
        EXPECT_EQ(centavosDaColuna(q.value(1)), std::nullopt); // null: no amount
        EXPECT_EQ(centavosDaColuna(q.value(2)), std::nullopt);
    }
}

// ---- dates ----

TEST(ValoresLote, dataNoFormatoDoArquivoENulaNaoEscrita)
{
    // clang-format off
    const struct { QVariant data; std::optional<QString> texto; } casos[] = {
        {QVariant(QDate(2026, 12, 13)), QStringLiteral("2026-12-13")},
        {QVariant(QDate(2015, 1, 5)), QStringLiteral("2015-01-05")},
        {QVariant(QDateTime(QDate(2016, 6, 30), QTime(23, 59, 59))), QStringLiteral("2016-06-30")},
        {QVariant(QDate()), std::nullopt},
        {QVariant(), std::nullopt},
        {QVariant(QMetaType(QMetaType::QDate)), std::nullopt}, // a null DATE column
    };
    // clang-format on
    for (const auto &c : casos) {
        SCOPED_TRACE(c.data.toString().toStdString());
        // A date is written as yyyy-MM-dd, and a date-time loses its time. An invalid date, an
        // empty QVariant and a typed null DATE give nullopt, so no text is written for them.
        EXPECT_EQ(dataLote(c.data), c.texto);
    }
}

TEST(ValoresLote, mensagemDeDataNaoInformada)
{
    // The message is built as "<what>: <field> não informada!".
    EXPECT_EQ(mensagemDataNaoInformada(QStringLiteral("RAS X - Operação 2"),
                                       QStringLiteral("Data de Conclusão")),
              QStringLiteral("RAS X - Operação 2: Data de Conclusão não informada!"));
    EXPECT_EQ(mensagemDataNaoInformada(QStringLiteral("RP 7 - RAS R1"),
                                       QStringLiteral("Data do Pagamento")),
              QStringLiteral("RP 7 - RAS R1: Data do Pagamento não informada!"));
}

// ---- masks ----

TEST(ValoresLote, mascarasPelaPosicaoDosCaracteres)
{
    using Mascara = QString (*)(const QString &);
    // clang-format off
    const struct { Mascara mascara; const char *nome; const char *guardado; const char *texto; } casos[] = {
        {cnpjLote, "CNPJ", "12345678000190", "12.345.678/0001-90"},
        {cnpjLote, "CNPJ", " 12345678000190 ", "12.345.678/0001-90"},
        {cnpjLote, "CNPJ", "", ""},
        {cnpjLote, "CNPJ", "   ", ""},
        // RE: 12 digits, the year's zero kept, a short number padded on the left
        {reLote, "RE", "261234567890", "26/1234567890"},
        {reLote, "RE", "091234567890", "09/1234567890"},
        {reLote, "RE", " 001234567890 ", "00/1234567890"},
        {reLote, "RE", "91234567890", "09/1234567890"},
        {reLote, "RE", "12345", "00/0000012345"},
        {reLote, "RE", "", ""},
        // DI: 10 digits
        {diLote, "DI", "2612345678", "26/1234567-8"},
        {diLote, "DI", "0912345678", "09/1234567-8"},
        {diLote, "DI", "912345678", "09/1234567-8"},
        {diLote, "DI", "123", "00/0000012-3"},
        {diLote, "DI", " ", ""},
        // RC: 8 characters
        {rcLote, "RC", "26123456", "26/123456"},
        {rcLote, "RC", " 01123456 ", "01/123456"},
        {rcLote, "RC", "", ""},
        {rcLote, "RC", "  ", ""},
    };
    // clang-format on
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " '" + c.guardado + "'");
        // The characters are placed by position after trimming, and blank input gives empty text.
        // CNPJ is laid out 2.3.3/4-2, and RC's 8 characters are laid out 2/6. RE is padded on the
        // left to 12 digits before the 2/10 layout, so "91234567890" becomes "09/1234567890". DI
        // is padded to 10 digits before 2/7-1, so "123" becomes "00/0000012-3".
        EXPECT_EQ(c.mascara(QString::fromLatin1(c.guardado)), QString::fromLatin1(c.texto));
    }
}

// ---- the party ----

TEST(ValoresLote, enderecoDaParte)
{
    // The fields are, in order: street, number, complement, district, city and state. Each is
    // trimmed, and the result joins them as "street, number - complement, district - city /
    // state".
    const EnderecoLote completo{QStringLiteral(" Main St "),
                                QStringLiteral(" 10 "),
                                QStringLiteral("Suite 2"),
                                QStringLiteral("Downtown"),
                                QStringLiteral(" Miami "),
                                QStringLiteral("FL")};
    // clang-format off
    const struct { EnderecoLote e; bool semEstado; QString texto; } casos[] = {
        {completo, false, QStringLiteral("Main St, 10 - Suite 2, Downtown - Miami / FL")},
        {completo, true, QStringLiteral("Main St, 10 - Suite 2, Downtown - Miami")},
        {{QStringLiteral("Main St"), {}, {}, {}, QStringLiteral("Paris"), QStringLiteral("EX")}, false,
         QStringLiteral("Main St - Paris / EX")},
        {{QStringLiteral("Main St"), QStringLiteral("  "), QStringLiteral(" "), {}, {}, {}}, false,
         QStringLiteral("Main St")},
        // A blank street leaves no separator in front.
        {{{}, QStringLiteral("10"), {}, QStringLiteral("Centro"), {}, QStringLiteral("SP")}, false,
         QStringLiteral("10, Centro / SP")},
        {{}, false, QString()},
        {{QStringLiteral("Rua São João"), QStringLiteral("1º"), {}, {}, QStringLiteral("Zürich"), {}}, false,
         QStringLiteral("Rua São João, 1º - Zürich")},
    };
    // clang-format on
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // A blank part leaves out its text and its separator, and semEstado drops the state. For
        // example, street and city alone give "Main St - Paris / EX".
        EXPECT_EQ(enderecoLote(c.e, c.semEstado), c.texto);
    }
}

TEST(ValoresLote, enderecoCortadoEm150Caracteres)
{
    // "<street>, 12345" with the street sized so that the whole address is 149, 150 or 151
    // characters long; then 180.
    for (const int total : {149, 150, 151, 180}) {
        SCOPED_TRACE(total);
        // ", 12345" is 7 characters, so a street of total - 7 makes the whole address exactly
        // total long.
        const QString rua = repete(QStringLiteral("a"), total - 7);
        const QString e = enderecoLote({rua, QStringLiteral("12345"), {}, {}, {}, {}}, false);
        const QString inteiro = rua + QStringLiteral(", 12345");
        ASSERT_EQ(inteiro.size(), total);
        EXPECT_EQ(e, inteiro.left(150));
        EXPECT_EQ(e.size(), std::min(total, 150));
    }
    // The state is cut like any part; a blank at the cut is not written.
    const QString rua = repete(QStringLiteral("b"), 147);
    // The street of 147 plus " / FL" is 152 characters. Cut at 150, it leaves " / " at the end,
    // and the blank at the cut is dropped, which gives " /".
    EXPECT_EQ(enderecoLote({rua, {}, {}, {}, {}, QStringLiteral("FL")}, false),
              rua + QStringLiteral(" /"));
    const QString rua146 = repete(QStringLiteral("b"), 146);
    // With a street of 146, " / F" fills exactly 150 characters, so nothing is trimmed after the
    // cut.
    EXPECT_EQ(enderecoLote({rua146, {}, {}, {}, {}, QStringLiteral("FL")}, false),
              rua146 + QStringLiteral(" / F"));
}

TEST(ValoresLote, motivoDoNifPaisEModo)
{
    // clang-format off
    const struct { QVariant motivo; const char *texto; } motivos[] = {
        {QVariant(0), "1"},
        {QVariant(1), "2"},
        {QVariant(QStringLiteral("1")), "2"},
        {QVariant(-1), ""},
        {QVariant(2), ""},
        {QVariant(), ""},
        {QVariant(QMetaType(QMetaType::Short)), ""}, // a null SMALLINT column
        {QVariant(QStringLiteral(" ")), ""},
    };
    // clang-format on
    for (const auto &c : motivos) {
        SCOPED_TRACE(c.motivo.toString().toStdString());
        // Only reasons 0 and 1 are known, and each is written one higher: 0 gives "1", and 1 gives
        // "2", even when it comes as text. Any other value, a typed null or blank text gives empty
        // text.
        EXPECT_EQ(motivoNifLote(c.motivo), QString::fromLatin1(c.texto));
    }

    // A country left blank is written as "0". Otherwise the code is only trimmed.
    EXPECT_EQ(paisLote(QString()), QStringLiteral("0"));
    EXPECT_EQ(paisLote(QStringLiteral("   ")), QStringLiteral("0"));
    EXPECT_EQ(paisLote(QStringLiteral(" 249 ")), QStringLiteral("249"));
    EXPECT_EQ(paisLote(QStringLiteral("105")), QStringLiteral("105"));

    // Modes 1 to 4 are written as they are, text input passes through, and a null gives empty
    // text.
    for (int m = 1; m <= 4; ++m)
        EXPECT_EQ(modoPrestacaoLote(QVariant(m)), QString::number(m));
    EXPECT_EQ(modoPrestacaoLote(QVariant(QStringLiteral("2"))), QStringLiteral("2"));
    EXPECT_EQ(modoPrestacaoLote(QVariant()), QString());
    EXPECT_EQ(modoPrestacaoLote(QVariant(QMetaType(QMetaType::Short))), QString());
}

TEST(ValoresLote, tipoDeVinculacaoPorArquivoEPessoa)
{
    // In these cases the party is told apart by its document: the 14 digits of a CNPJ mark a
    // company, and the 11 of a CPF a natural person. The mask and surrounding blanks do not change
    // that.
    const QString cnpj = QStringLiteral("12345678000190");
    const QString cnpjComMascara = QStringLiteral("12.345.678/0001-90");
    const QString cpf = QStringLiteral("12345678901");
    const QVariant nulo(QMetaType(QMetaType::Short));
    // clang-format off
    const struct { QVariant vinculo; QString empresa; Movimento movimento; const char *texto; } casos[] = {
        // registration: a company always has the element, a natural person never
        {nulo, cnpj, Movimento::Registro, "0"},
        {QVariant(0), cnpj, Movimento::Registro, "0"},
        {QVariant(), cnpj, Movimento::Registro, "0"},
        {QVariant(3), cnpj, Movimento::Registro, "3"},
        {QVariant(0), cnpjComMascara, Movimento::Registro, "0"},
        {QVariant(0), QStringLiteral(" ") + cnpj + QStringLiteral(" "), Movimento::Registro, "0"},
        {nulo, cpf, Movimento::Registro, ""},
        {QVariant(0), cpf, Movimento::Registro, ""},
        {QVariant(2), cpf, Movimento::Registro, ""},
        // an unknown company: the value when there is a link
        {QVariant(0), QString(), Movimento::Registro, ""},
        {QVariant(4), QString(), Movimento::Registro, "4"},
        // rectification: only a link, and never for a natural person
        {nulo, cnpj, Movimento::Retificacao, ""},
        {QVariant(0), cnpj, Movimento::Retificacao, ""},
        {QVariant(1), cnpj, Movimento::Retificacao, "1"},
        {QVariant(2), cpf, Movimento::Retificacao, ""},
        {QVariant(2), QStringLiteral("123.456.789-01"), Movimento::Retificacao, ""},
        {QVariant(2), QString(), Movimento::Retificacao, "2"},
        {QVariant(-1), cnpj, Movimento::Retificacao, ""},
    };
    // clang-format on
    for (const auto &c : casos) {
        SCOPED_TRACE(c.vinculo.toString().toStdString() + " " + c.empresa.toStdString() + " " +
                     std::to_string(int(c.movimento)));
        // For a registration, a company always gets the element, with "0" when there is no link,
        // and a natural person never gets it. For a rectification, only a positive link is
        // written, and never for a natural person. With no document, only a non-zero link is
        // written.
        EXPECT_EQ(tipoVinculacaoLote(c.vinculo, c.empresa, c.movimento),
                  QString::fromLatin1(c.texto));
    }
}

// ---- InfoComplementar ----

TEST(ValoresLote, infoComplementarNumaLinha)
{
    // clang-format off
    const struct { QString observacoes; QString texto; } casos[] = {
        {QStringLiteral("Primeira linha\r\nSegunda linha"), QStringLiteral("Primeira linha Segunda linha")},
        {QStringLiteral("a\r\n\r\nb"), QStringLiteral("a  b")},
        // What this program's editor stores (LF), and a lone CR, go on one line as well.
        {QStringLiteral("a\nb"), QStringLiteral("a b")},
        {QStringLiteral("a\rb"), QStringLiteral("a b")},
        {QStringLiteral("a\n\rb"), QStringLiteral("a  b")},
        {QStringLiteral("  \r\n texto \r\n "), QStringLiteral("texto")},
        {QStringLiteral("tab\tfica"), QStringLiteral("tab\tfica")},
        {QString(), QString()},
        {QStringLiteral(" \r\n "), QString()},
    };
    // clang-format on
    for (const auto &c : casos) {
        SCOPED_TRACE(c.observacoes.toStdString());
        // CR LF, a lone LF and a lone CR each become one blank, so "\n\r" counts as two breaks and
        // gives two blanks. The result is trimmed, and a tab stays as it is.
        EXPECT_EQ(infoComplementarLote(c.observacoes), c.texto);
    }
}

TEST(ValoresLote, infoComplementarCortadaEm20000Caracteres)
{
    for (const int total : {19999, 20000, 20001}) {
        SCOPED_TRACE(total);
        const QString t = repete(QStringLiteral("x"), total);
        // 19999 and 20000 characters come back whole, while 20001 loses its last character.
        EXPECT_EQ(infoComplementarLote(t).size(), std::min(total, 20000));
    }
    // Trimmed before the cut: the blanks in front do not count.
    const QString corpo = repete(QStringLiteral("y"), 20000);
    // The three leading blanks are trimmed before the cut, so the 20000 y's all fit and only the
    // "z" is lost.
    EXPECT_EQ(infoComplementarLote(QStringLiteral("   ") + corpo + QStringLiteral("z")), corpo);
    // Cut first, then each CR LF pair becomes one blank: the text may end up shorter.
    const QString linhas = repete(QStringLiteral("abc\r\n"), 4000); // 20000 characters
    // 4000 × "abc\r\n" is exactly 20000 characters, so the cut removes only "excedente". Each pair
    // then becomes one blank, and trimming the last one leaves 15999 characters.
    const QString info = infoComplementarLote(linhas + QStringLiteral("excedente"));
    EXPECT_EQ(info, repete(QStringLiteral("abc "), 4000).trimmed());
    // A pair split by the cut leaves no line break behind.
    const QString partido = repete(QStringLiteral("q"), 19999) + QStringLiteral("\r\nfim");
    // The cut keeps the 19999 q's and the "\r" of the pair. That lone CR becomes a blank, and
    // trimming removes it.
    EXPECT_EQ(infoComplementarLote(partido), repete(QStringLiteral("q"), 19999));
}

TEST(ValoresLote, corteNaoPartePardeSubstitutos)
{
    // U+1D11E lies outside the basic plane, so QString stores it as a surrogate pair.
    const QString clave = QString::fromUtf8("\xF0\x9D\x84\x9E"); // one character, two units
    ASSERT_EQ(clave.size(), 2);
    const QString t = repete(QStringLiteral("a"), 149) + clave;
    // 149 a's plus the pair make 151 UTF-16 units. A limit of 150 would split the pair, so the
    // whole character is dropped, while 151 keeps it.
    EXPECT_EQ(primeirosCaracteres(t, 150), repete(QStringLiteral("a"), 149));
    EXPECT_EQ(primeirosCaracteres(t, 151), t);
    EXPECT_EQ(primeirosCaracteres(t, 200), t);
    EXPECT_EQ(primeirosCaracteres(QStringLiteral("abc"), 0), QString());
    // The address is cut at 150 by the same rule, so the character does not survive there either.
    EXPECT_EQ(enderecoLote({t, {}, {}, {}, {}, {}}, false), repete(QStringLiteral("a"), 149));
}

} // namespace
