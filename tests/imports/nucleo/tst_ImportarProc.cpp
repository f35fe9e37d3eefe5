/*
 * Tests the import of process sheets, where RAS and RVS rows carry operations and RP and RF rows
 * carry payments. Each parameterized case builds its rows from a complete operation row and writes
 * them as xlsx, as CSV, or as xlsx read under an English/US default locale. It then runs
 * importaProcessos with answers queued in roteiro and compares the counts, the refusal lines, the
 * warnings and the rows read back by query. The fixed tests cover several things: a row that fails
 * halfway is undone alone; the overwrite question holds no locks; the sheet's extent and progress
 * steps; and the end-of-run windows of ImportarProcessos.
 */
#include "base/dados/uDM.h"
#include "db/Banco.h"
#include "imports/janelas/ImportacaoNaJanela.h"
#include "platform/Progresso.h"
#include "platform/planilha/PastaTrabalho.h"
#include "platform/planilha/Planilha.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <tuple>
#include <utility>

namespace {

// A sheet row: the cells given by column; the others are blank.
using Celulas = QMap<int, QString>;

// celulas is taken by value, so the template a caller passes is not changed. The result lists
// columns 1..colunas, with absent ones as empty strings. For example, monta(3, {{1, "RP"}}, {{3,
// "x"}}) gives {"RP", "", "x"}.
QStringList monta(int colunas, Celulas celulas, const Celulas &extra)
{
    // A cell in extra replaces the template's cell in the same column. This is how a case blanks a
    // field: {19, ""} empties the start date, and the row is refused as "Data Inicial ou Final da
    // Operação não preenchida."
    for (auto i = extra.begin(); i != extra.end(); ++i)
        celulas[i.key()] = i.value();
    QStringList r;
    // Sheet columns are 1-based, so index 0 of the returned list is column 1, which holds the
    // row's kind.
    for (int c = 1; c <= colunas; ++c)
        r << celulas.value(c);
    return r;
}

// A complete operation row of process `ref` (column 26), as a user fills it in.
Celulas processo(const QString &tipo, const QString &ref)
{
    // Uses of these columns by the cases: 15 holds the NBS, 19 and 20 the start and end dates, and
    // 21 the value. Column 26 is the process key that becomes ID_RAS or ID_RVS. The value
    // "1.234,56" reads back as VALOR 1234.56, which opRAS shows as 123456.
    return {{1, tipo},
            {5, "NACIONAL LTDA"},
            {6, "12.345.678/0001-90"},
            {8, "ACME INC"},
            {9, "1 MAIN ST"},
            {10, "NIF1"},
            {13, "249"},
            {15, "1.0101.11.00"},
            {16, "249"},
            {17, "1"},
            {18, "220"},
            {19, "01/02/2024"},
            {20, "31/03/2024"},
            {21, "1.234,56"},
            {26, ref}};
}
QStringList ras(const QString &ref, const Celulas &extra = {})
{
    // A purchase-side row. The side's tables are RAS, RAS_OPERACAO and the other RAS_ tables.
    return monta(36, processo("RAS", ref), extra);
}
QStringList rvs(const QString &ref, const Celulas &extra = {})
{
    // A sale-side row, stored in RVS and its RVS_ tables. In the "partes" case the national and
    // foreign parties land in RVS with their roles swapped: ID_VENDEDOR and ID_ADQUIRENTE.
    return monta(36, processo("RVS", ref), extra);
}
QStringList rp(const Celulas &extra)
{
    // A purchase-side payment row with only its kind preset. The cases use column 4 for the RAS
    // number, 12 for the process key, 7 for the operation and 8 for the value. Column 2 holds the
    // RP number, and columns 15 and 16 mark cancellation and rectification.
    return monta(36, {{1, "RP"}}, extra);
}
QStringList rf(const Celulas &extra)
{
    // A sale-side payment row. In the "pagamentos" case its value of 70,00 shows up as
    // RVS.VR_FATURA 7000.
    return monta(36, {{1, "RF"}}, extra);
}

// XlsxLocalePonto writes the same workbook as Xlsx, but importa sets the default locale to
// English/US around the read and the import. Each case must therefore give the same results
// whether the default locale's decimal sign is a comma or a dot.
enum class Formato { Xlsx, Csv, XlsxLocalePonto };

// clang-format off
const char *const opRAS = "SELECT ID_RAS, ID_OPERACAO, CAST(VALOR * 100 AS BIGINT) FROM RAS_OPERACAO ORDER BY 1, 2";
// clang-format on

QString registro(const QString &tabela, const QString &id, const QString &extra = {})
{
    // Inserts a stored process whose REFERENCIA is 'OLD'. A non-empty extra adds its NR_ column.
    // For example, registro("RAS", "P", "2400000001") gives INSERT INTO RAS (ID_RAS, REFERENCIA,
    // NR_RAS) VALUES ('P', 'OLD', '2400000001').
    return QStringLiteral("INSERT INTO %1 (ID_%1, REFERENCIA%3) VALUES ('%2', 'OLD'%4)")
        .arg(tabela,
             id,
             extra.isEmpty() ? QString() : QStringLiteral(", NR_%1").arg(tabela),
             extra.isEmpty() ? QString() : QStringLiteral(", '%1'").arg(extra));
}
QString operacao(const QString &tabela, const QString &id, int numero, int valor)
{
    // VALOR is given in whole units. opRAS multiplies it by 100, so operacao("RAS", "X", 1, 10)
    // reads back as "X:1:1000".
    return QStringLiteral("INSERT INTO %1_OPERACAO (ID_%1, ID_OPERACAO, ID_NBS, VALOR) "
                          "VALUES ('%2', %3, '111111111', %4)")
        .arg(tabela, id)
        .arg(numero)
        .arg(valor);
}

// Batch 1 of the side, in processing with a typed protocol, and a record in it.
QString loteEmProcessamento(const QString &tabela)
{
    // Always batch 1 with STATUS 'EP'. The batch cases expect 'PS' and LOTE_OK 1 once every record
    // of the batch holds a number.
    return QStringLiteral("INSERT INTO %1_LOTE (ID_LOTE, PROTOCOLO, STATUS) VALUES (1, "
                          "'IR2024000001', 'EP')")
        .arg(tabela);
}
QString registroNoLote(const QString &tabela, const QString &id, const QString &numero)
{
    // An empty numero stores NULL in NR_<tabela>, meaning a record of the batch that has no number
    // yet; any other number is quoted.
    return QStringLiteral("INSERT INTO %1 (ID_%1, NR_%1, ID_LOTE) VALUES ('%2', %3, 1)")
        .arg(tabela, id, numero.isEmpty() ? QStringLiteral("NULL") : "'" + numero + "'");
}

// One scenario of the parameterized test, run once in each of the three formats.
struct Caso
{
    const char *nome;
    // These run after TesteBanco::SetUp, so every case starts from the fixture's database.
    QStringList preparo;       // statements run before the import
    QList<QStringList> linhas; // data rows, from sheet row 2
    // An int answers the overwrite question with a button index. The cases show 0 overwriting, 1
    // declining, and 2 overwriting this and every later row of the same side. R::Sim and R::Nao
    // answer the follow-up question about deleting the whole process.
    QList<QVariant> respostas; // the user's answers, in the order asked
    // Passed to OpcoesImportarProc::autoPagto. Only "pagamentoAutomatico" sets it.
    bool autoPagto = false;
    // Each line is "<sheet row> - <reason>". Sheet rows count the header as row 1, so the first
    // data row is 2.
    QStringList erros;                          // the refusal lines
    QStringList avisos;                         // the fields passed over
    // The expected text follows linhasBanco: columns joined by ":", rows by ";", null as empty,
    // values trimmed.
    QList<std::pair<QString, QString>> confere; // query -> its rows ("a:b;c:d")
    // Compared only when not empty, so a case that leaves it out does not check its question
    // texts.
    QStringList perguntas{};                    // texts of the questions asked, in order
};

using R = Mensagens::Resposta;

// The list is static, so an index taken by testing::Range at instantiation still names the same
// case when the test and nomeCaso look it up.
const QList<Caso> &casos()
{
    // In "continuacao", rows with an empty column 26 continue the last process. The second RAS row
    // becomes X operation 2 with 100,00, stored as 10000, so X's VR_TOTAL is 123456 + 10000 =
    // 133456. The RP row between them adds 10,00 to VR_PAGO, stored as 1000.
    static const QList<Caso> lista = {
        {"continuacao",
         {},
         {ras("X", {{24, "A"}}),
          // A payment row, counted because its column 15 is filled, does not change what the
          // next continuation row continues.
          rp({{12, "X"}, {7, "1"}, {8, "10,00"}, {15, "x"}}),
          ras("", {{30, "2"}, {24, "B"}, {21, "100,00"}}),
          ras("", {{30, "2"}, {2, "24/00000009"}})},
         {},
         false,
         {},
         {},
         {{opRAS, "24/00000009:2:123456;X:1:123456;X:2:10000"},
          {"SELECT CAST(OBSERVACOES AS VARCHAR(50)), CAST(VR_TOTAL * 100 AS BIGINT), "
           "CAST(VR_PAGO * 100 AS BIGINT) FROM RAS WHERE ID_RAS = 'X'",
           "A\rB:133456:1000"},
          {"SELECT NR_RAS FROM RAS WHERE ID_RAS = '24/00000009'", "2400000009"}}},

        {"naoSobrescreve",
         {registro("RAS", "X"),
          operacao("RAS", "X", 1, 10),
          registro("RVS", "Y"),
          operacao("RVS", "Y", 1, 10)},
         // The checks run before the question: a row they refuse asks nothing.
         {ras("X"), rvs("Y"), ras("X", {{19, ""}})},
         {1, 3},
         false,
         {"2 - RAS / Operação já cadastrada.",
          "3 - RVS / Operação já cadastrada.",
          "4 - Data Inicial ou Final da Operação não preenchida."},
         {},
         {{opRAS, "X:1:1000"}, {"SELECT CAST(VALOR * 100 AS BIGINT) FROM RVS_OPERACAO", "1000"}},
         {"RAS X - Operação 1 já cadastrada, deseja sobrescrever?",
          "RVS Y - Operação 1 já cadastrada, deseja sobrescrever?"}},

        {"sobrescreveOperacao2",
         {registro("RAS", "X"),
          operacao("RAS", "X", 1, 10),
          operacao("RAS", "X", 2, 20),
          "INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI) VALUES ('X', 2, "
          "'1111111111')"},
         {ras("X", {{30, "2"}, {21, "30,00"}, {24, "N"}})},
         {0},
         false,
         {},
         {},
         {{opRAS, "X:1:1000;X:2:3000"},
          {"SELECT COUNT(*) FROM RAS_OPERACAO_DI", "0"},
          {"SELECT REFERENCIA, CAST(VR_TOTAL * 100 AS BIGINT) FROM RAS", "OLD:4000"}}},

        // An operation that payments point to is not deleted: the row is refused with the
        // reason, and the run goes on.
        {"operacaoComPagamento",
         {registro("RAS", "X"),
          operacao("RAS", "X", 1, 10),
          operacao("RAS", "X", 2, 20),
          "INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('X', '2401')",
          "INSERT INTO RAS_RP_DADOS (ID_RAS, ID_RP, ID_OPERACAO, ID_PAGTO, VR_PAGO) VALUES "
          "('X', '2401', 2, 1, 5)"},
         {ras("X", {{30, "2"}}), ras("X", {{30, "3"}})},
         {0},
         false,
         {"2 - A Operação 2 do RAS X não pode ser excluída!\rEla consta nos Pagamentos do RP "
          "2401.\rExclua-os antes."},
         {},
         {{opRAS, "X:1:1000;X:2:2000;X:3:123456"}}},

        {"excluiProcessoSim",
         {registro("RAS", "X"), operacao("RAS", "X", 1, 10), operacao("RAS", "X", 2, 20)},
         {ras("X", {{14, "NOVA"}})},
         {0, QVariant::fromValue(R::Sim)},
         false,
         {},
         {},
         {{opRAS, "X:1:123456"}, {"SELECT REFERENCIA FROM RAS", "NOVA"}},
         {"RAS X - Operação 1 já cadastrada, deseja sobrescrever?",
          "Excluir a Operação 1 do RAS X acarretará na exclusão do processo!\rDeseja "
          "continuar?"}},

        {"excluiProcessoNao",
         {registro("RAS", "X"), operacao("RAS", "X", 1, 10), operacao("RAS", "X", 2, 20)},
         {ras("X", {{14, "NOVA"}})},
         {0, QVariant::fromValue(R::Nao)},
         false,
         {},
         {},
         {{opRAS, "X:1:123456;X:2:2000"}, {"SELECT REFERENCIA FROM RAS", "OLD"}}},

        {"simParaTodos",
         {registro("RAS", "X"),
          operacao("RAS", "X", 1, 10),
          operacao("RAS", "X", 2, 20),
          registro("RVS", "Y"),
          operacao("RVS", "Y", 1, 10)},
         {ras("X", {{30, "2"}, {21, "30,00"}}),
          ras("X", {{30, "1"}, {21, "40,00"}}),
          ras("X", {{30, "3"}}),
          rvs("Y")},
         {2, 1}, // the sale side is asked on its own
         false,
         {"5 - RVS / Operação já cadastrada."},
         {},
         {{opRAS, "X:1:4000;X:2:3000;X:3:123456"}}},

        {"retificacao",
         {registro("RAS", "X", "2400000001"), operacao("RAS", "X", 1, 10)},
         {ras("X", {{31, "sim"}, {14, "NOVA"}, {2, "24/00000001"}})},
         {},
         false,
         {},
         {},
         {{opRAS, "X:1:123456"},
          {"SELECT REFERENCIA, RETIFICACAO, NR_RAS FROM RAS", "NOVA:-1:2400000001"}}},

        // A number written over a stored record in a batch in processing whose other record
        // holds its own: the batch is processed, both records with it; both sides.
        {"retificacaoNumeraOUltimoDoLote",
         {loteEmProcessamento("RAS"),
          registroNoLote("RAS", "X", {}),
          operacao("RAS", "X", 1, 10),
          registroNoLote("RAS", "Y", "2400000002"),
          loteEmProcessamento("RVS"),
          registroNoLote("RVS", "V", {}),
          operacao("RVS", "V", 1, 10),
          registroNoLote("RVS", "W", "2400000004")},
         {ras("X", {{31, "sim"}, {2, "24/00000001"}}), rvs("V", {{31, "sim"}, {2, "24/00000003"}})},
         {},
         false,
         {},
         {},
         {{"SELECT STATUS, LOTE_OK FROM RAS_LOTE", "PS:1"},
          {"SELECT STATUS, LOTE_OK FROM RVS_LOTE", "PS:1"},
          {"SELECT ID_RAS, NR_RAS, STATUS FROM RAS ORDER BY 1", "X:2400000001:PS;Y:2400000002:PS"},
          {"SELECT ID_RVS, STATUS FROM RVS ORDER BY 1", "V:PS;W:PS"}}},

        // A process deleted and written anew leaves its batch, whose other process holds its
        // number: the batch is processed.
        {"excluiProcessoDeixaOLote",
         {loteEmProcessamento("RAS"),
          registroNoLote("RAS", "X", {}),
          operacao("RAS", "X", 1, 10),
          registroNoLote("RAS", "Y", "2400000002"),
          loteEmProcessamento("RVS"),
          registroNoLote("RVS", "V", {}),
          operacao("RVS", "V", 1, 10),
          registroNoLote("RVS", "W", "2400000004")},
         {ras("X"), rvs("V")},
         {0, QVariant::fromValue(R::Sim), 0, QVariant::fromValue(R::Sim)},
         false,
         {},
         {},
         {{"SELECT STATUS, LOTE_OK FROM RAS_LOTE", "PS:1"},
          {"SELECT STATUS, LOTE_OK FROM RVS_LOTE", "PS:1"},
          {"SELECT ID_RAS, ID_LOTE FROM RAS ORDER BY 1", "X:;Y:1"},
          {"SELECT ID_RVS, ID_LOTE FROM RVS ORDER BY 1", "V:;W:1"}}},

        {"verificacoes",
         {registro("RAS", "P", "2400000001"),
          operacao("RAS", "P", 1, 10),
          registro("RVS", "V", "2400000005"),
          operacao("RVS", "V", 1, 10)},
         // Row 2 makes the value (column 8) the key column, so a row without NBS is counted.
         {rp({{4, "24/00000001"}, {7, "1"}, {8, "5,00"}}),
          ras("A", {{2, "24/00000001"}, {16, ""}}),
          ras("B", {{2, "24/00000001"}}),
          ras("C", {{2, "24/00000001"}, {16, ""}, {3, "SIM"}}),
          ras("D", {{15, ""}, {19, "31/03/2024"}, {20, "01/02/2024"}, {21, ""}}),
          ras("E", {{19, ""}}),
          ras("F", {{19, "31/02/2024"}, {21, "12,3,4"}, {30, "x"}}),
          ras("G", {{3, "abc"}, {29, "ontem"}}),
          ras("H", {{3, "2"}, {29, "05/01/2024 10:30"}}),
          rvs("A", {{2, "24/00000005"}, {16, ""}})},
         {},
         false,
         {"3 - Número de RAS 24/00000001 já cadastrado no processo P - Operação 1",
          "6 - NBS não informada.",
          "6 - Data Inicial da Operação superior à Data Final.",
          "6 - Valor da Operação não informado.",
          "7 - Data Inicial ou Final da Operação não preenchida.",
          "8 - Coluna 30 (Operação) inválida: \"x\".",
          "8 - Coluna 19 (Data Inicial) inválida: \"31/02/2024\".",
          "8 - Coluna 21 (Valor) inválida: \"12,3,4\".",
          "9 - Coluna 3 (Aditivo) inválida: \"abc\".",
          "9 - Coluna 29 (Inclusão) inválida: \"ontem\".",
          "11 - Número de RVS 24/00000005\rjá cadastrado no processo V - Operação 1"},
         {},
         {{"SELECT ID_RAS, ADITIVO, NR_ADITIVO FROM RAS_OPERACAO ORDER BY 1",
           "B::;C:-1:;H:-1:2;P::"},
          {"SELECT CAST(INCLUSAO AS VARCHAR(24)) FROM RAS WHERE ID_RAS = 'H'",
           "2024-01-05 10:30:00.0000"}}},

        {"numerosEEnquadramentos",
         {},
         {ras("X",
              {{28,
                "1234567890; !2345678901 ;24/1234567-8;123456789012;!234567890123;"
                "123456789;ABCDEFGHIJ"},
               {32, "101; !102;1234;1.2"}}),
          rvs("Y", {{28, "3456789012"}, {32, "!103"}})},
         {},
         false,
         {},
         {"2 - DI/RE ignorada na coluna 28: \"123456789\".",
          "2 - DI/RE ignorada na coluna 28: \"ABCDEFGHIJ\".",
          "2 - Enquadramento ignorado na coluna 32: \"1234\".",
          "2 - Enquadramento ignorado na coluna 32: \"12\"."},
         {{"SELECT NR_DI, EXCLUSAO FROM RAS_OPERACAO_DI ORDER BY 1",
           "1234567890:;2345678901:-1;2412345678:"},
          {"SELECT NR_RE, EXCLUSAO FROM RAS_OPERACAO_RE ORDER BY 1",
           "123456789012:;234567890123:-1"},
          {"SELECT ID_ENQUADRAMENTO, EXCLUSAO FROM RAS_ENQUADRAMENTO ORDER BY 1", "101:;102:-1"},
          {"SELECT ID_RVS, NR_DI FROM RVS_OPERACAO_DI", "Y:3456789012"},
          {"SELECT ID_ENQUADRAMENTO, EXCLUSAO FROM RVS_ENQUADRAMENTO", "103:-1"}}},

        {"servico",
         {"INSERT INTO SERVICO (ID_SERVICO, ID_NBS, ID_PAIS, MODO_PRESTACAO) VALUES ('S1', "
          "'999999999', '105', 3)",
          "INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) VALUES ('S1', '103')"},
         {ras("X", {{25, "S1"}, {32, "101"}}),
          ras("Y", {{25, "NAO"}, {32, "101"}, {16, "076"}, {17, "2"}}),
          rvs("Z", {{25, "NAO"}, {17, "4"}})},
         {},
         false,
         {},
         {},
         {{"SELECT ID_RAS, ID_SERVICO, ID_NBS, ID_PAIS, MODO_PRESTACAO FROM RAS_OPERACAO "
           "ORDER BY 1",
           "X:S1:999999999:105:3;Y::101011100:076:2"},
          {"SELECT ID_RAS, ID_ENQUADRAMENTO FROM RAS_ENQUADRAMENTO", "X:103"},
          {"SELECT ID_RVS, ID_SERVICO, ID_NBS, ID_PAIS, MODO_PRESTACAO FROM RVS_OPERACAO",
           "Z::101011100:249:4"}}},

        {"pagamentoAutomatico",
         {"UPDATE CONFIG SET CONT_RP = 4, CONT_RF = NULL"},
         {ras("X", {{35, "DOC1"}, {36, "15/04/2024"}}),
          ras("W", {{35, ""}}),
          rvs("Y", {{35, "DOC2"}, {36, "16/04/2024"}})},
         {},
         true,
         {"3 - Documento não informado para Operação selecionada 1."},
         {},
         {{"SELECT ID_RAS, DOCUMENTO, DATA_PAGTO, SUBSTRING(ID_RP FROM 1 FOR 4) FROM RAS_RP",
           "X:DOC1:2024-04-15:2405"},
          {"SELECT ID_OPERACAO, ID_PAGTO, CAST(VR_PAGO * 100 AS BIGINT) FROM RAS_RP_DADOS",
           "1:1:123456"},
          {"SELECT ID_RAS, CAST(VR_PAGO * 100 AS BIGINT) FROM RAS", "X:123456"},
          {"SELECT CONT_RP, CONT_RF FROM CONFIG", "5:1"},
          {"SELECT ID_RVS, DOCUMENTO, DATA_FATURA FROM RVS_RF", "Y:DOC2:2024-04-16"},
          {"SELECT CAST(VR_FATURA * 100 AS BIGINT) FROM RVS", "123456"}}},

        {"pagamentos",
         {registro("RAS", "P", "2400000001"),
          operacao("RAS", "P", 1, 10),
          operacao("RAS", "P", 2, 10),
          registro("RAS", "Q"),
          operacao("RAS", "Q", 1, 10),
          "INSERT INTO RAS_RP (ID_RAS, ID_RP, NR_RP) VALUES ('P', '2401', '240000000001')",
          registro("RVS", "V", "2400000005"),
          operacao("RVS", "V", 1, 10)},
         {rp({{4, "24/00000001"},
              {2, "24/0000000002"},
              {3, "10/04/2024"},
              {5, "D1"},
              {6, "11/04/2024"},
              {7, "1"},
              {8, "100,00"},
              {9, "20,00"},
              {13, "OP9"}}),
          rp({{12, "Q"}, {7, "1"}, {8, "50,00"}}),
          rp({{4, "24/00000001"}, {12, "Q"}, {7, "2"}, {8, "1,00"}}),
          rp({{4, "24/00000001"}, {2, "240000000001"}, {7, "1"}, {8, "1,00"}}),
          rp({{4, "24/00000001"}, {2, "240000000001"}, {7, "1"}, {8, "1,00"}, {15, "SIM"}}),
          rp({{4, "24/00000001"}, {2, "240000000001"}, {7, "1"}, {8, "1,00"}, {16, "sim"}}),
          rp({{12, "NADA"}, {7, "1"}, {8, "1,00"}}),
          rp({{12, "Q"}, {8, "1,00"}}),
          rp({{12, "Q"}, {7, "x"}, {8, "1,00"}}),
          rp({{12, "Q"}, {7, "9"}, {8, "1,00"}, {2, "240000000001"}}),
          rf({{4, "24/00000005"}, {7, "1"}, {8, "70,00"}}),
          rp({{12, "Q"}, {7, "1"}, {8, "1,2,3"}})},
         {},
         false,
         {"5 - Número de RP 24/0000000001 já cadastrado no processo P",
          "8 - RAS referente ao RP não encontrado.",
          "9 - Operação do RAS referente ao RP não encontrada.",
          "10 - Operação do RAS referente ao RP não encontrada.",
          "11 - Operação do RAS referente ao RP não encontrada.",
          "11 - Número de RP 24/0000000001 já cadastrado no processo P",
          "13 - Coluna 8 (Valor) inválida: \"1,2,3\"."},
         {},
         {{"SELECT ID_RAS, COALESCE(NR_RP, '-'), COALESCE(CANCELADO, 0), "
           "COALESCE(RETIFICACAO, 0) FROM RAS_RP ORDER BY 1, 2, 3, 4",
           "P:-:0:0;P:240000000001:-1:0;P:240000000001:0:-1;P:240000000001:0:0;"
           "P:240000000002:0:0;Q:-:0:0"},
          {"SELECT DOCUMENTO, DATA_RP, DATA_PAGTO FROM RAS_RP WHERE NR_RP = '240000000002'",
           "D1:2024-04-10:2024-04-11"},
          {"SELECT ID_OPERACAO, CAST(VR_PAGO_EXT * 100 AS BIGINT), NUMOPEMPRESA, ID_PAGTO "
           "FROM RAS_RP_DADOS WHERE VR_PAGO_EXT IS NOT NULL",
           "1:2000:OP9:1"},
          {"SELECT ID_RAS, CAST(VR_PAGO * 100 AS BIGINT) FROM RAS ORDER BY 1", "P:10200;Q:5000"},
          {"SELECT ID_RVS, CAST(VR_FATURA * 100 AS BIGINT) FROM RVS", "V:7000"}}},

        {"partes",
         {"INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, NACIONALIDADE) VALUES (7, 'EXISTENTE', 1)"},
         {ras("A"),
          ras("B", {{4, "999"}, {5, "FULANO"}, {6, "123.456.789-09"}, {7, "7"}}),
          ras("C"),
          rvs("D")},
         {},
         false,
         {},
         {},
         {{"SELECT R.ID_RAS, N.CNPJ_CPF, N.PESSOA, E.NOME FROM RAS R "
           "JOIN ADQ_VEND N ON N.ID_ADQ_VEND = R.ID_ADQUIRENTE "
           "JOIN ADQ_VEND E ON E.ID_ADQ_VEND = R.ID_VENDEDOR ORDER BY 1",
           "A:12345678000190:1:ACME INC;B:12345678909:0:EXISTENTE;C:12345678000190:1:ACME INC"},
          {"SELECT N.CNPJ_CPF, E.NOME FROM RVS R "
           "JOIN ADQ_VEND N ON N.ID_ADQ_VEND = R.ID_VENDEDOR "
           "JOIN ADQ_VEND E ON E.ID_ADQ_VEND = R.ID_ADQUIRENTE",
           "12345678000190:ACME INC"},
          {"SELECT COUNT(*) FROM ADQ_VEND", "4"},
          {"SELECT NACIONALIDADE, UF, ID_PAIS, NIF FROM ADQ_VEND WHERE NOME = 'ACME INC'",
           "1:EX:249:NIF1"}}},
    };
    return lista;
}

class ImportarProc : public TesteBanco
{
protected:
    // The rows below a header of 36 columns, written as a workbook of the format.
    QString escrevePlanilha(const QList<QStringList> &linhas, Formato formato)
    {
        // The header row is always written first, so data rows begin at sheet row 2, matching the
        // numbers in the refusal lines.
        QList<QStringList> todas;
        QStringList cabecalho;
        // The header has 36 columns, which is the width ras, rvs, rp and rf fill. The header's
        // content is not checked beyond the first cell, which must not be blank.
        for (int c = 1; c <= 36; ++c)
            cabecalho << QStringLiteral("C%1").arg(c);
        todas << cabecalho << linhas;
        // CSV uses ";" as its separator and CRLF line ends, encoded in UTF-8.
        if (formato == Formato::Csv) {
            QByteArray csv;
            for (const QStringList &l : std::as_const(todas)) {
                QStringList campos;
                // c is a copy, so quoting it leaves the row list unchanged.
                for (QString c : l) {
                    // A field holding ";" or a quote is wrapped in quotes, with each inner quote
                    // doubled. Column 28 of "numerosEEnquadramentos" holds several numbers split
                    // by ";", so it must go out quoted to stay one field.
                    if (c.contains(QLatin1Char(';')) || c.contains(QLatin1Char('"')))
                        c = QLatin1Char('"') +
                            c.replace(QLatin1String("\""), QLatin1String("\"\"")) +
                            QLatin1Char('"');
                    campos << c;
                }
                csv += campos.join(QLatin1Char(';')).toUtf8() + "\r\n";
            }
            return escreve(QStringLiteral("processos.csv"), csv);
        }
        // Amounts go in as numbers shown "#,##0.00", as a user's workbook holds them.
        static const QRegularExpression valor(QStringLiteral("^\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
        const QString caminho = arquivo(QStringLiteral("processos.xlsx"));
        EscritorPlanilha w(caminho);
        w.novaAba(QStringLiteral("Processos"));
        // l and c are 0-based indexes into todas, so l 0 is the header and c 0 is sheet column 1.
        for (int l = 0; l < todas.size(); ++l)
            for (int c = 0; c < todas.at(l).size(); ++c) {
                const QString &t = todas.at(l).at(c);
                if (valor.match(t).hasMatch())
                    w.numero(l,
                             c,
                             QString(t)
                                 .remove(QLatin1Char('.'))
                                 .replace(QLatin1Char(','), QLatin1Char('.'))
                                 .toDouble(),
                             QStringLiteral("#,##0.00"));
                else if (!t.isEmpty())
                    w.texto(l, c, t);
            }
        w.grava();
        return caminho;
    }

    Interlocutor interlocutor; // none: the message boxes of the script

    ResultadoImportarProc importa(const QList<QStringList> &linhas,
                                  Formato formato = Formato::Xlsx,
                                  bool autoPagto = false)
    {
        const QString caminho = escrevePlanilha(linhas, formato);
        // A default-constructed QLocale is the current default locale. It is kept so it can be put
        // back after the import.
        const QLocale anterior;
        if (formato == Formato::XlsxLocalePonto)
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The workbook is opened after the locale switch, so reading and importing both happen
        // under the locale the format chose.
        const PastaTrabalho pasta(caminho);
        OpcoesImportarProc op;
        op.autoPagto = autoPagto;
        // A fixed day, so no expected row or refusal depends on the day the test runs.
        op.hoje = QDate(2024, 5, 10);
        // A test may set the interlocutor field to answer questions itself. Otherwise the message
        // boxes take their answers from roteiro.
        op.interlocutor = interlocutor ? interlocutor : interlocutorDaJanela();
        ResultadoImportarProc r;
        // On an exception the default locale is restored before rethrowing, so later tests do not
        // inherit English/US.
        try {
            r = importaProcessos(banco(), pasta, caminho, op);
        } catch (...) {
            QLocale::setDefault(anterior);
            throw;
        }
        QLocale::setDefault(anterior);
        return r;
    }

    // The rows of a query, columns joined by ":", rows by ";"; null as empty.
    QString linhasBanco(const QString &sql) const
    {
        // Runs on the test's own connection, so it sees what the import committed.
        QSqlQuery q(banco());
        // A query that fails is reported but does not stop the test. The empty string returned
        // then fails the comparison too.
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString();
            return {};
        }
        QStringList linhas;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << (q.isNull(i) ? QString() : q.value(i).toString().trimmed());
            linhas << cols.join(QLatin1Char(':'));
        }
        return linhas.join(QLatin1Char(';'));
    }

