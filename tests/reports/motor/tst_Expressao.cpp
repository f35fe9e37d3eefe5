/*
 * Tests the expression engine against ContextoTeste. Parameterised cases compile a text with
 * Expressao::compila, evaluate it in a default context and compare descreve() of the result, so
 * both the type and the shown text are checked. Further suites cover nulls kept or converted and
 * aggregate values the context supplies by index. They also cover compile errors with their
 * reported position and the fields, variables, aggregates and total-page use an expression
 * reports. The rest covers AcumuladorAgregado sums and ModeloTexto templates that mix fixed text
 * with bracketed expressions.
 */
#include "reports/motor/Expressao.h"

#include "ContextoTeste.h"
#include "tests/testsupport/Impressao.h"

#include <gtest/gtest.h>

namespace {

QVariant nuloDe(QMetaType::Type tipo)
{
    // A QVariant built from a type alone is null but keeps its type id. This lets the cases tell a
    // typed null field from the untyped QVariant in D.NULO.
    return QVariant(QMetaType(tipo));
}

// Every test starts from the same row: numbers of two integer types and a real, text padded with
// spaces, a date, typed and untyped nulls, and a field whose name holds a space. converteNulos
// picks whether nulls are converted.
ContextoTeste contextoPadrao(bool converteNulos)
{
    ContextoTeste c;
    c.nulosConvertidos = converteNulos;
    c.campos = {
        {QStringLiteral("D.VALOR"), 1234.5},
        {QStringLiteral("D.QTD"), qint64(3)},
        {QStringLiteral("D.NOME"), QStringLiteral("  Ana  ")},
        {QStringLiteral("D.DATA"), QDate(2024, 3, 5)},
        {QStringLiteral("D.TIPO"), 2},
        {QStringLiteral("D.MODO"), QStringLiteral("1")},
        {QStringLiteral("D.STATUS"), QStringLiteral("PS")},
        {QStringLiteral("D.NULO_NUM"), nuloDe(QMetaType::Double)},
        {QStringLiteral("D.NULO_INT"), nuloDe(QMetaType::LongLong)},
        {QStringLiteral("D.NULO_TXT"), nuloDe(QMetaType::QString)},
        {QStringLiteral("D.NULO_DATA"), nuloDe(QMetaType::QDate)},
        {QStringLiteral("D.NULO"), QVariant()},
        {QStringLiteral("Itens.CAMPO X"), QStringLiteral("com espaço")},
    };
    // DATA_INICIAL is text, not a QDate, so <DATA_INICIAL> evaluates to text.
    c.variaveis = {{QStringLiteral("ADQ_VEND"), QStringLiteral("Ana")},
                   {QStringLiteral("DATA_INICIAL"), QStringLiteral("01/01/2024")}};
    return c;
}

// One evaluation case. converteNulos and agregados have defaults, so most cases give only name,
// text and expected description.
struct Caso
{
    const char *nome;
    const char *texto;
    const char *esperado; // descreve() of the value
    bool converteNulos = false;
    // Values the context returns for aggregate indices 0, 1, and so on, in the order the
    // aggregates appear in the text.
    QList<QVariant> agregados = {};
};

class Avaliacao : public testing::TestWithParam<Caso>
{
};

TEST_P(Avaliacao, daOValorEsperado)
{
    const Caso &c = GetParam();
    ContextoTeste ctx = contextoPadrao(c.converteNulos);
    // Set after the default context, so each case supplies its own aggregate values.
    ctx.agregados = c.agregados;
    const Expressao e = Expressao::compila(QString::fromUtf8(c.texto));
    EXPECT_EQ(descreve(e.avalia(ctx)), QString::fromUtf8(c.esperado)) << c.texto;
}

// Expected texts use the decimal comma of descreve, so 7 / 2 prints "real:3,5" while div and mod
// stay integer. Integer overflow turns real, and division or mod by zero gives null. Text that
// reads as a number adds numerically ('10' + 5 = 15), other text concatenates. <D.QTD> * <D.VALOR>
// is 3 * 1234.5 = 3703.5. Date - <D.DATA> counts 1014 days from 05/03/2024 to 14/12/2026, and the
// date plus 30 days reaches 04/04/2024. IntToStr rounds 2.5 to 3 and prints 1e20 in full.
INSTANTIATE_TEST_SUITE_P(
    Valores,
    Avaliacao,
    testing::Values(
        Caso{"precedencia", "1 + 2 * 3", "int:7"},
        Caso{"parenteses", "(1 + 2) * 3", "int:9"},
        Caso{"divisaoReal", "7 / 2", "real:3,5"},
        Caso{"divInteira", "7 div 2", "int:3"},
        Caso{"resto", "7 mod 2", "int:1"},
        Caso{"negativo", "-<D.QTD>", "int:-3"},
        Caso{"decimalLiteral", "0.1 + 0.2 > 0.3", "bool:True"},
        Caso{"estouroViraReal", "9223372036854775807 + 1", "real:9223372036854776000"},
        Caso{"divisaoPorZeroNula", "10 / 0", "null"},
        Caso{"modZeroNulo", "10 mod 0", "null"},
        Caso{"campoVezesCampo", "<D.QTD> * <D.VALOR>", "real:3703,5"},
        Caso{"concatena", "'a' + \"b\" + 'c''d'", "text:abc'd"},
        Caso{"textoMaisNumero", "'Total: ' + <D.QTD>", "text:Total: 3"},
        Caso{"textoNumericoSoma", "'10' + 5", "int:15"},
        Caso{"comparacaoAntesDeAnd", "<D.VALOR> > 1000 and <D.QTD> = 3", "bool:True"},
        Caso{"notSobreComparacao", "not <D.QTD> = 3", "bool:False"},
        Caso{"orCurto", "<D.QTD> <> 3 or IsNull(<D.NULO>)", "bool:True"},
        Caso{"textosComparados", "'abc' < 'abd'", "bool:True"},
        Caso{"numeroComTexto", "<D.QTD> = '3'", "bool:True"},
        Caso{"iif", "IIF(<D.QTD> > 2, 'muitos', 'poucos')", "text:muitos"},
        Caso{"iifComNulo", "IIF(<D.NULO>, 1, 2)", "int:2"},
        Caso{"iifSoAvaliaORamo", "IIF(true, 1, 'x' * 2)", "int:1"},
        Caso{"trim", "Trim(<D.NOME>)", "text:Ana"},
        Caso{"copy", "Copy('ABCDEF', 2, 3)", "text:BCD"},
        Caso{"copyInicioZero", "copy('ABC', 0, 10)", "text:ABC"},
        Caso{"copyAlemDoFim", "Copy('ABC', 5, 1)", "text:"},
        Caso{"tamanho", "Length(Trim(<D.NOME>))", "int:3"},
        Caso{"maiusculas", "UpperCase(<ADQ_VEND>)", "text:ANA"},
        Caso{"formatFloat", "FormatFloat('#,##0.00', <D.VALOR>)", "text:1.234,50"},
        Caso{"formatDate", "FormatDate('dd/mm/yyyy', <D.DATA>)", "text:05/03/2024"},
        Caso{"formatDateNula", "FormatDate('dd/mm/yyyy', <D.NULO_DATA>)", "text:"},
        Caso{"formatMask", "FormatMask('99/9999999-9', '2412345678')", "text:24/1234567-8"},
        Caso{"variavel", "<DATA_INICIAL>", "text:01/01/2024"},
        Caso{"campoComEspaco", "<Itens.\"CAMPO X\">", "text:com espaço"},
        Caso{"tipoEmpresa", "TipoEmpresa(<D.TIPO>)", "text:Sucursal"},
        Caso{"tipoEmpresaForaDaLista", "TipoEmpresa(9)", "text:"},
        Caso{"motivoNif", "MotivoNIF(1)", "text:País não exige NIF"},
        Caso{"modoPrestacao", "RetTxtModoPrestacao(<D.MODO>)", "text:Transfronteiriço"},
        Caso{"statusLote", "StatusLote(<D.STATUS>)", "text:Processado com Sucesso"},
        Caso{"statusLoteVazio", "StatusLote('')", "text:Não Enviado"},
        Caso{"statusLoteDesconhecido", "StatusLote('ZZ')", "text:ZZ"},
        Caso{"pagina", "<Page>", "int:2"},
        Caso{"paginaDeTotal",
             "'Página ' + IntToStr(Page#) + ' de ' + IntToStr(TotalPages)",
             "text:Página 2 de 5"},
        Caso{"data", "Date", "date:14/12/2026"},
        Caso{"hora", "Time()", "time:10:30:15"},
        Caso{"dataMaisDias", "<D.DATA> + 30", "date:04/04/2024"},
        Caso{"diasEntreDatas", "Date - <D.DATA>", "int:1014"},
        Caso{"copyComPosicaoEnorme", "Copy('ABC', 2, 1e300)", "text:BC"},
        Caso{"intToStrArredonda", "IntToStr(2.5) + IntToStr(1e20)", "text:3100000000000000000000"}),
    [](const auto &i) { return std::string(i.param.nome); });

// Kept nulls stay null through arithmetic, negation and not. Concatenated, they act as empty text.
// They compare unequal to 0 and fail ordering. Converted nulls become a value of the field's own
// type, 0 for numbers and empty text for text, and IsNull no longer sees them.
INSTANTIATE_TEST_SUITE_P(
    Nulos,
    Avaliacao,
    testing::Values(
        Caso{"mantido", "<D.NULO_NUM>", "null"},
        Caso{"mantidoNaConta", "<D.NULO_NUM> + 1", "null"},
        Caso{"mantidoNegativo", "-<D.NULO_INT>", "null"},
        Caso{"mantidoETestado", "IsNull(<D.NULO_NUM>)", "bool:True"},
        Caso{"mantidoConcatenaVazio", "<D.NULO_TXT> + 'x'", "text:x"},
        Caso{"mantidoDiferenteDeZero", "<D.NULO_NUM> = 0", "bool:False"},
        Caso{"mantidoDiferente", "<D.NULO_NUM> <> 0", "bool:True"},
        Caso{"mantidoNaoOrdena", "<D.NULO_NUM> < 1", "bool:False"},
        Caso{"nuloIgualNulo", "<D.NULO> = Null", "bool:True"},
        Caso{"mantidoNoNot", "not <D.NULO>", "null"},
        Caso{"convertidoReal", "<D.NULO_NUM>", "real:0", true},
        Caso{"convertidoInteiro", "<D.NULO_INT> + 1", "int:1", true},
        Caso{"convertidoNaoNulo", "IsNull(<D.NULO_NUM>)", "bool:False", true},
        Caso{"convertidoTexto", "<D.NULO_TXT>", "text:", true},
        Caso{"convertidoIgualZero", "<D.NULO_NUM> = 0", "bool:True", true},
        // Without a type the value becomes empty text, which counts as zero next to a number.
        Caso{"convertidoSemTipo", "<D.NULO> + 1", "int:1", true},
        Caso{"convertidoData", "FormatDate('dd/mm/yyyy', <D.NULO_DATA>)", "text:", true}),
    [](const auto &i) { return std::string(i.param.nome); });

// Each aggregate reads its value from the context at its index. So SUM over no rows is given as an
// untyped null and reported as "int:0". In media, index 0 is SUM = 9.0 and index 1 is COUNT = 3,
// giving real 3. In dentroDeIif, COUNT is index 0 and SUM is index 1.
INSTANTIATE_TEST_SUITE_P(
    Agregados,
    Avaliacao,
    testing::Values(Caso{"soma", "SUM(<D.VALOR>)", "real:10,5", false, {10.5}},
                    Caso{"somaSemLinhas", "SUM(<D.VALOR>)", "int:0", false, {QVariant()}},
                    Caso{"contagem", "COUNT()", "int:4", false, {qint64(4)}},
                    Caso{"media",
                         "SUM(<D.VALOR>, 'Itens') / COUNT(1, 'Itens')",
                         "real:3",
                         false,
                         {9.0, qint64(3)}},
                    Caso{"dentroDeIif",
                         "IIF(COUNT() > 0, SUM(<D.QTD>), -1)",
                         "int:7",
                         false,
                         {qint64(2), qint64(7)}}),
    [](const auto &i) { return std::string(i.param.nome); });

// argumentoAgregado(i, ctx) evaluates the argument of the i-th aggregate against the current row.
// COUNT() yields 1. A null argument stays null while nulls are kept. When nulls are converted,
// SUM's argument becomes real 0 and COUNT's becomes 1.
TEST(Expressao, argumentoDeCadaAgregadoSegueONuloDaExecucao)
{
    const Expressao e = Expressao::compila(QStringLiteral(
        "SUM(<D.VALOR>) + SUM(<D.NULO_NUM>) + COUNT() + COUNT(<D.NULO_NUM>) + COUNT(<D.QTD>)"));
    ASSERT_EQ(e.agregados().size(), 5);
    struct Esperado
    {
        bool converte;
        QStringList valores;
    };
    // Each entry pairs a null mode with the five expected arguments in expression order.
    for (const Esperado &x :
         {Esperado{false, {"real:1234,5", "null", "int:1", "null", "int:1"}},
          Esperado{true, {"real:1234,5", "real:0", "int:1", "int:1", "int:1"}}}) {
        const ContextoTeste ctx = contextoPadrao(x.converte);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(descreve(e.argumentoAgregado(i, ctx)), x.valores.at(i))
                << "agregado " << i << (x.converte ? " nulos convertidos" : " nulos mantidos");
    }
}

// An aggregate takes an optional band name and scope. An omitted band is an empty string and the
// scope then defaults to Banda. 'Grupo' and 'relatório' map to Grupo and Relatorio.
TEST(Expressao, agregadoDizFuncaoBandaEEscopo)
{
    const Expressao e = Expressao::compila(QStringLiteral(
        "SUM(<D.VALOR>) + SUM(<D.VALOR>, 'Itens', 'Grupo') + COUNT(1, '', 'relatório')"));
    ASSERT_EQ(e.agregados().size(), 3);
    EXPECT_EQ(e.agregados().at(0).funcao, Agregado::Soma);
    EXPECT_EQ(e.agregados().at(0).banda, QString());
    EXPECT_EQ(e.agregados().at(0).escopo, Agregado::Banda);
    EXPECT_EQ(e.agregados().at(1).banda, QStringLiteral("Itens"));
    EXPECT_EQ(e.agregados().at(1).escopo, Agregado::Grupo);
    EXPECT_EQ(e.agregados().at(2).funcao, Agregado::Contagem);
    EXPECT_EQ(e.agregados().at(2).escopo, Agregado::Relatorio);
}

// campos() lists Mestre.ID once although it occurs twice, in first-seen order. variaveis() holds
// ADQ_VEND but not Page, TotalPages# or Date. usaTotalPaginas is false for a text using only Page.
TEST(Expressao, contaCamposEVariaveisParaAChecagemDoLayout)
{
    const Expressao e = Expressao::compila(
        QStringLiteral("IIF(<Mestre.ID> = <ADQ_VEND>, <Mestre.ID> + <Item.\"VALOR X\">, "
                       "<Page> + <TotalPages#>) + Date"));
    EXPECT_EQ(e.campos(), (QList<QPair<QString, QString>>{{"Mestre", "ID"}, {"Item", "VALOR X"}}));
    EXPECT_EQ(e.variaveis(), QStringList{"ADQ_VEND"});
    EXPECT_TRUE(e.usaTotalPaginas());
    EXPECT_FALSE(Expressao::compila(QStringLiteral("Page + 1")).usaTotalPaginas());
}

// Each text compiles but fails when evaluated on a value of the wrong type. The ErroLayout text
// must quote the expression. Adding 1e300 days to a date also fails.
TEST(Expressao, valorDeTipoErradoFalhaNomeandoAExpressao)
{
    const ContextoTeste ctx = contextoPadrao(false);
    for (const char *texto : {"'abc' * 2",
                              "<D.NOME> and true",
                              "Copy('abc', 'x', 1)",
                              "<D.DATA> * 2",
                              "true + 1",
                              "<D.DATA> + 1e300"}) {
        try {
            Expressao::compila(QString::fromUtf8(texto)).avalia(ctx);
            // ADD_FAILURE rather than FAIL, so the loop goes on through the remaining texts.
            ADD_FAILURE() << "sem erro: " << texto;
        } catch (const ErroLayout &e) {
            EXPECT_TRUE(e.texto().contains(QString::fromUtf8(texto))) << e.texto().toStdString();
        }
    }
}

struct CasoErro
{
    const char *nome;
    QString texto;
    // Zero-based character index the error points to.
    int posicao;
    const char *trecho; // part of the message
};

class ErroDeCompilacao : public testing::TestWithParam<CasoErro>
{
};

TEST_P(ErroDeCompilacao, apontaAPosicao)
{
    const CasoErro &c = GetParam();
    try {
        Expressao::compila(c.texto);
        FAIL() << "compilou: " << c.texto.toStdString();
    } catch (const ErroLayout &e) {
        EXPECT_EQ(e.posicao(), c.posicao) << e.texto().toStdString();
        EXPECT_TRUE(e.texto().contains(QString::fromUtf8(c.trecho))) << e.texto().toStdString();
    }
}

// Running out of input points at the end of the text (3 for "1 +"), and leftover input at its
// first extra token (2 in "1 2"). Errors about a call or reference point at its start (0 for
// Apaga(1)). A nested SUM points at the inner one (4), and a name missing its parentheses points
// just past the name (4 for Copy). The 500-deep parentheses and signs both fail at position 100.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ErroDeCompilacao,
    testing::Values(
        CasoErro{"vazia", "  ", 0, "vazia"},
        CasoErro{"terminaNoOperador", "1 +", 3, "termina antes"},
        CasoErro{"semFechaParentese", "(1 + 2", 6, "\")\""},
        CasoErro{"textoAberto", "'abc", 0, "aspas"},
        CasoErro{"referenciaAberta", "<D.VALOR + 1", 0, "\">\""},
        CasoErro{"campoVazio", "<D.>", 0, "mal escrita"},
        CasoErro{"funcaoDesconhecida", "Apaga(1)", 0, "desconhecido \"Apaga\""},
        CasoErro{"argumentosDeMais", "Trim('a', 'b')", 0, "Trim"},
        CasoErro{"semArgumentos", "Copy", 4, "\"(\""},
        CasoErro{"sobraTexto", "1 2", 2, "sobra"},
        CasoErro{"agregadoAninhado", "SUM(SUM(<D.VALOR>))", 4, "dentro de outro"},
        CasoErro{"bandaNaoLiteral", "SUM(<D.VALOR>, <V>)", 0, "a banda"},
        CasoErro{"escopoDesconhecido", "SUM(1, 'x', 'Mes')", 0, "escopo"},
        CasoErro{"caractereEstranho", "1 ; 2", 2, "sobra"},
        CasoErro{"sinalSozinho", "@", 0, "inesperado"},
        CasoErro{"aninhadaDemais", QString(500, u'(') + u'1' + QString(500, u')'), 100, "aninhada"},
        CasoErro{"sinaisDemais", QString(500, u'-') + u'1', 100, "aninhada"}),
    [](const auto &i) { return std::string(i.param.nome); });

