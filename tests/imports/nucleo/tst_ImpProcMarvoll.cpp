// The Marvoll customer workbook: a fixture workbook written per case, imported over a range of
// rows, and the records, operations, links, parties and payments it leaves.
#include "base/dados/uDM.h"
#include "imports/janelas/ImportacaoNaJanela.h"
#include "platform/Progresso.h"
#include "platform/planilha/PastaTrabalho.h"
#include "platform/planilha/Planilha.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// A sheet row: the cells given by column; the others are blank.
using Celulas = QMap<int, QString>;

QStringList monta(Celulas celulas, const Celulas &extra)
{
    for (auto i = extra.begin(); i != extra.end(); ++i)
        celulas[i.key()] = i.value();
    QStringList r;
    for (int c = 1; c <= 23; ++c)
        r << celulas.value(c);
    return r;
}

// An operation row of a record, as the customer fills it in.
QStringList registro(const QString &tipo, const QString &ref, const Celulas &extra)
{
    return monta({{1, tipo},
                  {2, ref},
                  {4, "US$"},
                  {5, "1.000,00"},
                  {6, "não"},
                  {7, "Acme Inc"},
                  {8, "1 Main St"},
                  {9, "Estados Unidos"},
                  {10, "NIF1"},
                  {11, "Estados Unidos"},
                  {12, "1"},
                  {13, "01/02/2026"},
                  {14, "28/02/2026"},
                  {15, "interna"},
                  {16, "1.0101.11.00"},
                  {17, "1"},
                  {19, "obs"},
                  {20, "não"}},
                 extra);
}
QStringList aq(const QString &ref, const Celulas &extra = {})
{
    return registro("aquisição", ref, extra);
}
QStringList vd(const QString &ref, const Celulas &extra = {})
{
    return registro("venda", ref, extra);
}
QStringList pag(const QString &ref, const Celulas &extra = {})
{
    return monta(
        {{1, "pagamento"}, {2, ref}, {5, "10,00"}, {17, "1"}, {22, "DOC"}, {23, "05/03/2026"}},
        extra);
}
QStringList fat(const QString &ref, const Celulas &extra = {})
{
    return monta({{1, "faturamento"}, {2, ref}, {5, "10,00"}, {17, "1"}}, extra);
}

const char *const autoLigado = "UPDATE CONFIG SET RAS_REFAUTO = -1, RAS_ULTREG = 0";
QString ras(const QString &id, const QString &nr = {})
{
    return QStringLiteral("INSERT INTO RAS (ID_RAS, REFERENCIA, NR_RAS) VALUES ('%1', 'OLD', %2)")
        .arg(id,
             nr.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + nr + QLatin1Char('\''));
}
QString op(const QString &tabela, const QString &id, int numero)
{
    return QStringLiteral(
               "INSERT INTO %1_OPERACAO (ID_%1, ID_OPERACAO, VALOR) VALUES ('%2', %3, 1)")
        .arg(tabela, id)
        .arg(numero);
}
QString rp(const QString &id, const QString &codigo)
{
    return QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('%1', '%2')").arg(id, codigo);
}

// clang-format off
const char *const opsRAS = "SELECT ID_RAS, ID_OPERACAO, CAST(VALOR * 100 AS BIGINT) FROM RAS_OPERACAO ORDER BY 1, 2";
const char *const rps = "SELECT R.ID_RAS, R.ID_RP, D.ID_OPERACAO, D.ID_PAGTO, CAST(D.VR_PAGO * 100 AS BIGINT) "
                        "FROM RAS_RP R LEFT JOIN RAS_RP_DADOS D ON D.ID_RAS = R.ID_RAS AND D.ID_RP = R.ID_RP "
                        "ORDER BY 1, 2";
// clang-format on

struct Caso
{
    const char *nome;
    QStringList preparo;       // statements run before the import
    QList<QStringList> linhas; // sheet rows from row 2 (row 1 is a header); all of them read
    QString idProc;            // the form's process code
    QStringList naoImportados;
    QStringList avisos;
    QList<std::pair<QString, QString>> confere; // query -> its rows ("a:b;c:d")
};

