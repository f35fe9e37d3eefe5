/*
 * GoogleTest checks of the QUILOM and Fretiva imports. Each test writes dBase tables into a QUILOM
 * folder under the test directory, adjusts CONFIG, runs ImportarQUILOM or ImportarFretiva on the
 * test database, and compares the rows it wrote (joined into strings) with the windows and
 * progress steps the run recorded. The ImportarQuilom fixture prepares the folder, an empty
 * Quilom.exe, the CONFIG codes and the importer IMP1, and leaves the process tables empty. Each
 * test then rewrites the tables it needs with tabela before the call. ImportarFretivaTeste adds
 * the manifest, country map, rate and charge tables that the cargo import reads. Answers to the
 * questions a run asks are queued in roteiro.respostas beforehand.
 */
#include "base/dados/uDM.h"
#include "imports/janelas/ImportacaoNaJanela.h"
#include "tests/platform/dbase/DbfTeste.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;
using Linha = QMap<QString, QByteArray>;

// The fields of each table as the sibling product keeps them (the ones the imports read).
const QMap<QString, QList<CampoDbfTeste>> &esquemas()
{
    // Each field is name, dBase type, width and decimals. The list order is the column order that
    // tabela writes, so a row's values are laid out by this order and not by the Linha keys.
    static const QMap<QString, QList<CampoDbfTeste>> e = {
        {"QXPROC",
         {{"REGISTRO", FTString, 12, 0},
          {"IMPORTADOR", FTString, 10, 0},
          {"DATA", FTDate, 8, 0},
          {"DATA_DI", FTDate, 8, 0},
          {"NR_DI", FTString, 12, 0},
          {"COLLECT", FTDouble, 15, 2},
          {"MOEDA_FRT", FTString, 3, 0},
          {"TAXA_FRT", FTDouble, 12, 4},
          {"REFERENCIA", FTString, 20, 0},
          {"NUMERO", FTString, 20, 0},
          {"HOUSE", FTString, 20, 0},
          {"VIA_TRANSP", FTString, 2, 0},
          {"PAIS_PROC", FTString, 3, 0},
          {"EMISSAO", FTDate, 8, 0},
          {"CHEGADA", FTDate, 8, 0}}},
        {"QXIMPT",
         {{"CODIGO", FTString, 10, 0},
          {"CGCCPF", FTString, 14, 0},
          {"NOME_RES", FTString, 20, 0},
          {"NOME1", FTString, 40, 0},
          {"NOME2", FTString, 40, 0},
          {"PESSOA", FTDouble, 1, 0},
          {"ENDER", FTString, 40, 0},
          {"NUMERO", FTString, 6, 0},
          {"COMPLEMENT", FTString, 20, 0},
          {"BAIRRO", FTString, 20, 0},
          {"CIDADE", FTString, 20, 0},
          {"UF", FTString, 2, 0},
          {"CEP", FTString, 8, 0},
          {"PAIS", FTString, 3, 0}}},
        {"QXDOCS",
         {{"REGISTRO", FTString, 12, 0}, {"TIPO", FTString, 4, 0}, {"NUMERO", FTString, 20, 0}}},
        {"QXEXPN",
         {{"REGISTRO", FTString, 12, 0},
          {"COD_DESP", FTString, 4, 0},
          {"VR_REAL", FTDouble, 12, 2}}},
        {"QXADTN", {{"REGISTRO", FTString, 12, 0}, {"INCOTERM", FTString, 3, 0}}},
        {"QXMAPA",
         {{"IMPORTADOR", FTString, 6, 0},
          {"TABELA", FTString, 10, 0},
          {"CODAUXIL", FTString, 6, 0},
          {"CODDRAVO", FTString, 6, 0}}},
        {"QXRATE",
         {{"CODIGO", FTString, 3, 0}, {"DATA", FTDate, 8, 0}, {"TX_REAL", FTDouble, 12, 4}}},
        {"FVCARG",
         {{"CE_NUMERO", FTString, 15, 0},
          {"CE_EMISSAO", FTDate, 8, 0},
          {"CNPJCONSIG", FTString, 14, 0},
          {"FRT_TIPO", FTString, 1, 0},
          {"FRT_TOTAL", FTDouble, 15, 2},
          {"FRT_MOEDA", FTString, 3, 0},
          {"HOUSE", FTString, 20, 0},
          {"DOC_NUMERO", FTString, 20, 0},
          {"MANIFESTO", FTString, 13, 0},
          {"PAIS_PROC", FTString, 3, 0}}},
        {"FVMANF", {{"MANIFESTO", FTString, 13, 0}, {"OPERACAO", FTDate, 8, 0}}},
        {"FVCUST",
         {{"CE_NUMERO", FTString, 15, 0},
          {"TIPO_DESP", FTString, 4, 0},
          {"MOEDA", FTString, 3, 0},
          {"VALOR", FTDouble, 12, 2}}},
    };
    // The map is built once per process. Callers look tables up by upper-case name, and an unknown
    // name gives an empty field list.
    return e;
}

// A process as the tests start from: registered, collect 1000.00 in USD, importer IMP1.
Linha processo(const QByteArray &registro, const Linha &extra = {})
{
    // Several expectations are derived from these defaults: REFERENCIA gives "REF P1", HOUSE gives
    // "H-P1", and the lower-case NUMERO "mst1" shows up upper-cased as "MASTER: MST1". COLLECT
    // 1000 over TAXA_FRT 5 is the base of the value checks.
    Linha l = {{"REGISTRO", registro},
               {"IMPORTADOR", "IMP1"},
               {"DATA", "20240110"},
               {"DATA_DI", "20240112"},
               {"NR_DI", "24/1234567-8"},
               {"COLLECT", "1000"},
               {"MOEDA_FRT", "220"},
               {"TAXA_FRT", "5"},
               {"REFERENCIA", "REF " + registro},
               {"NUMERO", "mst1"},
               {"HOUSE", "H-" + registro},
               {"VIA_TRANSP", "01"},
               {"PAIS_PROC", "249"},
               {"EMISSAO", "20240101"},
               {"CHEGADA", "20240120"}};
    // Extra entries replace defaults or add keys. A key that is not in the table's schema is
    // silently dropped by tabela.
    for (auto i = extra.begin(); i != extra.end(); ++i)
        l[i.key()] = i.value();
    return l;
}