// Integers sum as integers and a null adds nothing (2 + 3 = int 5). Ten 0.1 sum to exactly 1.0.
// Int, real and numeric text mix to real 13.75 (1 + 0.25 + 12.50), and zera returns the value to
// int 0. Two 1e300 still add to 2e300, and text that is not a number throws.
TEST(AcumuladorAgregado, somaDecimaisSemDerivaEInteirosInteiros)
{
    AcumuladorAgregado inteiros;
    EXPECT_EQ(descreve(inteiros.valor()), QStringLiteral("int:0"));
    inteiros.adiciona(qint64(2));
    inteiros.adiciona(3);
    inteiros.adiciona(QVariant());
    EXPECT_EQ(descreve(inteiros.valor()), QStringLiteral("int:5"));

    AcumuladorAgregado decimais;
    for (int i = 0; i < 10; ++i)
        decimais.adiciona(0.1);
    EXPECT_EQ(decimais.valor().toDouble(), 1.0); // ten doubles 0.1 would give 0.9999999999999999

    AcumuladorAgregado misto;
    misto.adiciona(1);
    misto.adiciona(0.25);
    misto.adiciona(QStringLiteral("12.50"));
    EXPECT_EQ(descreve(misto.valor()), QStringLiteral("real:13,75"));
    misto.zera();
    EXPECT_EQ(descreve(misto.valor()), QStringLiteral("int:0"));

    AcumuladorAgregado grande;
    grande.adiciona(1e300);
    grande.adiciona(1e300);
    EXPECT_EQ(grande.valor().toDouble(), 2e300);

    AcumuladorAgregado texto;
    EXPECT_THROW(texto.adiciona(QStringLiteral("abc")), ErroLayout);
}