const QList<Caso> &casos()
{
    static const QList<Caso> lista = {
        {"novoRasOperacoesDaColuna17",
         {},
         // Operations 1-3 of one record; then column 17 empty begins a record: another one for
         // another column 2, the same one (operation 4) for the same column 2.
         {aq("ref-a"),
          aq("ref-a", {{17, "2"}, {5, "2,00"}}),
          aq("", {{17, "3"}, {5, "3,00"}}),
          aq("ref-b", {{17, ""}}),
          aq("ref-a", {{17, ""}, {5, "4,00"}})},
         {},
         {},
         {},
         {{opsRAS, "REF-A:1:100000;REF-A:2:200;REF-A:3:300;REF-A:4:400;REF-B:1:100000"},
          {"SELECT ID_RAS, REFERENCIA, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, VINCULO_EMPRESA, "
           "CAST(OBSERVACOES AS VARCHAR(20)), CAST(OBS_INTERNA AS VARCHAR(20)), "
           "CAST(VR_TOTAL * 100 AS BIGINT) FROM RAS ORDER BY 1",
           "REF-A:ref-a:1:2:220:0:obs:interna:100900;REF-B:ref-b:1:2:220:0:obs:interna:100000"},
          {"SELECT ID_NBS, ID_PAIS, MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO FROM RAS_OPERACAO "
           "WHERE ID_RAS = 'REF-B'",
           "101011100:249:1:2026-02-01:2026-02-28"},
          {"SELECT ID_ADQ_VEND, NOME, ENDERECO, NACIONALIDADE, NIF, UF, ID_PAIS FROM ADQ_VEND "
           "WHERE ID_ADQ_VEND > 1",
           "2:Acme Inc:1 Main St:1:NIF1:EX:249"}}},

        {"novoRasComCodigoAutomatico",
         {autoLigado},
         {aq("ref-a"), aq("ref-a", {{17, "2"}}), aq("", {{17, "3"}}), aq("ref-a", {{17, "1"}})},
         {},
         {},
         {},
         {{"SELECT ID_RAS, REFERENCIA, COUNT(*) FROM RAS R JOIN RAS_OPERACAO O USING (ID_RAS) "
           "GROUP BY 1, 2 ORDER BY 1",
           "RAS000001/26:ref-a:3;RAS000002/26:ref-a:1"},
          {"SELECT RAS_ULTREG FROM CONFIG", "2"}}},

        // A record imported before gets the operations again under the next numbers; its
        // header is not touched; a party of the same name and country is not created again.
        {"reimportacaoAcrescentaOperacoes",
         {ras("X"),
          op("RAS", "X", 1),
          "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, ID_PAIS, TIPO_EMPRESA) "
          "VALUES (7, 'ACME INC', '249', 3)"},
         {aq("x"), aq("x", {{17, "2"}})},
         {},
         {},
         {},
         {{opsRAS, "X:1:100;X:2:100000;X:3:100000"},
          {"SELECT REFERENCIA, ID_VENDEDOR FROM RAS", "OLD:"},
          {"SELECT COUNT(*) FROM ADQ_VEND", "2"}}},

        // The sale row continues the acquisition's reference; the foreign party is its
        // acquirer, the form's party its seller; no company link on a sale.
        {"vendaContinuaAquisicao",
         {"INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, ID_PAIS, TIPO_EMPRESA) "
          "VALUES (7, 'ACME INC', '249', 3)"},
         {aq("P1"), vd("outra", {{17, "2"}})},
         {},
         {},
         {},
         {{"SELECT ID_RAS, ID_ADQUIRENTE, ID_VENDEDOR, VINCULO_EMPRESA FROM RAS", "P1:1:7:3"},
          {"SELECT ID_RVS, REFERENCIA, ID_ADQUIRENTE, ID_VENDEDOR, VINCULO_EMPRESA FROM RVS",
           "P1:outra:7:1:"},
          {"SELECT ID_RVS, ID_OPERACAO FROM RVS_OPERACAO", "P1:1"}}},

        // A registered record receives the operation as it is; the reference being continued
        // stays that of the last new-record row.
        {"registroPeloNumero",
         {ras("R1", "2612345678"), op("RAS", "R1", 1)},
         {aq("N1"), aq("qualquer", {{3, "26/1234567-8"}, {7, "Outro"}}), aq("", {{17, "2"}})},
         {},
         {},
         {},
         {{opsRAS, "N1:1:100000;N1:2:100000;R1:1:100;R1:2:100000"},
          {"SELECT COUNT(*) FROM ADQ_VEND WHERE NOME = 'Outro'", "0"}}},

        // Pieces trimmed; 10 and 12 digits, 3 characters; the rest listed. A number already
        // linked to the record stays on its first operation.
        {"diReEnquadramentos",
         {},
         {aq("D", {{6, "1234567890; 123456789012 ;12345;"}, {20, "ABC; 12 ;XYZ"}}),
          aq("", {{17, "2"}, {6, "12.345.678-90"}, {20, "NÃO"}}),
          aq("", {{17, "3"}, {6, "NÃO"}, {20, "não"}}),
          aq("", {{17, "4"}, {6, "Não"}})},
         {},
         {},
         {"2 - DI/RE ignorada na coluna 6: \"12345\".",
          "2 - Enquadramento ignorado na coluna 20: \"12\"."},
         {{"SELECT ID_OPERACAO, NR_DI FROM RAS_OPERACAO_DI", "1:1234567890"},
          {"SELECT ID_OPERACAO, NR_RE FROM RAS_OPERACAO_RE", "1:123456789012"},
          {"SELECT ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO FROM RAS_ENQUADRAMENTO ORDER BY 2",
           "1:ABC:;1:XYZ:"},
          {"SELECT COUNT(*) FROM RAS_OPERACAO", "4"}}},

        {"palavrasDoTipo",
         {},
         {aq("A", {{1, "AQUISIÇÃO"}}),
          aq("B", {{1, "Aquisição"}}),
          aq("C", {{1, "aquisição"}}),
          pag("J", {{1, "PAGAMENTO"}}),
          aq("D", {{1, "AQUISIçÃO"}}),
          aq("E", {{1, "Aquisicao"}}),
          aq("F", {{1, "RAS"}}),
          aq("G", {{1, ""}}),
          vd("H", {{1, "VENDA"}}),
          vd("I", {{1, "Venda"}}),
          fat("K", {{1, "Faturamento"}})},
         {},
         {},
         {},
         {{"SELECT ID_RAS FROM RAS ORDER BY 1", "A;B;C"},
          {"SELECT ID_RVS FROM RVS ORDER BY 1", "H;I"},
          {rps, "C:J_1:1:1:1000"},
          {"SELECT ID_RVS, ID_RF FROM RVS_RF", "I:K_1"}}},

        // Payments before any record row pay the form's record; two of one operation number
        // on from the client reference; the invoicing row finds no sale of that code.
        {"pagamentosDoProcessoDoForm",
         {ras("PX"), op("RAS", "PX", 1), op("RAS", "PX", 2)},
         {pag("ABCDEFGHIJ"), pag("ABCDEFGHIJ", {{17, "2"}, {5, "1.234,56"}}), fat("ABCDEFGHIJ")},
         " PX ",
         {"ABCDEFGHIJ - linha 4: RVS PX não encontrado."},
         {},
         {{rps, "PX:ABCDEFG_1:1:1:1000;PX:ABCDEFG_2:2:1:123456"},
          {"SELECT DOCUMENTO, DATA_PAGTO FROM RAS_RP WHERE ID_RP = 'ABCDEFG_1'", "DOC:2026-03-05"},
          {"SELECT CAST(VR_TOTAL * 100 AS BIGINT), CAST(VR_PAGO * 100 AS BIGINT) FROM RAS",
           "200:124456"}}},

        // Once a record row was read, the payments go to its record, not the form's; a code
        // that another record has is passed over.
        {"pagamentoDepoisDeRegistro",
         {ras("PX"), op("RAS", "PX", 1)},
         {pag("Y"), aq("novo"), pag("Y"), fat("Y")},
         "PX",
         {"Y - linha 5: RVS NOVO não encontrado."},
         {},
         {{rps, "NOVO:Y_2:1:1:1000;PX:Y_1:1:1:1000"}}},

        // The number counts among the record's codes of that prefix, numerically; codes of
        // other forms do not count; a code of another record is passed over; past 10
        // characters the row is refused.
        {"codigosAlemDoNono",
         {ras("P9"),
          op("RAS", "P9", 1),
          rp("P9", "ABCDEFG_9"),
          rp("P9", "ABCDEFG_10"),
          rp("P9", "2603999999"),
          rp("P9", "ABCDEFG_X"),
          ras("Q"),
          rp("Q", "ABCDEFG_11"),
          ras("L", "2600000001"),
          op("RAS", "L", 1),
          rp("L", "ABCDEFG_99")},
         {pag("ABCDEFGHIJ"), aq("L", {{3, "2600000001"}}), pag("ABCDEFG")},
         "P9",
         {"ABCDEFG - linha 4: Código do RP ABCDEFG_100 com mais de 10 caracteres."},
         {},
         {{"SELECT ID_RP FROM RAS_RP WHERE ID_RAS = 'P9' ORDER BY 1",
           "2603999999;ABCDEFG_10;ABCDEFG_12;ABCDEFG_9;ABCDEFG_X"}}},

        {"referenciaCurta",
         {ras("PX"), op("RAS", "PX", 1)},
         {pag("X"), pag("X")},
         "PX",
         {},
         {},
         {{rps, "PX:X_1:1:1:1000;PX:X_2:1:1:1000"}}},

        // Each row refused lists column 2 with its reason; the rows after it are read.
        {"operacaoAusenteEColuna17",
         {ras("PX"), op("RAS", "PX", 1)},
         {pag("A", {{17, "5"}}),
          pag("B", {{17, ""}}),
          pag("C", {{17, "1,0"}}),
          pag("D", {{5, "R$ 10"}, {23, "31/02/2026"}}),
          pag("E")},
         "PX",
         {"A - linha 2: Operação 5 não encontrada no RAS PX.",
          "B - linha 3: Operação não informada na coluna 17.",
          "C - linha 4: Coluna 17 (Operação) inválida: \"1,0\".",
          "D - linha 5: Coluna 5 (Valor) inválida: \"R$ 10\". Coluna 23 (Data Pagamento) "
          "inválida: \"31/02/2026\"."},
         {},
         {{rps, "PX:E_1:1:1:1000"}}},

        // Cells that do not convert refuse the row; a continuation whose column 17 is no
        // whole number too. An empty country of the operation stays empty.
        {"celulasQueNaoConvertem",
         {},
         {aq("M", {{11, ""}}),
          aq("M", {{17, "1.5"}}),
          aq("N", {{5, "US$ 10,00"}, {13, "2026-02-01"}, {12, "5"}}),
          aq("O", {{17, "A"}}),
          aq("", {{17, "2"}, {5, "7,00"}})},
         {},
         {"M - linha 3: Coluna 17 (Operação) inválida: \"1.5\".",
          "N - linha 4: Coluna 5 (Valor) inválida: \"US$ 10,00\". Coluna 12 (Modo de "
          "Prestação) inválida: \"5\". Coluna 13 (Data Inicial) inválida: \"2026-02-01\".",
          "O - linha 5: Coluna 17 (Operação) inválida: \"A\"."},
         {},
         {{"SELECT ID_RAS, ID_OPERACAO, ID_PAIS, CAST(VALOR * 100 AS BIGINT) FROM RAS_OPERACAO "
           "ORDER BY 1, 2",
           "M:1::100000;M:2:249:700"}}},

        // "%" and "_" in a country name are matched as themselves; accents are matched with
        // and without.
        {"paisesComCaracteresDeLike",
         {"INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('001', 'AXB')",
          "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('002', 'A%B')",
          "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('003', 'C1D')",
          "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('004', 'C_D')",
          "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('005', 'CAMAROES')"},
         {aq("P", {{11, "a%b"}, {9, "c_d"}}),
          aq("", {{17, "2"}, {11, "Camarões"}}),
          aq("", {{17, "3"}, {11, "Z%"}})},
         {},
         {},
         {},
         {{"SELECT ID_OPERACAO, ID_PAIS FROM RAS_OPERACAO ORDER BY 1", "1:002;2:005;3:"},
          {"SELECT NOME, ID_PAIS FROM ADQ_VEND WHERE ID_ADQ_VEND > 1", "Acme Inc:004"}}},
    };
    return lista;
}