    QStringList perguntasVistas() const
    {
        // Only the windows typed "mensagem" or "pergunta" are kept, so the overwrite and
        // process-deletion questions are compared in the order they were put. Refusal lists and
        // final counts are left out.
        QStringList r;
        for (const auto &v : roteiro.vistas)
            if (v.tipo == QLatin1String("mensagem") || v.tipo == QLatin1String("pergunta"))
                r << v.texto;
        return r;
    }
};

// The parameter pairs an index into casos() with the workbook format.
class ImportarProcCaso : public ImportarProc,
                         public testing::WithParamInterface<std::tuple<int, Formato>>
{
};

TEST_P(ImportarProcCaso, gravaAsLinhasERecusaComOsMotivos)
{
    const Caso &caso = casos().at(std::get<0>(GetParam()));
    for (const QString &sql : caso.preparo)
        executa(sql);
    // Replaces any leftover answers, so each case runs with exactly its own queue.
    roteiro.respostas = caso.respostas;

    const ResultadoImportarProc r = importa(caso.linhas, std::get<1>(GetParam()), caso.autoPagto);

    EXPECT_EQ(r.fim, ResultadoImportarProc::Fim::Importada);
    // r.linhas counts the header row as well. Three data rows give 4.
    EXPECT_EQ(r.linhas, caso.linhas.size() + 1);
    EXPECT_EQ(r.slErros, caso.erros);
    EXPECT_EQ(r.avisos, caso.avisos);
    // Every data row ends either imported or refused, none in between.
    EXPECT_EQ(r.importadas + r.recusadas, caso.linhas.size());
    for (const auto &[sql, esperado] : caso.confere)
        EXPECT_EQ(linhasBanco(sql), esperado) << sql.toStdString();
    if (!caso.perguntas.isEmpty()) {
        EXPECT_EQ(perguntasVistas(), caso.perguntas);
    }
    // Every queued answer must have been used. A case therefore fails if the import asks fewer
    // questions than the case expects.
    EXPECT_TRUE(roteiro.respostas.isEmpty()) << "answers left unasked";
}

std::string nomeCaso(const testing::TestParamInfo<std::tuple<int, Formato>> &i)
{
    // Indexed by the enum's value, so the names must stay in the order Xlsx, Csv, XlsxLocalePonto.
    static const char *const formatos[] = {"xlsx", "csv", "xlsxLocalePonto"};
    return std::string(casos().at(std::get<0>(i.param)).nome) + "_" +
           formatos[int(std::get<1>(i.param))];
}

// Every case crossed with every format. A case's name carries its format suffix, such as
// "continuacao_csv".
INSTANTIATE_TEST_SUITE_P(
    Planilha,
    ImportarProcCaso,
    testing::Combine(testing::Range(0, int(casos().size())),
                     testing::Values(Formato::Xlsx, Formato::Csv, Formato::XlsxLocalePonto)),
    nomeCaso);

// A row the database refuses halfway leaves nothing of itself, also when it had deleted the
// operation it overwrites; the answer "Sim p/ &todos" stays for the rows after it.
TEST_F(ImportarProc, falhaNoMeioDaLinhaDesfazSoALinha)
{
    executa(registro("RAS", "W"));
    executa(operacao("RAS", "W", 1, 10));
    executa(operacao("RAS", "W", 2, 20));
    executa(operacao("RAS", "W", 3, 30));
    executa("INSERT INTO RAS_OPERACAO_DI (ID_RAS, ID_OPERACAO, NR_DI) VALUES ('W', 2, "
            "'1111111111')");
    // The trigger makes any insert or update of RAS_OPERACAO with VALOR 666.66 fail. The sheet
    // value "666,66" is how a row is made to fail after some of its writes.
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    executa("CREATE TRIGGER OPERACAO_FALHA FOR RAS_OPERACAO BEFORE INSERT OR UPDATE AS BEGIN "
            "IF (NEW.VALOR = 666.66) THEN EXCEPTION FALHA_TESTE; END");
    roteiro.respostas = {2};

    // Sheet rows 2 to 6. Y (row 3) and W operation 2 (row 5) hit the trigger. W's operation 2
    // keeps its value of 2000 and its DI, so the deletion done to overwrite it was undone with the
    // row.
    const ResultadoImportarProc r = importa({ras("X"),
                                             ras("Y", {{21, "666,66"}, {28, "1234567890"}}),
                                             ras("Z"),
                                             ras("W", {{30, "2"}, {21, "666,66"}}),
                                             ras("W", {{30, "3"}, {21, "33,00"}})});

    EXPECT_EQ(r.importadas, 3);
    EXPECT_EQ(r.recusadas, 2);
    ASSERT_EQ(r.slErros.size(), 2);
    EXPECT_TRUE(r.slErros.at(0).startsWith(QStringLiteral("3 - ")));
    EXPECT_TRUE(r.slErros.at(0).contains(QStringLiteral("falha provocada")))
        << r.slErros.at(0).toStdString();
    EXPECT_TRUE(r.slErros.at(1).startsWith(QStringLiteral("5 - ")));
    EXPECT_EQ(linhasBanco("SELECT ID_RAS FROM RAS ORDER BY 1"), "W;X;Z");
    EXPECT_EQ(linhasBanco(opRAS), "W:1:1000;W:2:2000;W:3:3300;X:1:123456;Z:1:123456");
    EXPECT_EQ(linhasBanco("SELECT ID_RAS, NR_DI FROM RAS_OPERACAO_DI"), "W:1111111111");
    // The template's two parties are created by row X and reused by the later rows. The failed Y
    // row leaves no third party behind.
    EXPECT_EQ(linhasBanco("SELECT COUNT(*) FROM ADQ_VEND"), "2");
    EXPECT_EQ(perguntasVistas().size(), 1);
}

// The overwrite question is put with the rows before it committed: another workstation that
// writes one of them while the question waits is not held up, and sees it.
TEST_F(ImportarProc, perguntaNaoSeguraOsRegistrosImportados)
{
    executa(registro("RAS", "W"));
    executa(operacao("RAS", "W", 1, 10));
    // The path lets escreveEmOutraEstacao open its own connection, acting as a second workstation.
    const QString caminho = caminhoBanco();
    std::future<int> outra;
    std::future_status status = std::future_status::deferred;
    // Called only for the overwrite question of W (sheet row 4), after X and Y were imported. The
    // other connection updates X while the question waits. If X were still locked by the import,
    // the wait of up to 20 seconds would time out, and status would not be ready.
    interlocutor = [&](const PerguntaImportacao &p) {
        EXPECT_EQ(p.texto, "RAS W - Operação 1 já cadastrada, deseja sobrescrever?");
        outra = escreveEmOutraEstacao(
            caminho, QStringLiteral("UPDATE RAS SET REFERENCIA = 'OUTRA' WHERE ID_RAS = 'X'"));
        status = outra.wait_for(std::chrono::seconds(20));
        // Declining leaves W as stored, so only X and Y count as imported.
        return 1; // "&Não"
    };

    const ResultadoImportarProc r = importa({ras("X"), ras("Y"), ras("W")});

    EXPECT_EQ(status, std::future_status::ready) << "the other workstation waited";
    ASSERT_TRUE(outra.valid());
    EXPECT_EQ(outra.get(), 1);
    EXPECT_EQ(r.importadas, 2);
    EXPECT_EQ(linhasBanco("SELECT ID_RAS, REFERENCIA FROM RAS WHERE ID_RAS = 'X'"), "X:OUTRA");
}

// The sheet's extent: its key column chosen by row 2, its end at the first blank kind or key.
TEST_F(ImportarProc, contaAsLinhasPelaColunaChaveEMostraOAndamento)
{
    // One sheet, the result's end state, and how many rows it counts, header included.
    struct Contagem
    {
        const char *nome;
        QList<QStringList> linhas;
        ResultadoImportarProc::Fim fim;
        int linhasContadas;
    };
    // In "rpMinusculo", row 2's lower-case "rp" makes column 8 the key. Row 3 is counted although
    // its NBS is blank, and row 4's blank value ends the sheet, giving 3 rows. In "processos" the
    // TOTAL row counts because its NBS is "x", and B's blank NBS ends the sheet before C.
    const QList<Contagem> contagens = {
        {"soCabecalho", {}, ResultadoImportarProc::Fim::Importada, 1},
        // "rp" typed in lower case still makes the value the key: column 15 is not needed.
        {"rpMinusculo",
         {rp({{1, "rp"}, {12, "NADA"}, {8, "1,00"}}),
          ras("A", {{15, ""}}),
          rp({{8, ""}}),
          ras("B")},
         ResultadoImportarProc::Fim::Importada,
         3},
        // A blank NBS ends a process sheet: the rows after it are neither imported nor listed.
        {"processos",
         {ras("A"), monta(36, {{1, "TOTAL"}, {15, "x"}}, {}), ras("B", {{15, " "}}), ras("C")},
         ResultadoImportarProc::Fim::Importada,
         3},
    };
    for (const Contagem &c : contagens) {
        SCOPED_TRACE(c.nome);
        // Only CSV, since the counting does not depend on the format here.
        const ResultadoImportarProc r = importa(c.linhas, Formato::Csv);
        EXPECT_EQ(r.fim, c.fim);
        EXPECT_EQ(r.linhas, c.linhasContadas);
    }
    // Checked after all three sheets. A from "processos" is the only stored process. Nothing after
    // the end row, not even B's operation, was written.
    EXPECT_EQ(linhasBanco("SELECT ID_RAS FROM RAS ORDER BY 1"), "A");
    EXPECT_EQ(linhasBanco("SELECT ID_RAS, ID_NBS FROM RAS_OPERACAO WHERE ID_RAS = 'B'"), "");

    // An empty sheet.
    const QString vazio = escreve(QStringLiteral("vazio.csv"), QByteArrayLiteral(";C2\r\n"));
    // Cleared so no question can take a stale answer from an earlier sheet.
    roteiro.respostas.clear();
    EXPECT_EQ(ImportarProcessos(banco(), vazio, {}).fim,
              ResultadoImportarProc::Fim::SemLinhasOuColunas);
    EXPECT_TRUE(roteiro.viu(QStringLiteral("Planilha não contém linhas e/ou colunas!")));

    // Ten rows counted: the first data row shows 20%, the last 100%.
    andamento.passos.clear();
    QList<QStringList> nove;
    for (int i = 0; i < 9; ++i)
        nove << ras(QStringLiteral("N%1").arg(i));
    importa(nove, Formato::Csv);
    const QStringList passos = andamento.resumo(QStringLiteral("avanca"));
    ASSERT_FALSE(passos.isEmpty());
    EXPECT_TRUE(passos.join('|').contains(QStringLiteral("2/10 Recebendo linha 2 - 20%")));
    EXPECT_TRUE(passos.last().startsWith(QStringLiteral("10/10 Recebendo linha 10 - 100%")));
    EXPECT_FALSE(andamento.barraAberta());
}

// What the form's import shows at the end: the refused lines (one in its box, more in one
// window), then the counts; a warning when
// nothing was imported; the error of a workbook that cannot be read, logged.
TEST_F(ImportarProc, mostraOFimDaImportacao)
{
    // ImportarProcessos takes the path and shows the end windows itself. B, at sheet row 3, is
    // refused for its blank start date.
    const QString caminho = escrevePlanilha({ras("A"), ras("B", {{19, ""}})}, Formato::Xlsx);
    ResultadoImportarProc r = ImportarProcessos(banco(), caminho, {});
    EXPECT_EQ(r.importadas, 1);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    // A single refused row goes in an "aviso" box with its line, before the counts.
    EXPECT_EQ(roteiro.vistas.at(0).tipo, QStringLiteral("aviso"));
    EXPECT_EQ(roteiro.vistas.at(0).texto,
              QStringLiteral("As linhas abaixo não foram importadas:\r\r3 - Data Inicial ou Final "
                             "da Operação não preenchida."));
    EXPECT_EQ(roteiro.vistas.at(1).tipo, QStringLiteral("informacao"));
    EXPECT_EQ(roteiro.vistas.at(1).texto,
              QStringLiteral("Processos da Planilha ") + caminho +
                  QStringLiteral("\rrecebidos com êxito!\r\rImportadas: 1\rRecusadas: 1"));

    // Several refused rows: one window that says how many and lists each with its reason.
    roteiro.vistas.clear();
    // D and F, at sheet rows 3 and 5, are refused. Two or more refused rows come in one "recusas"
    // window that lists each row with its reason.
    const QString varias = escrevePlanilha(
        {ras("C"), ras("D", {{19, ""}}), ras("E"), ras("F", {{19, ""}})}, Formato::Csv);
    r = ImportarProcessos(banco(), varias, {});
    EXPECT_EQ(r.importadas, 2);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas.at(0).tipo, QStringLiteral("recusas"));
    EXPECT_EQ(roteiro.vistas.at(0).titulo, QStringLiteral("Praventum"));
    EXPECT_EQ(roteiro.vistas.at(0).texto,
              QStringLiteral("As 2 linhas abaixo não foram importadas:"));
    EXPECT_EQ(
        roteiro.vistas.at(0).linhas,
        QStringList({QStringLiteral("3 - Data Inicial ou Final da Operação não preenchida."),
                     QStringLiteral("5 - Data Inicial ou Final da Operação não preenchida.")}));
    EXPECT_EQ(roteiro.vistas.at(1).tipo, QStringLiteral("informacao"));