// With a format, every bracket result is formatted, so the count 4 shows as 4,00. With an empty
// FormatoExibicao, numbers show plain. The aggregates of all brackets are indexed across the whole
// template. "[[" writes a literal "[", and a "]" inside a quoted string does not close its
// bracket. A lone "]" in fixed text is kept.
TEST(ModeloTexto, mostraTextoEExpressoesComOFormato)
{
    ContextoTeste ctx = contextoPadrao(false);
    ctx.agregados = {10.5, qint64(4)};
    const FormatoExibicao numero = FormatoExibicao::le(QStringLiteral("#,##0.00"));

    const ModeloTexto total =
        ModeloTexto::compila(QStringLiteral("Total: [SUM(<D.VALOR>)] em [COUNT()] linhas"));
    EXPECT_EQ(total.avalia(ctx, numero), QStringLiteral("Total: 10,50 em 4,00 linhas"));
    EXPECT_EQ(total.avalia(ctx, FormatoExibicao()), QStringLiteral("Total: 10,5 em 4 linhas"));
    ASSERT_EQ(total.agregados().size(), 2);
    EXPECT_EQ(total.agregados().at(1).funcao, Agregado::Contagem);
    EXPECT_EQ(descreve(total.argumentoAgregado(0, ctx)), QStringLiteral("real:1234,5"));
    EXPECT_EQ(descreve(total.argumentoAgregado(1, ctx)), QStringLiteral("int:1"));
    EXPECT_EQ(total.campos(), (QList<QPair<QString, QString>>{{"D", "VALOR"}}));

    const ModeloTexto pagina =
        ModeloTexto::compila(QStringLiteral("Página [Page#] de [TotalPages#]"));
    EXPECT_TRUE(pagina.usaTotalPaginas());
    EXPECT_EQ(pagina.avalia(ctx, {}), QStringLiteral("Página 2 de 5"));

    const ModeloTexto colchetes =
        ModeloTexto::compila(QStringLiteral("[[x] [IIF(<D.QTD> > 2, ']', '[')] [<ADQ_VEND>]"));
    EXPECT_EQ(colchetes.avalia(ctx, {}), QStringLiteral("[x] ] Ana"));
    EXPECT_EQ(colchetes.variaveis(), QStringList{"ADQ_VEND"});

    const ModeloTexto fixo = ModeloTexto::compila(QStringLiteral("Só texto ]"));
    EXPECT_TRUE(fixo.estatico());
    EXPECT_EQ(fixo.avalia(ctx, numero), QStringLiteral("Só texto ]"));

    // A typed null under a number format shows as empty text, not 0,00.
    ctx.campos[QStringLiteral("D.VALOR")] = nuloDe(QMetaType::Double);
    EXPECT_EQ(ModeloTexto::compila(QStringLiteral("Valor: [<D.VALOR>]")).avalia(ctx, numero),
              QStringLiteral("Valor: "));
}

// Positions count from the start of the whole template, not the bracket. "abc [1 +] d" fails at 8,
// the end of "1 +". An unclosed bracket fails at its "[" (4), and the unknown Nada at 9. The
// message quotes the whole template.
TEST(ModeloTexto, erroApontaAPosicaoNoTextoInteiro)
{
    for (const auto &[texto, posicao] : {std::pair{QStringLiteral("abc [1 +] d"), 8},
                                         std::pair{QStringLiteral("abc [1"), 4},
                                         std::pair{QStringLiteral("[<D.X>] [Nada(1)]"), 9}}) {
        try {
            ModeloTexto::compila(texto);
            ADD_FAILURE() << "compilou: " << texto.toStdString();
        } catch (const ErroLayout &e) {
            EXPECT_EQ(e.posicao(), posicao) << e.texto().toStdString();
            EXPECT_TRUE(e.texto().contains(texto)) << e.texto().toStdString();
        }
    }
}

} // namespace