class ImportaMarvoll : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        for (const char *sql :
             {"INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, NACIONALIDADE) VALUES (1, 'CLIENTE', 0)",
              "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('249', 'ESTADOS UNIDOS')",
              "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('105', 'BRASIL')",
              "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$')",
              "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('978', 'EURO', 'EUR')"})
            executa(QString::fromUtf8(sql));
    }

    // A header row, then the rows, as an .xlsx workbook (amounts as text, as shown).
    QString escrevePlanilha(const QList<QStringList> &linhas)
    {
        const QString caminho = arquivo(QStringLiteral("marvoll.xlsx"));
        EscritorPlanilha w(caminho);
        w.novaAba(QStringLiteral("Processos"));
        for (int c = 0; c < 23; ++c)
            w.texto(0, c, QStringLiteral("C%1").arg(c + 1));
        for (int l = 0; l < linhas.size(); ++l)
            for (int c = 0; c < linhas.at(l).size(); ++c)
                if (!linhas.at(l).at(c).isEmpty())
                    w.texto(l + 1, c, linhas.at(l).at(c));
        w.grava();
        return caminho;
    }

    OpcoesMarvoll opcoes(int linhas, const QString &idProc = {}, const QString &parte = "1")
    {
        OpcoesMarvoll op;
        op.linhaInicial = 2;
        op.linhaFinal = linhas + 1;
        op.idAdqVend = parte;
        op.idProc = idProc;
        op.hoje = QDate(2026, 3, 1);
        return op;
    }

    // The rows of a query, columns joined by ":", rows by ";"; null as empty.
    QString linhasBanco(const QString &sql) const
    {
        QSqlQuery q(banco());
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString();
            return {};
        }
        QStringList linhas;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                cols << (q.isNull(i)                      ? QString()
                         : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                          : v.toString().trimmed());
            }
            linhas << cols.join(QLatin1Char(':'));
        }
        return linhas.join(QLatin1Char(';'));
    }
};