    roteiro.vistas.clear();
    // A sheet with only its header imports nothing. The one window is a warning and no counts are
    // shown.
    r = ImportarProcessos(banco(), escrevePlanilha({}, Formato::Csv), {});
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas.at(0).tipo, QStringLiteral("aviso"));
    EXPECT_TRUE(roteiro.vistas.at(0).texto.startsWith(QStringLiteral("Nenhuma linha da Planilha")));

    // The same import already running: nothing is read, written or shown.
    {
        roteiro.vistas.clear();
        // While this object lives under the key "ImportarProcessos", the call returns JaEmExecucao
        // without reading, writing or showing anything. The later call in this test ends in Erro,
        // not JaEmExecucao, so the key is free again once the block ends.
        const ExecucaoUnica outra(QStringLiteral("ImportarProcessos"));
        r = ImportarProcessos(banco(), escrevePlanilha({ras("J")}, Formato::Csv), {});
        EXPECT_EQ(r.fim, ResultadoImportarProc::Fim::JaEmExecucao);
        EXPECT_TRUE(roteiro.vistas.isEmpty());
        EXPECT_EQ(linhasBanco("SELECT COUNT(*) FROM RAS WHERE ID_RAS = 'J'"), "0");
    }

    roteiro.vistas.clear();
    // The file was never written, so reading fails. The run ends in Erro with an "erro" window and
    // a line in ERRO.LOG.
    r = ImportarProcessos(banco(), arquivo(QStringLiteral("nada.xlsx")), {});
    EXPECT_EQ(r.fim, ResultadoImportarProc::Fim::Erro);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas.at(0).tipo, QStringLiteral("erro"));
    EXPECT_TRUE(roteiro.vistas.at(0).texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO IMPORTAR A PLANILHA DE PROCESSOS nada.xlsx\rPor "
                       "favor entre em contato com o suporte técnico\rERRO: ")));
    QFile log(arquivo(QStringLiteral("ERRO.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(log.readAll()).contains(QStringLiteral("uImportarProc - ERRO: ")));
}

} // namespace
