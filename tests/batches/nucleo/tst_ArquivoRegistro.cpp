/*
 * Tests the generation of registry XML files for each side the suite is instantiated with. SetUp
 * freezes the clock and fills the database with counterparties and records R1 to R8, each with its
 * own operations, classifications, REs and DIs. Each test runs the registration run, or the
 * generator on its own, over a list of marked rows. It then checks the counts, the refusal
 * messages, the zipped batches and the database marks, and compares each XML file with an expected
 * file. arvore turns XML into indented lines so that layout does not count in the comparison, and
 * le flattens a query into one string.
 */
#include "batches/nucleo/ArquivoRegistro.h"
#include "batches/nucleo/NomesLote.h"
#include "platform/Ambiente.h"
#include "tests/batches/apoio/ValidadorLote.h"
#include "tests/batches/nucleo/ApoioArquivo.h"
#include "tests/testsupport/Impressao.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>

namespace {

// The moment the frozen clock returns; with the format used in the checks it reads "2026-12-11
// 03:15:42.007".
const QDateTime Momento(QDate(2026, 12, 11), QTime(3, 15, 42, 7));

// A tree as lines, one per element ("  Valor = 1000") and attribute ("  @xsi:... = ..."),
// indented by depth; the blanks between elements are not part of it.
void leElemento(QXmlStreamReader &r, int nivel, QStringList &linhas)
{
    // Two spaces per level, so an element at depth 2 is indented by four spaces.
    const QString recuo(nivel * 2, QLatin1Char(' '));
    // The element's own line is remembered because its children are appended before its text is
    // known; the text is added to this line afterwards.
    const qsizetype indice = linhas.size();
    linhas << recuo + r.qualifiedName().toString();
    for (const QXmlStreamAttribute &a : r.attributes())
        linhas << recuo + QStringLiteral("  @") + a.qualifiedName().toString() +
                      QStringLiteral(" = ") + a.value().toString();
    // Text from several character events is joined; whitespace-only events are skipped, so the
    // blanks between elements never become a value.
    QString texto;
    // Children are read recursively; this element's end tag breaks the loop, which leaves the
    // reader just past it for the caller.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement())
            leElemento(r, nivel + 1, linhas);
        else if (r.isCharacters() && !r.isWhitespace())
            texto += r.text();
        else if (r.isEndElement())
            break;
    }
    // Only elements with non-blank text get a value, e.g. <Valor>1000</Valor> at depth 1 becomes "
    // Valor = 1000".
    if (!texto.isEmpty())
        linhas[indice] += QStringLiteral(" = ") + texto;
}

QString arvore(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    // With namespace processing off, qualified names keep their prefixes as written, so prefixes
    // are compared literally.
    r.setNamespaceProcessing(false);
    QStringList linhas;
    // Only the first root element is read; anything after it is ignored.
    if (r.readNextStartElement())
        leElemento(r, 0, linhas);
    // A parse error becomes its own line, so a malformed file shows up as a difference in the
    // comparison.
    if (r.hasError())
        linhas << QStringLiteral("(erro: %1)").arg(r.errorString());
    return linhas.join(QLatin1Char('\n'));
}

QByteArray esperado(const QString &nome)
{
    // The folder comes from the build macro; if the file cannot be opened, the test fails and an
    // empty array is returned.
    QFile f(QStringLiteral(PRAVENTUM_ESPERADOS_LOTE "/") + nome);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return f.readAll();
}

// Two client companies (1 a legal entity, 2 a natural person) and two foreign parties; the
// records of the run, in list order:
// R1 (1): two operations, the first with two classifications (the first with an RC number on
//   the sale side), two REs and a DI that begins with 0;
// R2 (1): the reference sent, a party without NIF, no link, no observations;
// R3 (2): ID_EXTERNO, a short reference sent, an employer's CNPJ;
// R4 (2): its counterparty is not in the register; R5 (2): no end date; R6 (2): no
// operations; R7: not in the database; R8 (2): ID_EXTERNO on two operations.
class ArquivoRegistro : public TesteArquivo, public testing::WithParamInterface<const LadoLote *>
{
protected:
    // The parameter is one of the side objects given in INSTANTIATE_TEST_SUITE_P.
    const LadoLote &lado() const { return *GetParam(); }