class ImpProcMarvollCaso : public ImportaMarvoll, public testing::WithParamInterface<int>
{
};

TEST_P(ImpProcMarvollCaso, gravaAsLinhasEListaAsRecusadas)
{
    const Caso &caso = casos().at(GetParam());
    for (const QString &sql : caso.preparo)
        executa(sql);
    const QString caminho = escrevePlanilha(caso.linhas);
    const PastaTrabalho pasta(caminho);

    const ResultadoMarvoll r =
        importaMarvoll(banco(), pasta, opcoes(caso.linhas.size(), caso.idProc));

    EXPECT_EQ(r.fim, ResultadoMarvoll::Fim::Importada);
    EXPECT_EQ(r.naoImportados, caso.naoImportados);
    EXPECT_EQ(r.avisos, caso.avisos);
    EXPECT_EQ(r.recusadas, caso.naoImportados.size());
    for (const auto &[sql, esperado] : caso.confere)
        EXPECT_EQ(linhasBanco(sql), esperado) << sql.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Planilha,
                         ImpProcMarvollCaso,
                         testing::Range(0, int(casos().size())),
                         [](const testing::TestParamInfo<int> &i) {
                             return std::string(casos().at(i.param).nome);
                         });

// New-record rows need the form's party: without a valid one the run writes nothing at all,
// not even the rows above the first such row. A range of payments needs none.
TEST_F(ImportaMarvoll, semParteRecusaAntesDeGravar)
{
    executa(ras("PX"));
    executa(op("RAS", "PX", 1));
    const QString caminho =
        escrevePlanilha({pag("A"), aq("B", {{3, "2612345678"}}), aq("C", {{17, "1"}}), pag("D")});
    for (const QString &parte : {QString(), QStringLiteral("999"), QStringLiteral("x")}) {
        SCOPED_TRACE(parte.toStdString());
        roteiro.vistas.clear();
        const ResultadoMarvoll r = ImpProcMarvoll(banco(), caminho, opcoes(4, "PX", parte));
        EXPECT_EQ(r.fim, ResultadoMarvoll::Fim::SemParte);
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas.at(0).texto,
                  QStringLiteral("Por favor informe o Adquirente / Vendedor!"));
        EXPECT_EQ(contaLinhas(QStringLiteral("RAS_RP")), 0);
        EXPECT_EQ(contaLinhas(QStringLiteral("RAS")), 1);
        EXPECT_EQ(contaLinhas(QStringLiteral("ADQ_VEND")), 1);
    }
    // The same range without its new-record row.
    const ResultadoMarvoll r =
        ImpProcMarvoll(banco(), escrevePlanilha({pag("A"), pag("D")}), opcoes(2, "PX", ""));
    EXPECT_EQ(r.fim, ResultadoMarvoll::Fim::Importada);
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS_RP")), 2);
}