// A freight-collect cargo entry of consignee 12345678000190: 500.00 in USD.
Linha carga(const QByteArray &numero, const Linha &extra = {})
{
    // The consignee CNPJ equals the CGCCPF of IMP1, so the entry resolves to that importer.
    // Manifest M1 and country US match the rows that ImportarFretivaTeste::SetUp writes.
    Linha l = {{"CE_NUMERO", numero},
               {"CE_EMISSAO", "20240105"},
               {"CNPJCONSIG", "12345678000190"},
               {"FRT_TIPO", "C"},
               {"FRT_TOTAL", "500"},
               {"FRT_MOEDA", "220"},
               {"HOUSE", "HC-" + numero},
               {"DOC_NUMERO", "DOC" + numero},
               {"MANIFESTO", "M1"},
               {"PAIS_PROC", "US"}};
    for (auto i = extra.begin(); i != extra.end(); ++i)
        l[i.key()] = i.value();
    return l;
}

// Fixture shared by every test here. Its helpers write the dBase tables, read database rows and
// log files, and start the imports with the January 2024 period.
class ImportarQuilom : public TesteBanco
{
protected:
    // The base SetUp must run first, because executa and arquivo act on what it prepares.
    void SetUp() override
    {
        TesteBanco::SetUp();
        // The import reports "QUILOM.EXE não encontrado" when the configured folder lacks this
        // file, so an empty file is enough for the tests to get past that check.
        QDir().mkpath(pastaQ());
        QFile exe(pastaQ() + QStringLiteral("/Quilom.exe"));
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
        exe.close();
        // The folder configured without a final separator.
        executa(QStringLiteral("UPDATE CONFIG SET CAMINHO_QUILOM = '%1', COD_DOCTO = 'BL AWB', "
                               "COD_DESP = 'THC CAP', ID_NBS = '111111111', "
                               "ID_NBS_OUTROS = '222222222', MODO_PRESTACAO = 1, NR_DI = NULL, "
                               "DI_VINC = NULL")
                    .arg(pastaQ()));
        // Only IMP1 is registered, so a process with any other IMPORTADOR is refused unless a test
        // rewrites QXIMPT.
        tabela("QXIMPT",
               {{{"CODIGO", "IMP1"},
                 {"CGCCPF", "12345678000190"},
                 {"NOME1", "ACME"},
                 {"NOME2", "IMPORTADORA"},
                 {"ENDER", "RUA A"},
                 {"CIDADE", "SANTOS"},
                 {"UF", "SP"},
                 {"PAIS", "105"}}});
        // These are written empty so that every file the process import opens exists; a test
        // replaces the ones it fills.
        for (const char *t : {"QXDOCS", "QXEXPN", "QXADTN", "QXPROC"})
            tabela(t, {});
    }

    // The folder under the test directory that CAMINHO_QUILOM points to.
    QString pastaQ() const { return arquivo(QStringLiteral("QUILOM")); }

    // Writes the table (file name in lower case: the product's files keep any case).
    void tabela(const QString &nome, const QList<Linha> &linhas)
    {
        // An unknown table name yields no fields, and so a file with no columns.
        const QList<CampoDbfTeste> campos = esquemas().value(nome);
        QList<QList<QByteArray>> brutas;
        for (const Linha &l : linhas) {
            QList<QByteArray> b;
            // A field the row leaves out is written as an empty value, which the dates step turns
            // into eight blanks.
            for (const CampoDbfTeste &c : campos)
                b << l.value(QLatin1String(c.nome), QByteArray(""));
            brutas << b;
        }
        const QString arquivo = pastaQ() + QLatin1Char('/') + nome.toLower() + ".dbf";
        // Removing first means that rewriting a table inside a test replaces it instead of
        // depending on the creator's behaviour with an existing file.
        QFile::remove(arquivo);
        criaDbfTeste(arquivo, 0x57, campos, brutas);
        // shapelib formats a D field as a number: the dates go in as their stored digits.
        DBFHandle h = DBFOpen(QFile::encodeName(arquivo).constData(), "rb+");
        ASSERT_NE(h, nullptr);
        for (int r = 0; r < brutas.size(); ++r)
            for (int c = 0; c < campos.size(); ++c)
                if (campos[c].tipo == FTDate) {
                    // Pads to 8 bytes with blanks and truncates anything longer. For example,
                    // "20240110" stays as it is and "" becomes eight spaces, a blank date.
                    QByteArray d = brutas[r][c].leftJustified(8, QLatin1Char(' ').toLatin1(), true);
                    // The raw write stores the bytes as given, bypassing the numeric formatting
                    // that the normal date write would apply.
                    DBFWriteAttributeDirectly(h, r, c, d.data());
                }
        // The handle must be closed before the import opens the same file.
        DBFClose(h);
    }