    void SetUp() override
    {
        // The base setup runs first, so the environment and database exist before the clock is
        // replaced and the rows are inserted.
        TesteArquivo::SetUp();
        // A fixed clock makes every moment written to the database comparable with Momento.
        ambiente().relogio = [] {
            return Momento;
        };
        // Counterparties 1 and 2 are the client companies and 5 and 6 are the foreign parties.
        // Counterparty 99, named by R4, is never inserted, and neither is R7.
        for (const char *sql : {
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) "
                 "VALUES (1, 1, '11222333000181', 'ALFA COMERCIO LTDA')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) "
                 "VALUES (2, 0, '12345678909', 'BRUNO SILVA')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, ENDERECO, NUMERO, COMPLEMENTO, "
                 "BAIRRO, CIDADE, UF, ID_PAIS, NIF) VALUES (5, 1, 'ACME SERVICES LTD', "
                 "'Main Street', '10', 'Suite 2', 'Downtown', 'Springfield', 'EX', '249', "
                 "'US-123')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, ENDERECO, CIDADE, ID_PAIS, "
                 "MOTIVO_NIF) VALUES (6, 1, 'GLOBEX GMBH', 'Hauptstrasse', 'Berlin', '023', 1)",

                 "INSERT INTO {reg} ({chave}, {parte}, {contra}, ENV_REFCLI, VINCULO_EMPRESA, "
                 "OBSERVACOES, ID_MOEDA) VALUES ('R1', 1, 5, 0, 2, 'Serviços de consultoria' || "
                 "ASCII_CHAR(13) || ASCII_CHAR(10) || 'segunda linha', '220')",
                 "INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                 "DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES ('R1', 1, '101011100', '249', 1, "
                 "'2026-01-05', '2026-03-31', 1234.50)",
                 "INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                 "DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES ('R1', 2, '114041000', '105', 2, "
                 "'2026-02-01', '2026-02-28', 1000)",
                 "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('R1', 1, '1')",
                 "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('R1', 1, '2')",
                 "INSERT INTO {re} ({chave}, ID_OPERACAO, NR_RE) VALUES ('R1', 1, '261234567890')",
                 "INSERT INTO {re} ({chave}, ID_OPERACAO, NR_RE) VALUES ('R1', 1, '260000000001')",
                 "INSERT INTO {di} ({chave}, ID_OPERACAO, NR_DI) VALUES ('R1', 1, '0912345678')",

                 "INSERT INTO {reg} ({chave}, {parte}, {contra}, ENV_REFCLI, REFERENCIA, "
                 "ID_MOEDA) VALUES ('R2', 1, 6, -1, 'CLIENTE-2026-000123', '978')",
                 "INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                 "DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES ('R2', 1, '115021000', '023', 4, "
                 "'2026-04-01', '2026-04-30', 500.05)",

                 "INSERT INTO {reg} ({chave}, {parte}, {contra}, ENV_REFCLI, REFERENCIA, "
                 "ID_EXTERNO, VINCULO_EMPRESA, OBSERVACOES, ID_MOEDA) VALUES ('R3', 2, 5, -1, "
                 "'REF00008', 'EXT-9', 3, 'Curso', '220')",
                 "INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                 "DATA_INICIO, DATA_CONCLUSAO, VALOR, CNPJ_EMPREGADOR) VALUES ('R3', 1, "
                 "'101011100', '249', 1, '2026-05-02', '2026-05-03', 80, '12345678000195')",
                 "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('R3', 1, '3')",

                 "INSERT INTO {reg} ({chave}, {parte}, {contra}, ID_MOEDA) "
                 "VALUES ('R4', 2, 99, '220')",
                 "INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                 "DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES ('R4', 1, '101011100', '249', 1, "
                 "'2026-05-02', '2026-05-03', 80)",
                 "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('R4', 1, '1')",

                 "INSERT INTO {reg} ({chave}, {parte}, {contra}, ID_MOEDA) "
                 "VALUES ('R5', 2, 5, '220')",
                 "INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                 "DATA_INICIO, VALOR) VALUES ('R5', 1, '101011100', '249', 1, '2026-05-02', 80)",
                 "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('R5', 1, '1')",
                 "INSERT INTO {re} ({chave}, ID_OPERACAO, NR_RE) VALUES ('R5', 1, '261234567890')",

                 "INSERT INTO {reg} ({chave}, {parte}, {contra}, ID_MOEDA) "
                 "VALUES ('R6', 2, 5, '220')",

                 "INSERT INTO {reg} ({chave}, {parte}, {contra}, ID_EXTERNO, ID_MOEDA) "
                 "VALUES ('R8', 2, 5, 'EXT-8', '220')",
                 "INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                 "DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES ('R8', 1, '101011100', '249', 1, "
                 "'2026-05-02', '2026-05-03', 80)",
                 "INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                 "DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES ('R8', 2, '101011100', '249', 1, "
                 "'2026-05-02', '2026-05-03', 90)",
             })
            executaNoLado(QString::fromUtf8(sql), lado());
        // Only the sale side gets an RC number on R1's classification 1, so the expected files for
        // the two sides differ there.
        if (lado().venda)
            executaNoLado(QStringLiteral("UPDATE {enq} SET NR_RC = '26123456' WHERE {chave} = "
                                         "'R1' AND ID_ENQUADRAMENTO = '1'"),
                          lado());
    }

    static LinhaExecucao linha(const QString &id, int parte)
    {
        // A marked row with the company key, its name and the record key; any company other than 1
        // is named BRUNO SILVA.
        LinhaExecucao l;
        l.chaveParte = parte;
        l.nomeParte =
            parte == 1 ? QStringLiteral("ALFA COMERCIO LTDA") : QStringLiteral("BRUNO SILVA");
        l.marcada = true;
        l.chave = {id};
        return l;
    }

    // sozinho: the generator run by geraLotes on its own, one record after the other, instead
    // of the side's run, which announces the rows and gathers the marks.
    ResultadoExecucao gera(bool sozinho = false)
    {
        // The order of the rows is the order in which the refusals and the files in each batch are
        // checked.
        QList<LinhaExecucao> linhas;
        for (const char *id : {"R1", "R2"})
            linhas << linha(QLatin1String(id), 1);
        for (const char *id : {"R3", "R4", "R5", "R6", "R7", "R8"})
            linhas << linha(QLatin1String(id), 2);
        // Alone, the type and the generator are passed explicitly to geraLotes instead of going
        // through the side's run.
        if (sozinho)
            return geraLotes(
                banco(), tipoArquivoRegistro(lado()), linhas, geradorArquivoRegistro(lado()));
        return geraArquivosRegistro(banco(), lado(), linhas);
    }

    void confereLoteDoFixture(const ResultadoExecucao &r);

    // One value per row of the statement (side tokens), nulls as "null", joined by "|".
    QString le(const QString &sql) const
    {
        QSqlQuery q(banco());
        // A failed statement gives "(erro)", so it shows as a mismatch in the EXPECT.
        if (!q.exec(doLado(sql, lado())))
            return QStringLiteral("(erro)");
        QStringList l;
        while (q.next()) {
            QStringList linha;
            // Datetimes use the same format as the checks on Momento; other values are trimmed so
            // surrounding blanks don't count.
            for (int i = 0; i < q.record().count(); ++i)
                linha << (q.value(i).isNull() ? QStringLiteral("null")
                          : q.value(i).typeId() == QMetaType::QDateTime
                              ? q.value(i).toDateTime().toString(
                                    QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                              : q.value(i).toString().trimmed());
            // Columns are joined by spaces and rows by "|", e.g. "R1 1 -1|R1 2 -1".
            l << linha.join(QLatin1Char(' '));
        }
        return l.join(QLatin1Char('|'));
    }
};

// The run over the fixture: one batch per client company with the files of its good records,
// each file the registry's tree as written by hand, every file and batch accepted, the rows
// stamped and the others skipped with their messages.
// The generator on its own gives the same files and leaves the same marks.
TEST_P(ArquivoRegistro, loteDoFixture)
{
    // Both paths run in one test; the second pass resets what the first one wrote.
    for (const bool sozinho : {false, true}) {
        SCOPED_TRACE(sozinho ? "generator alone" : "registration run");
        if (sozinho) {
            // Files, marks and moments are cleared so the second pass starts from the fixture's
            // state.
            QDir(pastaArquivosLote(lado().venda)).removeRecursively();
            for (const char *sql :
                 {"UPDATE {reg} SET ID_LOTE = NULL, ARQ_XML = NULL, DH_XML = NULL",
                  "UPDATE {op} SET DH_XML = NULL",
                  "UPDATE {enq} SET ENVIADO = NULL",
                  "UPDATE {re} SET ENVIADO = NULL",
                  "UPDATE {di} SET ENVIADO = NULL"})
                executaNoLado(QString::fromLatin1(sql), lado());
            // The batch table is emptied as well, so it holds only the second pass's batches.
            executa("DELETE FROM " + lado().lote);
        }
        confereLoteDoFixture(gera(sozinho));
    }
}

void ArquivoRegistro::confereLoteDoFixture(const ResultadoExecucao &r)
{
    // A run that did not conclude stops the check and prints its failure message.
    ASSERT_TRUE(r.concluida) << r.falha.toStdString();
    // R1, R2 and R3 are written and R4, R5, R6, R7 and R8 are refused: 3 + 5 = 8 rows.
    EXPECT_EQ(r.gravados, 3);
    EXPECT_EQ(r.recusados, 5);

    const QString s = lado().sigla;
    // The counterparty is called the buyer on the sale side and the seller otherwise.
    const QString t = lado().venda ? QStringLiteral("Adquirente") : QStringLiteral("Vendedor");
    EXPECT_EQ(r.recusas,
              QStringList({s + " R4: " + t + " 99 não encontrado!",
                           s + " R5 - Operação 1: Data de Conclusão não informada!",
                           s + " R6 não possui Operações cadastradas!",
                           s + " R7 não encontrado!",
                           s + " R8 - Operações 1 e 2: Número da Operação na Empresa EXT-8 "
                               "repetido não é aceito pelo registro (um número para cada "
                               "operação)"}));

    // One batch per client company: 11222333000181 holds R1 and R2, and 12345678909 holds only R3.
    ASSERT_EQ(r.lotes.size(), 2);
    const QString tipo = QStringLiteral("Incluir") + s;
    const QList<QPair<QString, QStringList>> porLote{{"11222333000181", {"R1", "R2"}},
                                                     {"12345678909", {"R3"}}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const LoteGerado &lote = r.lotes.at(i);
        EXPECT_EQ(lote.tipo, tipoArquivoRegistro(lado()));
        EXPECT_EQ(lote.cnpjCpf, porLote.at(i).first);
        // The zip is checked against the batch's CNPJ/CPF and the type "Incluir" plus the side's
        // abbreviation.
        EXPECT_TRUE(zipLoteAceito(lote.pasta + lote.zip, {lote.cnpjCpf, tipo}));
        // The batch row's name column must hold the zip's file name.
        EXPECT_EQ(le("SELECT " + lado().estadoRegistro.loteRegistro.nomeLote + " FROM " +
                     lado().lote + " WHERE ID_LOTE = " + QString::number(lote.idLote)),
                  lote.zip);

        const QHash<QString, QByteArray> entradas = entradasZipLote(lote.pasta + lote.zip);
        const QStringList ids = porLote.at(i).second;
        // A batch's files follow the order of its records, so index k matches ids[k].
        ASSERT_EQ(lote.arquivos.size(), ids.size());
        for (int k = 0; k < ids.size(); ++k) {
            const QString &id = ids.at(k);
            SCOPED_TRACE(id.toStdString());
            const QString arquivo = lote.arquivos.at(k);
            EXPECT_TRUE(arquivo.startsWith(s + id)) << arquivo.toStdString();
            // Each written record points back to its batch and its own file.
            EXPECT_EQ(le("SELECT ID_LOTE, ARQ_XML FROM {reg} WHERE {chave} = '" + id + "'"),
                      QString::number(lote.idLote) + " " + arquivo);
            // Trees are compared instead of bytes, so indentation and line breaks don't matter;
            // the expected name is e.g. "Incluir" + abbreviation + "_R1.xml".
            EXPECT_EQ(arvore(entradas.value(arquivo)), arvore(esperado(tipo + "_" + id + ".xml")));
        }
    }

    // The moment of the files, on the records and their operations; nothing on the skipped.
    const QString dh = lado().estadoRegistro.loteRegistro.momento;
    // The same format that le uses for datetimes.
    const QString m = Momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Only the written records carry the moment; R7 has no row at all.
    EXPECT_EQ(le("SELECT {chave}, " + dh + " FROM {reg} ORDER BY {chave}"),
              "R1 " + m + "|R2 " + m + "|R3 " + m + "|R4 null|R5 null|R6 null|R8 null");
    // R1's two operations are both stamped, and so are R2's and R3's single ones.
    EXPECT_EQ(le("SELECT {chave}, " + dh + " FROM {op} ORDER BY {chave}, ID_OPERACAO"),
              "R1 " + m + "|R1 " + m + "|R2 " + m + "|R3 " + m +
                  "|R4 null|R5 null|R8 null|R8 null");
    // The string comparison with 'R3' selects R4 through R8.
    EXPECT_EQ(le("SELECT {chave}, ID_LOTE, ARQ_XML FROM {reg} WHERE {chave} > 'R3' ORDER BY "
                 "{chave}"),
              "R4 null null|R5 null null|R6 null null|R8 null null");

    // Every classification, RE and DI row written is sent; those of skipped records are not.
    EXPECT_EQ(le("SELECT {chave}, ID_ENQUADRAMENTO, ENVIADO FROM {enq} ORDER BY 1, 2"),
              "R1 1 -1|R1 2 -1|R3 3 -1|R4 1 null|R5 1 null");
    EXPECT_EQ(le("SELECT {chave}, NR_RE, ENVIADO FROM {re} ORDER BY 1, 2"),
              "R1 260000000001 -1|R1 261234567890 -1|R5 261234567890 null");
    EXPECT_EQ(le("SELECT {chave}, NR_DI, ENVIADO FROM {di} ORDER BY 1, 2"), "R1 0912345678 -1");
}

// GERAL/EXSEMESTADO true leaves the state out of the counterparty's address; the setting is
// read when the run's generator is made.
TEST_P(ArquivoRegistro, enderecoSemEstado)
{
    // The value is written with blanks around it, and the test expects it to take effect anyway.
    escreve("PRAVENTO.INI", "[GERAL]\nEXSEMESTADO= true \n");
    // R3's counterparty 5 has the state 'EX' in its address.
    const ResultadoExecucao r = geraArquivosRegistro(banco(), lado(), {linha("R3", 2)});
    ASSERT_TRUE(r.concluida);
    ASSERT_EQ(r.lotes.size(), 1);
    const LoteGerado &lote = r.lotes.at(0);
    const QString endereco = lado().venda ? "EnderecoAdquirente" : "EnderecoVendedor";
    // The trailing newline pins the whole line, so nothing, including 'EX', can follow
    // Springfield.
    EXPECT_TRUE(arvore(entradasZipLote(lote.pasta + lote.zip).value(lote.arquivos.value(0)))
                    .contains("  " + endereco +
                              " = Main Street, 10 - Suite 2, Downtown - "
                              "Springfield\n"));
}

// A record that names no counterparty at all.
TEST_P(ArquivoRegistro, semContraparte)
{
    // With the counterparty cleared, the refusal names no number, unlike R4's "99".
    executaNoLado("UPDATE {reg} SET {contra} = NULL WHERE {chave} = 'R3'", lado());
    const ResultadoExecucao r = geraArquivosRegistro(banco(), lado(), {linha("R3", 2)});
    EXPECT_TRUE(r.concluida);
    EXPECT_TRUE(r.lotes.isEmpty());
    EXPECT_EQ(r.recusas,
              QStringList(lado().sigla + (lado().venda ? " R3: Adquirente não encontrado!"
                                                       : " R3: Vendedor não encontrado!")));
    // The classification of the refused record is left unsent.
    EXPECT_EQ(le("SELECT ENVIADO FROM {enq} WHERE {chave} = 'R3'"), "null");
}

// A failure in the second record of a group takes back what the first one wrote: its sent
// marks and moments, the batch row, the files. The groups before it stay.
TEST_P(ArquivoRegistro, falhaDesfazOGrupo)
{
    executaNoLado("CREATE EXCEPTION E_FALHA_TESTE 'falha de teste'", lado());
    // The trigger raises on any update of R3's operation rows, which happens while R3 is being
    // written.
    executaNoLado("CREATE TRIGGER T_FALHA_TESTE FOR {op} BEFORE UPDATE AS BEGIN "
                  "IF (NEW.{chave} = 'R3') THEN EXCEPTION E_FALHA_TESTE; END",
                  lado());
    // Moving R2 to company 2 puts R2 and R3 in one group and leaves R1 alone in the first group.
    executaNoLado("UPDATE {reg} SET {parte} = 2 WHERE {chave} = 'R2'", lado());
    const ResultadoExecucao r =
        geraArquivosRegistro(banco(), lado(), {linha("R1", 1), linha("R2", 2), linha("R3", 2)});
    // The run is not concluded, but the first group's batch survives with its one file.
    EXPECT_FALSE(r.concluida);
    ASSERT_EQ(r.lotes.size(), 1);
    EXPECT_EQ(r.lotes.at(0).arquivos.size(), 1);
    // Told with the batch written before it, by the end-of-run box.
    EXPECT_TRUE(r.falha.startsWith("OCORREU UM ERRO AO GERAR O ARQUIVO DE LOTE - " + lado().sigla))
        << r.falha.toStdString();

    // R1 keeps batch 1 and its moment; R2's writes were undone along with R3's.
    EXPECT_EQ(le("SELECT {chave}, ID_LOTE, CASE WHEN DH_XML IS NULL THEN 0 ELSE 1 END FROM {reg} "
                 "WHERE {chave} IN ('R1', 'R2', 'R3') ORDER BY 1"),
              "R1 1 1|R2 null 0|R3 null 0");
    // Only R1's two operations keep a moment.
    EXPECT_EQ(le("SELECT {chave}, COUNT(*) FROM {op} WHERE DH_XML IS NOT NULL GROUP BY 1"), "R1 2");
    EXPECT_EQ(le("SELECT {chave}, ID_ENQUADRAMENTO, ENVIADO FROM {enq} WHERE {chave} IN ('R1', "
                 "'R3') ORDER BY 1, 2"),
              "R1 1 -1|R1 2 -1|R3 3 null");
    // Only the first group's batch row remains.
    EXPECT_EQ(le("SELECT COUNT(*) FROM " + lado().lote), "1");
    // The folder holds only the first group's zip; the failed group's files are gone.
    EXPECT_EQ(QDir(r.lotes.at(0).pasta).entryList(QDir::Files), QStringList(r.lotes.at(0).zip));
}

// Each test runs once per side and is named by nomeLado.
INSTANTIATE_TEST_SUITE_P(Lados,
                         ArquivoRegistro,
                         testing::Values(&ladoRAS(), &ladoRVS()),
                         [](const auto &i) { return nomeLado(i.param); });

} // namespace