// An unknown registry number stops the run at its row: the rows above stay, the rows below
// are not read, and the closing message names the row in place of the success text.
TEST_F(ImportaMarvoll, paraNoNumeroDeRegistroDesconhecido)
{
    const QString caminho =
        escrevePlanilha({aq("A"), aq("B", {{5, "x"}}), aq("C", {{3, "26/0000001-0"}}), aq("D")});
    const ResultadoMarvoll r = ImpProcMarvoll(banco(), caminho, opcoes(4));
    EXPECT_EQ(r.fim, ResultadoMarvoll::Fim::Interrompida);
    EXPECT_EQ(r.linhaParada, 4);
    EXPECT_EQ(linhasBanco("SELECT ID_RAS FROM RAS"), "A");
    // The rows not imported in one window, each with its reason.
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas.at(0).tipo, QStringLiteral("recusas"));
    EXPECT_EQ(roteiro.vistas.at(0).texto,
              QStringLiteral("Os 2 processos abaixo não foram importados:"));
    EXPECT_EQ(roteiro.vistas.at(0).linhas,
              QStringList({QStringLiteral("B - linha 3: Coluna 5 (Valor) inválida: \"x\"."),
                           QStringLiteral("C 26/0000001-0 - linha 4: Nº de Registro não "
                                          "encontrado.")}));
    EXPECT_EQ(roteiro.vistas.at(1).tipo, QStringLiteral("aviso"));
    EXPECT_EQ(roteiro.vistas.at(1).texto,
              QStringLiteral("Importação da Planilha ") + caminho +
                  QStringLiteral("\rinterrompida na linha 4: Nº de Registro não encontrado.\r"
                                 "As linhas acima dela foram recebidas."));
}

