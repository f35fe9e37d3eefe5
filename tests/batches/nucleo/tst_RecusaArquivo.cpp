/*
 * Checks the messages that refuse to write a batch file, with one case for each rule the record,
 * amendment and payment files enforce. Each parameterized case builds the same accepted record on
 * the RAS or the RVS side and applies its SQL changes with the side's tokens filled in. It then
 * reads the file's data back and compares the refusal text with the expected one; an empty text
 * means the file may be written. Rules broken together come back as one text, one message per
 * line, separated by carriage returns. A separate test covers the employer CNPJ rule on the RAS
 * side, and the last one pins the shared message texts.
 */
#include "batches/nucleo/RecusaArquivo.h"
#include "batches/nucleo/ValoresLote.h"
#include "tests/batches/nucleo/ApoioArquivo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

enum class Familia {
    Registro, // the record's file
    Aditivo,  // the amendment file of operation 2
    Pagamento // the payment's (invoicing's) file
};

struct CasoRecusa
{
    // Instance suffix; it is joined with the side's name, so both sides run every case under
    // distinct names.
    const char *nome;
    Familia familia;
    // For the record family, Registro reads all rows and any other movement reads only rows
    // pending rectification. For payments, only Cancelamento passes false as the last read
    // argument.
    Movimento movimento;
    std::vector<const char *> alteracoes; // on the accepted record, with the side's {tokens}
    const char *recusa;                   // empty: the file may be written
};

// Each parameter pairs one side with one case, and Combine runs every case on both sides.
class Recusa : public TesteArquivo,
               public testing::WithParamInterface<std::tuple<const LadoLote *, CasoRecusa>>
{
};

// Each rule on the one record that breaks only it; the same record without the change is
// accepted by every family.
TEST_P(Recusa, regraDoRegistro)
{
    const LadoLote &lado = *std::get<0>(GetParam());
    const CasoRecusa &c = std::get<1>(GetParam());
    // criaRegistro builds the accepted record X1 with operations 1 and 2. The changes then run in
    // list order, so an update can rely on an earlier delete or insert.
    criaRegistro(lado);
    for (const char *sql : c.alteracoes)
        executaNoLado(QLatin1String(sql), lado);

    QString recusa;
    switch (c.familia) {
    case Familia::Registro: {
        const LinhasDoArquivo linhas = c.movimento == Movimento::Registro
                                           ? LinhasDoArquivo::Todas
                                           : LinhasDoArquivo::PendentesRetificacao;
        const auto r = leRegistroArquivo(banco(), lado, QStringLiteral("X1"), linhas);
        ASSERT_TRUE(r.has_value());
        recusa = recusaArquivoRegistro(lado, c.movimento, *r);
        break;
    }
    case Familia::Aditivo: {
        // The amendment family reads X1 for operation 2 and checks that operation alone; deleting
        // it gives "Operação 2 não encontrada!".
        const auto r =
            leRegistroArquivo(banco(), lado, QStringLiteral("X1"), LinhasDoArquivo::Todas, 2);
        ASSERT_TRUE(r.has_value());
        recusa = recusaArquivoAditivo(lado, c.movimento, *r, 2);
        break;
    }
    case Familia::Pagamento: {
        // Reads payment P1 of record X1. The cases show that a cancellation skips the date and
        // missing-item checks but still checks the code's length.
        const auto p = lePagamentoArquivo(banco(),
                                          lado,
                                          QStringLiteral("X1"),
                                          QStringLiteral("P1"),
                                          c.movimento != Movimento::Cancelamento);
        ASSERT_TRUE(p.has_value());
        recusa = recusaArquivoPagamento(lado, c.movimento, *p);
        break;
    }
    }
    // The expected text passes through doLado, so the {S}, {T}, {P} and {L} tokens become the
    // side's words; on RAS, {S} reads RAS, as GastoPessoal's plain messages show.
    EXPECT_EQ(recusa, doLado(QString::fromUtf8(c.recusa), lado));
}