    // The rows of a query, columns joined by ":", rows by ";"; null as empty.
    std::string linhas(const QString &sql) const
    {
        // Values are trimmed so that fixed-width CHAR padding does not reach the expected strings.
        // For example, two rows give "P1:7;P2:8".
        QSqlQuery q(banco());
        // A bad query is reported as a test failure and yields an empty string, so the comparison
        // that follows fails as well.
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString();
            return {};
        }
        QStringList r;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << (q.isNull(i) ? QString() : q.value(i).toString().trimmed());
            r << cols.join(QLatin1Char(':'));
        }
        return r.join(QLatin1Char(';')).toStdString();
    }

    // Returns, for each non-blank line of EXCLUSAO.LOG in the test directory, the text before the
    // first " | ". A missing file gives an empty list, which is how the tests check that nothing
    // was deleted.
    QStringList linhasExclusao() const
    {
        QFile f(arquivo(QStringLiteral("EXCLUSAO.LOG")));
        QStringList r;
        if (!f.open(QIODevice::ReadOnly))
            return r;
        for (const QString &l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty())
                r << l.section(QStringLiteral(" | "), 0, 0);
        return r;
    }

    // The texts of the recorded windows of one kind, in the order they were shown.
    QStringList vistas(const QString &tipo) const
    {
        QStringList r;
        for (const auto &v : roteiro.vistas)
            if (v.tipo == tipo)
                r << v.texto;
        return r;
    }

    ResultadoQUILOM porReferencia(const QString &ref)
    {
        return ImportarQUILOM(banco(), PedidoQUILOM{ref, {}, {}, 0, {}});
    }
    // filtro and cliente go straight into the request; the tests use filter 0 to select by DATA
    // and 1 by DATA_DI, and the client as an ADQ_VEND id in text.
    ResultadoQUILOM porPeriodo(int filtro = 0, const QString &cliente = {})
    {
        return ImportarQUILOM(
            banco(), PedidoQUILOM{{}, QDate(2024, 1, 1), QDate(2024, 1, 31), filtro, cliente});
    }
    // casas lists the houses already imported as processes, which the cargo import passes over.
    ResultadoFretiva fretiva(const QStringList &casas = {})
    {
        return ImportarFretiva(banco(),
                               PedidoFretiva{QDate(2024, 1, 1), QDate(2024, 1, 31), {}, casas});
    }

    // A record whose REFERENCIA is ANTIGO and whose operation value is 7, read as 700 cents, so a
    // kept record can be told apart from a replaced one.
    void registroAntigo(const QString &id)
    {
        executa(
            QStringLiteral("INSERT INTO RAS (ID_RAS, REFERENCIA) VALUES ('%1', 'ANTIGO')").arg(id));
        executa(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, VALOR) "
                               "VALUES ('%1', 1, '999999999', 7)")
                    .arg(id));
    }
};

// clang-format off
const char *const cabecalho = "SELECT ID_RAS, REFERENCIA, DOCUMENTO, ID_MOEDA, OBSERVACOES, CAST(VR_TOTAL * 100 AS BIGINT) FROM RAS ORDER BY 1";
const char *const operacoes = "SELECT ID_RAS, ID_OPERACAO, ID_NBS, ID_PAIS, DATA_INICIO, DATA_CONCLUSAO, CAST(VALOR * 100 AS BIGINT), MODO_PRESTACAO FROM RAS_OPERACAO ORDER BY 1, 2";
const char *const valores = "SELECT ID_RAS, CAST(VALOR * 100 AS BIGINT) FROM RAS_OPERACAO ORDER BY 1";
// clang-format on

// A process brought in whole: its documents read as a run that stops at the next process, the
// counted expenses turned into the freight currency, its notes, DI link, importer and LOG row.
TEST_F(ImportarQuilom, processoPorReferenciaGravaORegistroCompleto)
{
    // P2 follows P1 so that the document and expense reads must stop at P1's last row.
    tabela("QXPROC", {processo("P1"), processo("P2")});
    // CONFIG.COD_DOCTO is 'BL AWB', so the FAT row is left out and the document reads "BL-1 /
    // AW-2". P2's BL shows that the run stops at the next process.
    tabela("QXDOCS",
           {{{"REGISTRO", "P1"}, {"TIPO", "BL"}, {"NUMERO", "BL-1"}},
            {{"REGISTRO", "P1"}, {"TIPO", "FAT"}, {"NUMERO", "F-9"}},
            {{"REGISTRO", "P1"}, {"TIPO", "AWB"}, {"NUMERO", "AW-2"}},
            {{"REGISTRO", "P2"}, {"TIPO", "BL"}, {"NUMERO", "BL-OUTRO"}}});
    // With COD_DESP 'THC CAP', ARM is not counted: (300 + 200) / 5 = 100, and 1000 + 100 =
    // 1100.00, read as 110000.
    tabela("QXEXPN",
           {{{"REGISTRO", "P1"}, {"COD_DESP", "THC"}, {"VR_REAL", "300"}},
            {{"REGISTRO", "P1"}, {"COD_DESP", "ARM"}, {"VR_REAL", "999"}},
            {{"REGISTRO", "P1"}, {"COD_DESP", "CAP"}, {"VR_REAL", "200"}},
            {{"REGISTRO", "P2"}, {"COD_DESP", "THC"}, {"VR_REAL", "5000"}}});
    tabela("QXADTN", {{{"REGISTRO", "P1"}, {"INCOTERM", "FOB"}}});

    // The blanks and lower case show that the reference is trimmed and matched without regard to
    // case.
    const ResultadoQUILOM r = porReferencia(QStringLiteral(" p1 "));

    EXPECT_EQ(r.importados, 1);
    EXPECT_EQ(r.casas, QStringList{"H-P1"});
    // The notes join the upper-cased master, the house and the incoterm with CR LF.
    EXPECT_EQ(linhas(cabecalho),
              "P1:REF P1:BL-1 / AW-2:220:MASTER: MST1\r\nHOUSE: H-P1\r\nINCOTERM: FOB:110000");
    // ID_NBS comes from CONFIG. The country is PAIS_PROC, and the start and end dates are EMISSAO
    // and CHEGADA.
    EXPECT_EQ(linhas(operacoes), "P1:1:111111111:249:2024-01-01:2024-01-20:110000:1");
    // The DI is stored with only its digits: "24/1234567-8" becomes "2412345678".
    EXPECT_EQ(linhas("SELECT ID_RAS, ID_OPERACAO, NR_DI FROM RAS_OPERACAO_DI"), "P1:1:2412345678");
    // The party is created from QXIMPT, with NOME1 and NOME2 joined by one blank and the importer
    // code stored in ID_QUILOM.
    EXPECT_EQ(linhas("SELECT NOME, CNPJ_CPF, PESSOA, ENDERECO, CIDADE, UF, ID_PAIS, ID_QUILOM "
                     "FROM ADQ_VEND"),
              "ACME IMPORTADORA:12345678000190:1:RUA A:SANTOS:SP:105:IMP1");
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM RAS R JOIN ADQ_VEND A ON A.ID_ADQ_VEND = "
                     "R.ID_ADQUIRENTE"),
              "1");
    EXPECT_EQ(linhas("SELECT TIPO_PROC, ID_PROC, ACAO FROM LOG"),
              "RAS:P1:Inclusão de RAS (QUILOM)");
    EXPECT_EQ(roteiro.textos(), QStringList{"Processo P1 importado com êxito!"});
    EXPECT_TRUE(linhasExclusao().isEmpty());
    EXPECT_EQ(andamento.resumo("inicia"),
              QStringList{"0/1 Iniciando Importação de Processos do QUILOM, aguarde..."});
    ASSERT_EQ(andamento.resumo("avanca").size(), 1);
    EXPECT_TRUE(andamento.resumo("avanca").at(0).startsWith("1/1 Recebendo Processo P1 (1/1)"));
    // The progress bar opened for the run must be closed by the time it returns.
    EXPECT_FALSE(andamento.barraAberta());
}