// A row the database refuses halfway (after its record was written) leaves nothing of itself;
// the rows around it, the one continuing its reference included, are imported.
TEST_F(ImportaMarvoll, falhaNumaLinhaDeixaAsOutras)
{
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    executa("CREATE TRIGGER OPERACAO_FALHA FOR RAS_OPERACAO BEFORE INSERT AS BEGIN "
            "IF (NEW.VALOR = 666.66) THEN EXCEPTION FALHA_TESTE; END");
    const QString caminho = escrevePlanilha(
        {aq("A"), aq("B", {{5, "666,66"}, {6, "1234567890"}}), aq("C"), aq("", {{17, "2"}})});
    const ResultadoMarvoll r = ImpProcMarvoll(banco(), caminho, opcoes(4));
    EXPECT_EQ(r.fim, ResultadoMarvoll::Fim::Importada);
    EXPECT_EQ(r.importadas, 3);
    ASSERT_EQ(r.naoImportados.size(), 1);
    EXPECT_TRUE(r.naoImportados.at(0).startsWith(QStringLiteral("B - linha 3: ")));
    EXPECT_TRUE(r.naoImportados.at(0).contains(QStringLiteral("falha provocada")));
    EXPECT_EQ(linhasBanco(opsRAS), "A:1:100000;C:1:100000;C:2:100000");
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS_OPERACAO_DI")), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("ADQ_VEND")), 2);
    ASSERT_FALSE(roteiro.vistas.isEmpty());
    EXPECT_EQ(roteiro.vistas.last().texto,
              QStringLiteral("Processos da Planilha ") + caminho +
                  QStringLiteral("\rrecebidos com êxito!"));
}