// Short aliases keep each case on one or two lines; Inc stands for Movimento::Registro.
constexpr auto Reg = Familia::Registro;
constexpr auto Adt = Familia::Aditivo;
constexpr auto Pag = Familia::Pagamento;
constexpr auto Inc = Movimento::Registro;
constexpr auto Ret = Movimento::Retificacao;
constexpr auto Can = Movimento::Cancelamento;

// Shared by a missing NIF with no reason and a blank NIF with reason -1, since both count as
// neither given; reasons 0 and 1 are accepted without a NIF.
const char *const nifAusente = "{S} X1 - {T} ACME: NIF ou Motivo de não preenchimento do NIF não "
                               "informado (o registro exige um dos dois)";

// clang-format off
const std::vector<CasoRecusa> casos{
    {"registroAceito", Reg, Inc, {}, ""},
    {"retificacaoAceita", Reg, Ret, {}, ""},
    {"aditivoAceito", Adt, Inc, {}, ""},
    {"pagamentoAceito", Pag, Inc, {}, ""},
    {"cancelamentoAceito", Pag, Can, {}, ""},

    // Mode of supply.
    {"modo3", Reg, Inc, {"UPDATE {op} SET MODO_PRESTACAO = 3 WHERE ID_OPERACAO = 2"},
     "{S} X1 - Operação 2: Modo de Prestação 3 não é aceito pelo registro (somente 1, 2 ou 4)"},
    {"modo3Retificacao", Reg, Ret, {"UPDATE {op} SET MODO_PRESTACAO = 3 WHERE ID_OPERACAO = 1"},
     "{S} X1 - Operação 1: Modo de Prestação 3 não é aceito pelo registro (somente 1, 2 ou 4)"},
    {"modo3Aditivo", Adt, Ret, {"UPDATE {op} SET MODO_PRESTACAO = 3"},
     "{S} X1 - Operação 2: Modo de Prestação 3 não é aceito pelo registro (somente 1, 2 ou 4)"},
    {"modoNulo", Reg, Inc, {"UPDATE {op} SET MODO_PRESTACAO = NULL WHERE ID_OPERACAO = 1"},
     "{S} X1 - Operação 1: Modo de Prestação não informado!"},
    {"modo4", Reg, Inc, {"UPDATE {op} SET MODO_PRESTACAO = 4"}, ""},

    // The counterparty's tax identifier.
    {"semNifSemMotivo", Reg, Inc, {"UPDATE ADQ_VEND SET NIF = NULL WHERE ID_ADQ_VEND = 2"},
     nifAusente},
    {"nifEmBrancoMotivoInvalido", Reg, Ret,
     {"UPDATE ADQ_VEND SET NIF = '  ', MOTIVO_NIF = -1 WHERE ID_ADQ_VEND = 2"}, nifAusente},
    {"motivoDispensado", Reg, Inc,
     {"UPDATE ADQ_VEND SET NIF = NULL, MOTIVO_NIF = 0 WHERE ID_ADQ_VEND = 2"}, ""},
    {"motivoPaisNaoExige", Reg, Inc,
     {"UPDATE ADQ_VEND SET NIF = NULL, MOTIVO_NIF = 1 WHERE ID_ADQ_VEND = 2"}, ""},
    {"contraparteAusente", Reg, Inc, {"UPDATE {reg} SET {contra} = 99"},
     "{S} X1 - {T} não encontrado (o registro exige o NIF ou o Motivo de não preenchimento do "
     "NIF)"},

    // The operation's value: above zero when registered, present always.
    {"valorZero", Reg, Inc, {"UPDATE {op} SET VALOR = 0 WHERE ID_OPERACAO = 1"},
     "{S} X1 - Operação 1: Valor 0,00 não é aceito pelo registro (somente maior que zero)"},
    {"valorNegativoAditivo", Adt, Inc, {"UPDATE {op} SET VALOR = -5.1 WHERE ID_OPERACAO = 2"},
     "{S} X1 - Operação 2: Valor -5,10 não é aceito pelo registro (somente maior que zero)"},
    {"valorZeroRetificacao", Reg, Ret, {"UPDATE {op} SET VALOR = 0"}, ""},
    {"valorZeroRetifAditivo", Adt, Ret, {"UPDATE {op} SET VALOR = 0"}, ""},
    {"valorNulo", Reg, Ret, {"UPDATE {op} SET VALOR = NULL WHERE ID_OPERACAO = 2"},
     "{S} X1 - Operação 2: Valor não informado!"},

    // The company's operation numbers: at most 10 characters, one per operation.
    {"externoLongo", Reg, Inc,
     {"DELETE FROM {op} WHERE ID_OPERACAO = 2", "UPDATE {reg} SET ID_EXTERNO = 'ABCDEFGHIJK'"},
     "{S} X1 - Operação 1: Número da Operação na Empresa ABCDEFGHIJK não é aceito pelo registro "
     "(no máximo 10 caracteres)"},
    {"externoDe10", Reg, Inc,
     {"DELETE FROM {op} WHERE ID_OPERACAO = 2", "UPDATE {reg} SET ID_EXTERNO = 'ABCDEFGHIJ'"}, ""},
    {"externoRepetido", Reg, Inc, {"UPDATE {reg} SET ID_EXTERNO = 'E1'"},
     "{S} X1 - Operações 1 e 2: Número da Operação na Empresa E1 repetido não é aceito pelo "
     "registro (um número para cada operação)"},
    {"referenciaRepetida", Reg, Ret, {"UPDATE {reg} SET ENV_REFCLI = -1"},
     "{S} X1 - Operações 1 e 2: Número da Operação na Empresa 026-000123 repetido não é aceito "
     "pelo registro (um número para cada operação)"},
    {"externoNoAditivo", Adt, Inc, {"UPDATE {reg} SET ID_EXTERNO = 'E1', ENV_REFCLI = -1"}, ""},
    // An operation added by amendment keeps its own number in the record's rectification.
    {"externoComOperacaoDeAditivo", Reg, Ret,
     {"UPDATE {reg} SET ID_EXTERNO = 'E1'",
      "UPDATE {op} SET ADITIVO = 1, NR_ADITIVO = '1' WHERE ID_OPERACAO = 2"}, ""},
    {"referenciaComOperacaoDeAditivo", Reg, Ret,
     {"UPDATE {reg} SET ENV_REFCLI = -1", "UPDATE {op} SET ADITIVO = -1 WHERE ID_OPERACAO = 2"},
     ""},
    {"referenciaVazia", Reg, Inc,
     {"DELETE FROM {op} WHERE ID_OPERACAO = 2",
      "UPDATE {reg} SET ENV_REFCLI = -1, REFERENCIA = NULL"},
     "{S} X1: Referência Cliente não informada!"},

    // Dates the files carry.
    {"dataConclusaoNula", Reg, Inc, {"UPDATE {op} SET DATA_CONCLUSAO = NULL WHERE ID_OPERACAO = 2"},
     "{S} X1 - Operação 2: Data de Conclusão não informada!"},
    {"dataInicioNulaRetifAditivo", Adt, Ret, {"UPDATE {op} SET DATA_INICIO = NULL"},
     "{S} X1 - Operação 2: Data de Início não informada!"},
    {"dataPagamentoNula", Pag, Ret, {"UPDATE {pag} SET {dataPag} = NULL"},
     "{P} P1 - {S} X1: Data de {L} não informada!"},
    {"dataPagamentoNulaCancelamento", Pag, Can, {"UPDATE {pag} SET {dataPag} = NULL"}, ""},

    // The Parts' own messages.
    {"semOperacoes", Reg, Inc, {"DELETE FROM {op}"}, "{S} X1 não possui Operações cadastradas!"},
    {"aditivoSemOperacao", Adt, Inc, {"DELETE FROM {op} WHERE ID_OPERACAO = 2"},
     "{S} X1 - Operação 2 não encontrada!"},
    {"semItens", Pag, Inc, {"DELETE FROM {dados}"},
     "ATENÇÃO!\r{P}  - {S} X1\rnão contém nenhum {L} cadastrado!"},
    {"semItensRegistrado", Pag, Ret, {"DELETE FROM {dados}", "UPDATE {pag} SET NR_{P} = '2601'"},
     "ATENÇÃO!\r{P} 2601 - {S} X1\rnão contém nenhum {L} cadastrado!"},
    {"semItensCancelamento", Pag, Can, {"DELETE FROM {dados}"}, ""},

    // Payments (invoicings).
    {"documentoVazio", Pag, Inc, {"UPDATE {pag} SET DOCUMENTO = ' '"},
     "{P} P1 - {S} X1: Documento não informado (o registro exige o número do {L})"},
    {"documentoVazioRetificacao", Pag, Ret, {"UPDATE {pag} SET DOCUMENTO = NULL"}, ""},
    {"itemSemValor", Pag, Inc, {"UPDATE {dados} SET {valor} = NULL"},
     "{P} P1 - {S} X1 - Operação 1, item 1: {V} não informado!"},
    {"itemSemValorRetificacao", Pag, Ret, {"UPDATE {dados} SET {valor} = NULL"}, ""},
    {"codigoPagamentoLongo", Pag, Inc, {"UPDATE {pag} SET ID_EXTERNO = 'PAG-2026-0001'"},
     "{P} P1 - {S} X1: Código do {L} na Empresa PAG-2026-0001 não é aceito pelo registro (no "
     "máximo 10 caracteres)"},
    {"codigoPagamentoLongoCancelamento", Pag, Can, {"UPDATE {pag} SET ID_EXTERNO = 'PAG-2026-0001'"},
     "{P} P1 - {S} X1: Código do {L} na Empresa PAG-2026-0001 não é aceito pelo registro (no "
     "máximo 10 caracteres)"},
    {"itemNumeroLongo", Pag, Ret, {"UPDATE {dados} SET NUMOPEMPRESA = 'NUMERO-LONGO'"},
     "{P} P1 - {S} X1 - Operação 1: Número da Operação na Empresa NUMERO-LONGO não é aceito pelo "
     "registro (no máximo 10 caracteres)"},
    {"itemAditivoUsaOperacao", Pag, Inc,
     {"UPDATE {dados} SET NUMOPEMPRESA = 'NUMERO-LONGO'", "UPDATE {op} SET ADITIVO = 1"}, ""},
    {"itensDeDuasOperacoes", Pag, Inc,
     {"UPDATE {reg} SET ID_EXTERNO = 'E1'",
      "INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, {valor}) "
      "VALUES ('X1', 'P1', 2, 1, 10)",
      "INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, {valor}) "
      "VALUES ('X1', 'P1', 2, 2, 10)"},
     "{P} P1 - {S} X1 - Operações 1 e 2: Número da Operação na Empresa E1 repetido não é aceito "
     "pelo registro (um número para cada operação)"},
    {"itensDaMesmaOperacao", Pag, Inc,
     {"UPDATE {reg} SET ID_EXTERNO = 'E1'",
      "INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, {valor}) "
      "VALUES ('X1', 'P1', 1, 2, 10)"}, ""},

    // Every broken rule, one line each.
    {"duasRegras", Reg, Inc,
     {"UPDATE {op} SET MODO_PRESTACAO = 3, DATA_INICIO = NULL WHERE ID_OPERACAO = 2"},
     "{S} X1 - Operação 2: Modo de Prestação 3 não é aceito pelo registro (somente 1, 2 ou 4)\r"
     "{S} X1 - Operação 2: Data de Início não informada!"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Regras,
                         Recusa,
                         testing::Combine(testing::Values(&ladoRAS(), &ladoRVS()),
                                          testing::ValuesIn(casos)),
                         [](const auto &i) {
                             // The test name is the side's name, an underscore and the case's
                             // name.
                             return std::string(nomeLado(std::get<0>(i.param))) + '_' +
                                    std::get<1>(i.param).nome;
                         });

class GastoPessoal : public TesteArquivo
{
};

// The employer's CNPJ of an operation goes only on a natural person's record, in the record's
// and in the amendment's files alike; the client company's kind is its PESSOA, or the length of
// its CNPJ/CPF when PESSOA is empty.
TEST_F(GastoPessoal, soEmRegistroDePessoaFisica)
{
    struct Caso
    {
        const char *nome;
        const char *cliente; // the client company's change
        const char *recusa;  // of both families, operation 2 carrying the employer
    };
    const QList<Caso> casos{
        {"pessoaJuridica",
         "PESSOA = 1",
         "RAS X1 - Operação 2: CNPJ do Gasto com Pessoal 11.222.333/0001-81 não é aceito pelo "
         "registro (somente em registros de pessoa física)"},
        {"pessoaFisica", "PESSOA = 0, CNPJ_CPF = '12345678909'", ""},
        {"semPessoaComCpf", "PESSOA = NULL, CNPJ_CPF = '123.456.789-09'", ""},
        {"semPessoaComCnpj",
         "PESSOA = NULL, CNPJ_CPF = '12.345.678/0001-99'",
         "RAS X1 - Operação 2: CNPJ do Gasto com Pessoal 11.222.333/0001-81 não é aceito pelo "
         "registro (somente em registros de pessoa física)"},
    };
    // Only the RAS side is built. Operation 2 gets the employer CNPJ once, and each case then
    // changes client company 1, which decides the person kind, unlike counterparty 2 in the NIF
    // cases.
    criaRegistro(ladoRAS());
    executa("UPDATE RAS_OPERACAO SET CNPJ_EMPREGADOR = '11222333000181' WHERE ID_OPERACAO = 2");
    // Cases run in order over the same row, so a field one case leaves out keeps its earlier
    // value; pessoaJuridica runs first and sets only PESSOA.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("UPDATE ADQ_VEND SET %1 WHERE ID_ADQ_VEND = 1")
                    .arg(QLatin1String(c.cliente)));
        // The record is read again after each change, because the person kind comes from the row
        // as stored.
        const auto r = leRegistroArquivo(banco(), ladoRAS(), "X1", LinhasDoArquivo::Todas);
        ASSERT_TRUE(r.has_value());
        // Registration, rectification and the amendment of operation 2 must give the same text.
        // When PESSOA is NULL, a formatted CPF still counts as a natural person and a formatted
        // CNPJ as a company.
        EXPECT_EQ(recusaArquivoRegistro(ladoRAS(), Movimento::Registro, *r),
                  QString::fromUtf8(c.recusa));
        EXPECT_EQ(recusaArquivoRegistro(ladoRAS(), Movimento::Retificacao, *r),
                  QString::fromUtf8(c.recusa));
        EXPECT_EQ(recusaArquivoAditivo(ladoRAS(), Movimento::Registro, *r, 2),
                  QString::fromUtf8(c.recusa));
    }
}