// The operation value: collect plus the counted expenses over TAXA_FRT, rounded to cents once.
TEST_F(ImportarQuilom, valorDaOperacao)
{
    struct Caso
    {
        const char *nome;
        const char *codDesp;
        QList<Linha> despesas;
        QByteArray collect, taxa;
        const char *valor; // cents
    };
    // arredondaUmaVez: (1 + 1) / 3 = 0.6667 added to 100 gives 100.67, read as 10067; rounding
    // each charge first would give 0.33 + 0.33 and 10066. taxaZero: the THC charge is not counted
    // under code CAP, so the zero rate is never divided by and the value stays 100.00.
    const QList<Caso> casos = {
        {"semCodigos",
         "",
         {{{"REGISTRO", "P1"}, {"COD_DESP", "THC"}, {"VR_REAL", "300"}}},
         "1000",
         "5",
         "100000"},
        {"duasDespesas",
         "THC CAP",
         {{{"REGISTRO", "P1"}, {"COD_DESP", "THC"}, {"VR_REAL", "300"}},
          {{"REGISTRO", "P1"}, {"COD_DESP", "CAP"}, {"VR_REAL", "200"}}},
         "1000",
         "5",
         "110000"},
        {"arredondaUmaVez",
         "THC",
         {{{"REGISTRO", "P1"}, {"COD_DESP", "THC"}, {"VR_REAL", "1"}},
          {{"REGISTRO", "P1"}, {"COD_DESP", "THC"}, {"VR_REAL", "1"}}},
         "100",
         "3",
         "10067"},
        {"taxaZeroSemDespesaContada",
         "CAP",
         {{{"REGISTRO", "P1"}, {"COD_DESP", "THC"}, {"VR_REAL", "1"}}},
         "100",
         "0",
         "10000"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Clearing the record left by the previous case makes each import a new one, so no
        // overwrite question is asked, and none is answered.
        executa("DELETE FROM RAS");
        executa(QStringLiteral("UPDATE CONFIG SET COD_DESP = '%1'").arg(c.codDesp));
        tabela("QXPROC", {processo("P1", {{"COLLECT", c.collect}, {"TAXA_FRT", c.taxa}})});
        tabela("QXEXPN", c.despesas);
        porReferencia(QStringLiteral("P1"));
        EXPECT_EQ(linhas(valores), std::string("P1:") + c.valor);
    }
}

// The warnings that skip a process while the run goes on with the next one: one window at the
// end lists them.
TEST_F(ImportarQuilom, processosRecusadosComAvisoERunSegue)
{
    // A1 has a counted THC charge but a zero rate, so it is refused with a warning. A2's importer
    // is unknown. A3 is not selected. A4 is the one that gets in.
    tabela("QXPROC",
           {processo("A1", {{"TAXA_FRT", "0"}}),
            processo("A2", {{"IMPORTADOR", "NINGUEM"}}),
            processo("A3", {{"COLLECT", "-5"}}),
            processo("A4")});
    tabela("QXEXPN", {{{"REGISTRO", "A1"}, {"COD_DESP", "THC"}, {"VR_REAL", "10"}}});
    roteiro.respostas = {QVariant::fromValue(R::Nao)}; // no Fretiva table: no question

    const ResultadoQUILOM r = porPeriodo();

    // Three of the four are selected (A1, A2 and A4); the refusals of A1 and A2 happen after
    // selection.
    EXPECT_EQ(r.selecionados, 3); // a negative collect is not selected
    EXPECT_EQ(r.importados, 1);
    EXPECT_EQ(linhas("SELECT ID_RAS FROM RAS"), "A4");
    // The processes skipped, told together in one window once the run has ended.
    EXPECT_TRUE(vistas("aviso").isEmpty());
    EXPECT_EQ(vistas("recusas"), QStringList{"2 avisos da importação do QUILOM:"});
    QStringList avisos;
    // The lines of the last "recusas" window. std::as_const keeps the Qt container from detaching.
    for (const auto &v : std::as_const(roteiro.vistas))
        if (v.tipo == "recusas")
            avisos = v.linhas;
    ASSERT_EQ(avisos.size(), 2);
    EXPECT_TRUE(avisos.at(0).startsWith("Processo A1 sem taxa do frete"));
    EXPECT_TRUE(avisos.at(1).startsWith("Importador NINGUEM do Processo A2 não cadastrado no "
                                        "QUILOM!"));
    EXPECT_EQ(vistas("informacao"), QStringList{"Processo(s) importado(s) com êxito!"});
    // A2's unknown importer creates no party; only IMP1's does.
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM ADQ_VEND"), "1");
}

// The importer: a party already linked to the code wins over the CNPJ of QXIMPT; a party found
// by CNPJ gets the code.
TEST_F(ImportarQuilom, importadorPorCodigoOuCnpj)
{
    // Party 7 holds code IMP1 but a CNPJ that differs from QXIMPT, so finding it proves that the
    // code is looked up before the CNPJ.
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF, ID_QUILOM) VALUES (7, 'LIGADA', "
            "'99999999000199', 'IMP1')");
    // Party 8 has IMP2's CNPJ and no code yet, so it can be found only by CNPJ.
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) VALUES (8, 'PELO CNPJ', "
            "'11111111000111')");
    tabela("QXIMPT",
           {{{"CODIGO", "IMP1"}, {"CGCCPF", "12345678000190"}, {"NOME1", "X"}},
            {{"CODIGO", "IMP2"}, {"CGCCPF", "11111111000111"}, {"NOME1", "Y"}}});
    // The lower-case "imp2" still finds QXIMPT's IMP2.
    tabela("QXPROC", {processo("P1"), processo("P2", {{"IMPORTADOR", "imp2"}})});

    porReferencia("P1");
    porReferencia("P2");

    EXPECT_EQ(linhas("SELECT ID_RAS, ID_ADQUIRENTE FROM RAS ORDER BY 1"), "P1:7;P2:8");
    // Party 7 keeps its code and party 8 receives IMP2. No new party is created.
    EXPECT_EQ(linhas("SELECT ID_ADQ_VEND, ID_QUILOM FROM ADQ_VEND ORDER BY 1"), "7:IMP1;8:IMP2");
}