// The range: it must start on a filled row; a last row above the first reads nothing; the
// progress goes by sheet row up to the last one.
TEST_F(ImportaMarvoll, intervaloDeLinhas)
{
    const QString caminho = escrevePlanilha({aq("A"), aq("B"), {}, aq("C")});
    OpcoesMarvoll op = opcoes(4);
    op.linhaInicial = 4;
    EXPECT_EQ(ImpProcMarvoll(banco(), caminho, op).fim, ResultadoMarvoll::Fim::SemLinhasOuColunas);
    EXPECT_TRUE(roteiro.viu(QStringLiteral("Planilha não contém linhas e/ou colunas!")));
    op.linhaInicial = 3;
    op.linhaFinal = 2;
    EXPECT_EQ(ImpProcMarvoll(banco(), caminho, op).fim, ResultadoMarvoll::Fim::Importada);
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS")), 0);

    andamento.passos.clear();
    op.linhaFinal = 5;
    EXPECT_EQ(ImpProcMarvoll(banco(), caminho, op).fim, ResultadoMarvoll::Fim::Importada);
    EXPECT_EQ(linhasBanco("SELECT ID_RAS FROM RAS ORDER BY 1"), "B;C");
    const QStringList passos = andamento.resumo(QStringLiteral("avanca"));
    ASSERT_FALSE(passos.isEmpty());
    EXPECT_TRUE(passos.first().startsWith(QStringLiteral("3/5 Recebendo linha 3 - 60%")))
        << passos.first().toStdString();
    EXPECT_TRUE(passos.last().startsWith(QStringLiteral("5/5 Recebendo linha 5 - 100%")));
    EXPECT_FALSE(andamento.barraAberta());

    // A last row far below the sheet's stops at the sheet's last row.
    andamento.passos.clear();
    op.linhaFinal = 9999999;
    EXPECT_EQ(ImpProcMarvoll(banco(), caminho, op).fim, ResultadoMarvoll::Fim::Importada);
    const QStringList ate = andamento.resumo(QStringLiteral("avanca"));
    ASSERT_EQ(ate.size(), 3);
    EXPECT_TRUE(ate.last().startsWith(QStringLiteral("5/5 Recebendo linha 5 - 100%")))
        << ate.last().toStdString();
}

// A workbook that cannot be opened: the error shown with the file's name and logged under the
// window's unit. The same import already running: nothing read, written or shown.
TEST_F(ImportaMarvoll, erroAoAbrirEImportacaoJaEmCurso)
{
    ResultadoMarvoll r = ImpProcMarvoll(banco(), arquivo(QStringLiteral("nada.xlsx")), opcoes(1));
    EXPECT_EQ(r.fim, ResultadoMarvoll::Fim::Erro);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas.at(0).tipo, QStringLiteral("erro"));
    EXPECT_TRUE(roteiro.vistas.at(0).texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO IMPORTAR A PLANILHA DE PROCESSOS nada.xlsx\rPor "
                       "favor entre em contato com o suporte técnico\rERRO: ")));
    QFile log(arquivo(QStringLiteral("ERRO.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("uMarvoll - ERRO: ")));

    roteiro.vistas.clear();
    const ExecucaoUnica outra(QStringLiteral("ImpProcMarvoll"));
    r = ImpProcMarvoll(banco(), escrevePlanilha({aq("J")}), opcoes(1));
    EXPECT_EQ(r.fim, ResultadoMarvoll::Fim::JaEmExecucao);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS")), 0);
}

} // namespace