// The not-found text trims the key, so " X1 " gives X1. An empty payment number leaves two blanks
// before the hyphen, the RVS side speaks of RF and Faturamento, and the date title follows the
// side.
TEST(TextosRecusa, mensagensProprias)
{
    EXPECT_EQ(recusaNaoEncontrado(ladoRAS(), QStringLiteral(" X1 ")),
              QStringLiteral("RAS X1 não encontrado!"));
    EXPECT_EQ(recusaNaoEncontrado(ladoRVS(), QStringLiteral("V1")),
              QStringLiteral("RVS V1 não encontrado!"));
    EXPECT_EQ(recusaSemItens(ladoRVS(), QString(), QStringLiteral("V1")),
              QStringLiteral("ATENÇÃO!\rRF  - RVS V1\rnão contém nenhum Faturamento cadastrado!"));
    EXPECT_EQ(mensagemDataNaoInformada(nomeRecusaOperacao(ladoRAS(), QStringLiteral("X"), 2),
                                       tituloDataConclusao()),
              QStringLiteral("RAS X - Operação 2: Data de Conclusão não informada!"));
    EXPECT_EQ(tituloDataPagamento(ladoRAS()), QStringLiteral("Data de Pagamento"));
    EXPECT_EQ(tituloDataPagamento(ladoRVS()), QStringLiteral("Data de Faturamento"));
}

} // namespace