// CONFIG.NR_DI and DI_VINC: which processes a period selects, and whether the DI is linked.
TEST_F(ImportarQuilom, registradosEVinculoDaDI)
{
    struct Caso
    {
        const char *nome;
        const char *nrDi, *diVinc;
        const char *ras, *dis;
        QStringList avisos;
    };
    // From the cases: an NR_DI of NULL or -1 imports only processes with a DI (C2's is blank),
    // while 0 also takes C2. A DI_VINC of 0 writes no RAS_OPERACAO_DI row, while NULL or -1 writes
    // it for C1.
    const QList<Caso> casos = {
        {"padrao", "NULL", "NULL", "C1", "C1:2412345678", {}},
        {"somenteRegistradosNao", "0", "-1", "C1;C2", "C1:2412345678", {}},
        {"semVinculo", "-1", "0", "C1", "", {}},
    };
    tabela("QXPROC", {processo("C1"), processo("C2", {{"NR_DI", ""}})});
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executa("DELETE FROM RAS");
        roteiro.vistas.clear();
        // The values go into the SQL as they stand, so "NULL" sets the columns to null.
        executa(QStringLiteral("UPDATE CONFIG SET NR_DI = %1, DI_VINC = %2").arg(c.nrDi, c.diVinc));
        porPeriodo();
        EXPECT_EQ(linhas("SELECT ID_RAS FROM RAS ORDER BY 1"), c.ras);
        EXPECT_EQ(linhas("SELECT ID_RAS, NR_DI FROM RAS_OPERACAO_DI ORDER BY 1"), c.dis);
        EXPECT_EQ(vistas("aviso"), c.avisos);
    }
    // A reference typed in lower case, not registered, while only registered ones are imported.
    executa("UPDATE CONFIG SET NR_DI = -1");
    roteiro.vistas.clear();
    porReferencia("c2");
    // The warning shows the reference upper-cased, although "c2" was typed.
    EXPECT_EQ(vistas("aviso"), QStringList{"Processo C2 não registrado!"});
}

// The period filter: DATA or DATA_DI, both ends inclusive, and the importer of the party typed.
TEST_F(ImportarQuilom, selecaoDoPeriodo)
{
    // Party 5 has IMP1's CNPJ, which is how client "5" narrows the period to IMP1's processes.
    // Party 6's CNPJ is in no QXIMPT row.
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) VALUES (5, 'ACME', "
            "'12345678000190')");
    executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) VALUES (6, 'FORA', "
            "'00000000000000')");
    tabela("QXIMPT",
           {{{"CODIGO", "IMP1"}, {"CGCCPF", "12345678000190"}},
            {{"CODIGO", "IMP2"}, {"CGCCPF", "22222222000122"}}});
    // By DATA (filter 0): D1 on the 1st and D3 on the 31st are in, D2 in 2023 and D4's blank date
    // are out. By DATA_DI (filter 1): D2 and D4 are in, D1 in 2023 and D3 in February are out.
    tabela("QXPROC",
           {processo("D3", {{"DATA", "20240131"}, {"DATA_DI", "20240201"}}),
            processo("D1", {{"DATA", "20240101"}, {"DATA_DI", "20231231"}}),
            processo("D2", {{"DATA", "20231231"}, {"DATA_DI", "20240115"}}),
            processo("D4", {{"DATA", ""}, {"DATA_DI", "20240110"}, {"IMPORTADOR", "IMP2"}})});
    struct Caso
    {
        const char *nome;
        int filtro;
        const char *cliente;
        const char *ras;
    };
    for (const Caso &c : QList<Caso>{{"calculo", 0, "", "D1;D3"},
                                     {"registro", 1, "", "D2;D4"},
                                     {"registroDoCliente", 1, "5", "D2"}}) {
        SCOPED_TRACE(c.nome);
        executa("DELETE FROM RAS");
        porPeriodo(c.filtro, c.cliente);
        EXPECT_EQ(linhas("SELECT ID_RAS FROM RAS ORDER BY 1"), c.ras);
    }
    roteiro.vistas.clear();
    // An unknown client ends the run before any import, with the single window checked next.
    EXPECT_EQ(porPeriodo(0, "6").fim, ResultadoQUILOM::Fim::Encerrada);
    EXPECT_EQ(roteiro.textos(), QStringList{"Cliente FORA\rnão cadastrado no QUILOM!"});
}

// Overwriting: Yes replaces the record (LOG row, EXCLUSAO.LOG line after the commit); No keeps
// it and the run goes on; a failure while writing the new one keeps the former record.
TEST_F(ImportarQuilom, sobrescreveOuMantemORegistroAntigo)
{
    registroAntigo("S1");
    registroAntigo("S2");
    registroAntigo("S4");
    // The trigger raises the exception for an operation value of exactly 666.66, which S4's
    // collect yields because QXEXPN is empty.
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    executa("CREATE TRIGGER OPERACAO_FALHA FOR RAS_OPERACAO BEFORE INSERT AS BEGIN "
            "IF (NEW.VALOR = 666.66) THEN EXCEPTION FALHA_TESTE; END");
    // In REGISTRO order: replaced, kept, new, failing (the run ends there), never reached.
    tabela("QXPROC",
           {processo("S5"),
            processo("S4", {{"COLLECT", "666.66"}}),
            processo("S3"),
            processo("S2"),
            processo("S1")});
    // Three answers, consumed by S1 (replace), S2 (keep) and S4 (replace). S3 is new and asks
    // nothing, and S5 is never reached after S4 fails.
    roteiro.respostas = {
        QVariant::fromValue(R::Sim), QVariant::fromValue(R::Nao), QVariant::fromValue(R::Sim)};

    const ResultadoQUILOM r = porPeriodo();

    EXPECT_EQ(r.importados, 2);
    // S4 still holds ANTIGO and 700, so the failed write also undid the deletion of its former
    // record.
    EXPECT_EQ(linhas("SELECT ID_RAS, REFERENCIA FROM RAS ORDER BY 1"),
              "S1:REF S1;S2:ANTIGO;S3:REF S3;S4:ANTIGO");
    EXPECT_EQ(linhas(valores), "S1:100000;S2:700;S3:100000;S4:700");
    // Only S1 has an EXCLUSAO.LOG line. S4's deletion never committed, so it left no line.
    EXPECT_EQ(linhasExclusao(), QStringList{"Exclusão de RAS para nova importação do QUILOM: S1"});
    EXPECT_EQ(linhas("SELECT ID_PROC, ACAO FROM LOG ORDER BY ID_LOG"),
              "S1:Exclusão para nova importação do QUILOM;S1:Inclusão de RAS (QUILOM);"
              "S3:Inclusão de RAS (QUILOM)");
    const QStringList erros = vistas("erro");
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.at(0).startsWith("OCORREU UM ERRO AO IMPORTAR O PROCESSO DO QUILOM\r"));
    EXPECT_TRUE(erros.at(0).contains("falha provocada"));
    // All queued answers were used, which shows that exactly three questions were asked.
    EXPECT_TRUE(roteiro.respostas.isEmpty());
}

// The replaced record leaves its batch in processing, whose other record holds its number: the
// batch is processed.
TEST_F(ImportarQuilom, registroSubstituidoDeixaOLote)
{
    registroAntigo("S1");
    // The batch holds S1 and OUTRO. OUTRO is the record that carries an NR_RAS.
    executa("INSERT INTO RAS_LOTE (ID_LOTE, PROTOCOLO, STATUS) VALUES (1, 'IR2024000001', 'EP')");
    executa("INSERT INTO RAS (ID_RAS, NR_RAS, ID_LOTE) VALUES ('OUTRO', '2400000002', 1)");
    executa("UPDATE RAS SET ID_LOTE = 1 WHERE ID_RAS = 'S1'");
    tabela("QXPROC", {processo("S1")});
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    EXPECT_EQ(porPeriodo().importados, 1);
    // After the replacement, the batch row reads STATUS PS with LOTE_OK 1.
    EXPECT_EQ(linhas("SELECT STATUS, LOTE_OK FROM RAS_LOTE"), "PS:1");
}

// The early endings and the closing texts when nothing is imported.
TEST_F(ImportarQuilom, preparacaoEFimSemImportados)
{
    // Every process of the period without collect: the Fretiva question, then "nothing".
    tabela("QXPROC", {processo("Z1", {{"COLLECT", "0"}}), processo("Z2", {{"COLLECT", "-1"}})});
    // The empty FVCARG file is enough to make the run ask the Fretiva question, which the queued
    // No answers.
    tabela("FVCARG", {});
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    EXPECT_EQ(porPeriodo().importados, 0);
    EXPECT_EQ(
        roteiro.textos(),
        QStringList({"Deseja importar os dados do Fretiva?", "Nenhum processo foi importado!"}));

    struct Caso
    {
        const char *nome;
        QString preparo;
        PedidoQUILOM pedido;
        const char *texto;
    };
    // A null texto marks the case whose message depends on the runtime folder and is built in the
    // loop. The cases run in order on the same CONFIG, so semPasta's path replaces semExe's.
    const QList<Caso> casos = {
        {"semPeriodo", {}, {}, "Por favor informe o processo ou o período a ser importado!"},
        {"processoAusente", {}, {"X9", {}, {}, 0, {}}, "Processo X9 não encontrado no QUILOM!"},
        {"semExe",
         "UPDATE CONFIG SET CAMINHO_QUILOM = '" + pasta() + "'",
         {"Z1", {}, {}, 0, {}},
         nullptr},
        {"semPasta",
         "UPDATE CONFIG SET CAMINHO_QUILOM = ' '",
         {"Z1", {}, {}, 0, {}},
         "Caminho do QUILOM não encontrado!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.preparo.isEmpty())
            executa(c.preparo);
        roteiro.vistas.clear();
        ImportarQUILOM(banco(), c.pedido);
        ASSERT_FALSE(roteiro.vistas.isEmpty());
        if (c.texto)
            EXPECT_EQ(roteiro.vistas.first().texto, QString::fromUtf8(c.texto));
        else
            EXPECT_EQ(roteiro.vistas.first().texto,
                      "QUILOM.EXE não encontrado em " + pasta() + "\\");
    }
    EXPECT_EQ(contaLinhas("RAS"), 0);
}

// A damaged table ends the run with the error box naming it, and ERRO.LOG gets the line.
TEST_F(ImportarQuilom, tabelaDanificadaEncerraComErro)
{
    tabela("QXPROC", {processo("P1"), processo("P2")});
    const QString qxproc = pastaQ() + QStringLiteral("/qxproc.dbf");
    QFile f(qxproc);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Cutting the file in half leaves a header that promises rows that are no longer there, so
    // reading it fails during the run.
    ASSERT_TRUE(f.resize(f.size() / 2));
    f.close();

    porReferencia("P1");

    const QStringList erros = vistas("erro");
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.at(0).startsWith("OCORREU UM ERRO AO IMPORTAR O PROCESSO DO QUILOM\r"));
    EXPECT_TRUE(erros.at(0).contains("qxproc.dbf", Qt::CaseInsensitive));
    QFile log(arquivo(QStringLiteral("ERRO.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // ERRO.LOG is read from the test directory, not from the QUILOM folder.
    EXPECT_TRUE(log.readAll().startsWith("uQUILOM - ERRO: "));
    EXPECT_EQ(contaLinhas("RAS"), 0);
}

// Adds the tables that the cargo import reads on top of the process fixture.
class ImportarFretivaTeste : public ImportarQuilom
{
protected:
    void SetUp() override
    {
        ImportarQuilom::SetUp();
        // Only manifest M1 has an operation date (the 15th), which becomes the end date of the
        // entries that point to it.
        tabela("FVMANF", {{{"MANIFESTO", "M1"}, {"OPERACAO", "20240115"}}});
        // The OUTRO row maps US to 999. Getting 249 shows that only the FRETIV rows are used.
        tabela("QXMAPA",
               {{{"IMPORTADOR", "FRETIV"},
                 {"TABELA", "Pais"},
                 {"CODAUXIL", "BR"},
                 {"CODDRAVO", "105"}},
                {{"IMPORTADOR", "FRETIV"},
                 {"TABELA", "Pais"},
                 {"CODAUXIL", "US"},
                 {"CODDRAVO", "249"}},
                {{"IMPORTADOR", "OUTRO"},
                 {"TABELA", "Pais"},
                 {"CODAUXIL", "US"},
                 {"CODDRAVO", "999"}}});
        // The 220 rates differ by day (4 on the 5th, 5 on the 15th), so the tests can tell which
        // date a conversion used.
        tabela("QXRATE",
               {{{"CODIGO", "220"}, {"DATA", "20240115"}, {"TX_REAL", "5"}},
                {{"CODIGO", "978"}, {"DATA", "20240115"}, {"TX_REAL", "6"}},
                {{"CODIGO", "220"}, {"DATA", "20240105"}, {"TX_REAL", "4"}}});
        tabela("FVCUST", {});
    }
};

// A cargo entry brought in whole: its manifest's date, the mapped country, the THC charges.
TEST_F(ImportarFretivaTeste, cargaGravadaComTHCEManifesto)
{
    // CE2 points to a manifest and a country that have no rows, so it gets no end date and no
    // country.
    tabela("FVCARG", {carga("CE1"), carga("CE2", {{"MANIFESTO", "M9"}, {"PAIS_PROC", "XX"}})});
    // The THC charges are in the freight's own currency and need no conversion. CE1: 500 + 120 +
    // 30 = 650.00, with ARM left out. CE2: 500 + 1 = 501.00.
    tabela("FVCUST",
           {{{"CE_NUMERO", "CE1"}, {"TIPO_DESP", "THC"}, {"MOEDA", "220"}, {"VALOR", "120"}},
            {{"CE_NUMERO", "CE1"}, {"TIPO_DESP", "ARM"}, {"MOEDA", "220"}, {"VALOR", "900"}},
            {{"CE_NUMERO", "CE1"}, {"TIPO_DESP", "THC"}, {"MOEDA", "220"}, {"VALOR", "30"}},
            {{"CE_NUMERO", "CE2"}, {"TIPO_DESP", "THC"}, {"MOEDA", "220"}, {"VALOR", "1"}}});

    const ResultadoFretiva r = fretiva();

    EXPECT_EQ(r.importados, 2);
    EXPECT_EQ(linhas("SELECT ID_RAS, DOCUMENTO, ID_MOEDA, OBSERVACOES, ID_ADQUIRENTE FROM RAS "
                     "ORDER BY 1"),
              "CE1:DOCCE1:220::1;CE2:DOCCE2:220::1");
    // The cargo operations take ID_NBS_OUTROS from CONFIG and start on CE_EMISSAO.
    EXPECT_EQ(linhas(operacoes),
              "CE1:1:222222222:249:2024-01-05:2024-01-15:65000:1;"
              "CE2:1:222222222::2024-01-05::50100:1");
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM RAS_OPERACAO_DI"), "0");
    EXPECT_EQ(linhas("SELECT ID_QUILOM, CNPJ_CPF FROM ADQ_VEND"), "IMP1:12345678000190");
    EXPECT_EQ(vistas("informacao"), QStringList{"CE(s) importado(s) com êxito!"});
}

// THC in another currency: charge x rate(charge) / rate(freight) on the day the operation ends
// (the day it starts without a manifest); "790" is 1; a missing rate leaves the charge out.
TEST_F(ImportarFretivaTeste, thcEmOutraMoeda)
{
    struct Caso
    {
        const char *nome;
        QByteArray manifesto, moeda, valor;
        const char *centavos;
        int avisos;
    };
    // euro: 100 × 6 / 5 = 120, so 620.00. 790: 50 × 1 / 5 = 10, so 510.00. Without a manifest, the
    // 5th's freight rate of 4 applies: 40 / 4 = 10, so 510.00. A charge left out leaves 500.00 and
    // one warning.
    const QList<Caso> casos = {
        {"euroNaConclusao", "M1", "978", "100", "62000", 0},
        {"reaisBase790", "M1", "790", "50", "51000", 0},
        {"semManifestoUsaEmissao", "M9", "790", "40", "51000", 0},
        {"semTaxaDaCarga", "M1", "978", "100", "50000", 1},
        {"semTaxaDoDia", "M9", "978", "100", "50000", 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executa("DELETE FROM RAS");
        roteiro.vistas.clear();
        // The reduced QXRATE is not restored, so the last case also runs with only the 220 rate of
        // the 15th.
        if (QByteArray(c.nome) == "semTaxaDaCarga")
            tabela("QXRATE", {{{"CODIGO", "220"}, {"DATA", "20240115"}, {"TX_REAL", "5"}}});
        tabela("FVCARG", {carga("CE1", {{"MANIFESTO", c.manifesto}})});
        tabela(
            "FVCUST",
            {{{"CE_NUMERO", "CE1"}, {"TIPO_DESP", "THC"}, {"MOEDA", c.moeda}, {"VALOR", c.valor}}});
        fretiva();
        EXPECT_EQ(linhas(valores), std::string("CE1:") + c.centavos);
        EXPECT_EQ(vistas("aviso").size(), c.avisos);
    }
}

// Which entries are taken: freight collect only, houses already imported as processes passed
// over (a blank house never matches), an unknown consignee warned and skipped, and No to an
// overwrite skips that entry only.
TEST_F(ImportarFretivaTeste, selecaoCasasSobrescritaEConsignatario)
{
    registroAntigo("CE2");
    registroAntigo("CE4");
    // CE6 is not freight collect and CE8 was issued in February, so neither is selected, giving
    // the six selected entries. CE3's house is passed over. CE7's consignee is unknown.
    tabela("FVCARG",
           {carga("CE1"),
            carga("CE2"),
            carga("CE3", {{"HOUSE", "H-P1"}}),
            carga("CE4"),
            carga("CE5", {{"HOUSE", ""}}),
            carga("CE6", {{"FRT_TIPO", "P"}}),
            carga("CE7", {{"CNPJCONSIG", "55555555000155"}}),
            carga("CE8", {{"CE_EMISSAO", "20240201"}})});
    // No goes to CE2 and Yes to CE4. The other entries ask nothing.
    roteiro.respostas = {QVariant::fromValue(R::Nao), QVariant::fromValue(R::Sim)};

    // "h-p1" matches CE3's "H-P1" regardless of case. The empty entry does not match CE5's blank
    // house, so CE5 is imported.
    const ResultadoFretiva r = fretiva({QString(), QStringLiteral("h-p1")});

    EXPECT_EQ(r.selecionados, 6);
    EXPECT_EQ(r.importados, 3);
    // Cargo records get no REFERENCIA, so only the kept CE2 shows ANTIGO.
    EXPECT_EQ(linhas("SELECT ID_RAS, REFERENCIA FROM RAS ORDER BY 1"), "CE1:;CE2:ANTIGO;CE4:;CE5:");
    EXPECT_EQ(roteiro.textos(),
              QStringList({"CE CE2 já cadastrado, sobrescrever?",
                           "CE CE4 já cadastrado, sobrescrever?",
                           "Consignatário 55555555000155 do CE CE7 não cadastrado no QUILOM!\rO "
                           "CE não foi importado.",
                           "CE(s) importado(s) com êxito!"}));
    EXPECT_EQ(linhasExclusao(),
              QStringList{"Exclusão de RAS para nova importação do Fretiva: CE4"});
    // The inclusion of a cargo record is logged with the same action text as a process.
    EXPECT_EQ(linhas("SELECT ID_PROC, ACAO FROM LOG WHERE ID_PROC = 'CE4' ORDER BY ID_LOG"),
              "CE4:Exclusão para nova importação do Fretiva;CE4:Inclusão de RAS (QUILOM)");
}

// A period run chains into the cargo entries with the houses it imported.
TEST_F(ImportarFretivaTeste, processoEncadeiaFretivaComAsCasas)
{
    // The lower-case house is passed to the Fretiva run as it was read, which makes CE1's "HX"
    // match regardless of case.
    tabela("QXPROC", {processo("P1", {{"HOUSE", "hx"}})});
    tabela("FVCARG", {carga("CE1", {{"HOUSE", "HX"}}), carga("CE2")});
    roteiro.respostas = {QVariant::fromValue(R::Sim)};

    const ResultadoQUILOM r = porPeriodo();

    // The houses are returned as they appear in QXPROC.
    EXPECT_EQ(r.casas, QStringList{"hx"});
    EXPECT_EQ(linhas("SELECT ID_RAS FROM RAS ORDER BY 1"), "CE2;P1");
    // The cargo run's message comes before the process run's own closing message.
    EXPECT_EQ(roteiro.textos(),
              QStringList({"Deseja importar os dados do Fretiva?",
                           "CE(s) importado(s) com êxito!",
                           "Processo(s) importado(s) com êxito!"}));
    // Nothing in the period: the user is told so.
    executa("DELETE FROM RAS");
    roteiro.vistas.clear();
    tabela("FVCARG", {});
    // A direct cargo run with no entries shows only the "nothing imported" text, with no question.
    fretiva();
    EXPECT_EQ(roteiro.textos(), QStringList{"Nenhum CE foi importado!"});
}

} // namespace
