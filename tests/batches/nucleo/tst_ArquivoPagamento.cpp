/*
 * Tests the generation of payment-file batches on both sides, once through the side's own run and
 * once through the movement's generator called alone. Each test first seeds rows with aqui. It
 * then runs a movement through gera, which checks every ZIP with the validator and files each XML
 * under "record/payment" in xmls. Finally it compares the rendered trees with golden text and
 * reads the stamp, history and batch columns back through consulta. The fixture swaps the clock
 * for one that moves a second per reading, so runs within one test never share a stamp. Expected
 * trees for the sale side are built from the acquisition text by renaming elements.
 */
#include "batches/janelas/ConclusaoLote.h"
#include "batches/nucleo/ArquivoPagamento.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "batches/nucleo/NomesLote.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "tests/batches/apoio/ValidadorLote.h"
#include "tests/batches/nucleo/ApoioArquivo.h"

#include <QDir>

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <tuple>

namespace {

// The fake clock's first reading; every test's m_relogio starts here, so each test's stamps begin
// at the same moment.
const QDateTime Inicio(QDate(2026, 12, 12), QTime(9, 30, 0, 0));

// The three movements in the order the tests loop over them. State carries from one iteration to
// the next, so a registration has already run when the rectification runs.
const Movimento Movimentos[] = {
    Movimento::Registro, Movimento::Retificacao, Movimento::Cancelamento};

// Gives the label used in SCOPED_TRACE. Registro breaks out to the final return, so the switch
// still handles every enumerator and any other value also yields "Registro".
const char *nomeMovimento(Movimento m)
{
    switch (m) {
    case Movimento::Retificacao:
        return "Retificacao";
    case Movimento::Cancelamento:
        return "Cancelamento";
    case Movimento::Registro:
        break;
    }
    return "Registro";
}

// The side, and the run: the side's own (geraArquivosPagamento, which the batch form runs: the
// payments read a lot at a time, their stamps and history rows written a block at a time) or the
// movement's generator run by geraLotes on its own, one payment after the other.
struct CasoPagamento
{
    // Points at one of the two side objects (ladoRAS or ladoRVS) passed at instantiation; lado()
    // dereferences it.
    const LadoLote *lado;
    // True runs geraArquivosPagamento; false runs geraLotes with the movement's generator
    // directly.
    bool execucao;
};

// gtest calls this to print the parameter in failure messages, adding the suffix only for the
// generator-alone case.
void PrintTo(const CasoPagamento &c, std::ostream *os)
{
    *os << nomeLado(c.lado) << (c.execucao ? "" : " (generator alone)");
}

// Fixture parameterised by CasoPagamento. The clock, the record created in SetUp and the collected
// XMLs are per test, so nothing carries between tests.
class ArquivoPagamento : public TesteArquivo, public testing::WithParamInterface<CasoPagamento>
{
protected:
    // The parameter's pointer is never null in the four instantiated cases.
    const LadoLote &lado() const { return *GetParam().lado; }

    // The base setup runs first. The clock is swapped before criaRegistro, so any reading taken
    // while the record is created already comes from m_relogio.
    void SetUp() override
    {
        TesteArquivo::SetUp();
        // One second per reading: every name and stamp of a run is its own.
        ambiente().relogio = [this] {
            const QDateTime t = m_relogio;
            m_relogio = m_relogio.addSecs(1);
            return t;
        };
        criaRegistro(lado());
    }

    // Runs SQL on the current side; placeholders such as {pag} and {dados} are resolved by
    // executaNoLado for that side.
    void aqui(const QString &sql) { executaNoLado(sql, lado()); }

    // Builds one list row for a payment with the record and party given. The defaults (record X1,
    // party key 1, name CLIENTE BR) are what most tests use; chave is the pair (record, payment).
    static LinhaExecucao linha(const QString &pagamento,
                               const QString &registro = QStringLiteral("X1"),
                               int parte = 1,
                               const QString &nome = QStringLiteral("CLIENTE BR"))
    {
        LinhaExecucao l;
        l.chaveParte = parte;
        l.nomeParte = nome;
        l.marcada = true;
        l.chave = {registro, pagamento};
        return l;
    }

    // The validator's name of the kind.
    QString nomeTipo(Movimento m) const
    {
        // venda picks the noun. For example, a cancellation on the sale side gives
        // "CancelarFatura", and one on the acquisition side gives "CancelarPagamento".
        const QString coisa = lado().venda ? QStringLiteral("Fatura") : QStringLiteral("Pagamento");
        switch (m) {
        case Movimento::Retificacao:
            return QStringLiteral("Retificar") + coisa;
        case Movimento::Cancelamento:
            return QStringLiteral("Cancelar") + coisa;
        case Movimento::Registro:
            break;
        }
        // Registro breaks out of the switch to the inclusion name, as in nomeMovimento.
        return QStringLiteral("Inclusao") + coisa;
    }

    // The run, each file's bytes kept by "record/payment" (the payment stamped with its name);
    // every batch through the validator with its own party's CNPJ/CPF, each of the run's kind.
    ResultadoExecucao gera(Movimento m, const QList<LinhaExecucao> &linhas)
    {
        // For the generator-alone case, the kind is tipoArquivoPagamento for the side and
        // movement. The generator is chosen by movement: Registro gets the plain one, Retificacao
        // the rectification one, and anything else the cancellation one.
        const ResultadoExecucao r =
            GetParam().execucao
                ? geraArquivosPagamento(banco(), lado(), linhas, m)
                : geraLotes(banco(),
                            tipoArquivoPagamento(lado(), m),
                            linhas,
                            m == Movimento::Registro ? geradorArquivoPagamento(lado())
                            : m == Movimento::Retificacao
                                ? geradorArquivoPagamentoRetificacao(lado())
                                : geradorArquivoPagamentoCancelamento(lado()));
        // The column names depend on the side's payment state and the movement; c.arquivo names
        // the column that holds the file name, used below to map each file back to its payment.
        const ColunasLote &c = colunasLote(lado().estadoPagamento, m);
        for (const LoteGerado &lote : r.lotes) {
            EXPECT_EQ(lote.tipo, tipoArquivoPagamento(lado(), m));
            // Each ZIP is checked with the batch's own CNPJ/CPF and the movement's kind name, so a
            // batch handed over with another party's number fails here.
            EXPECT_TRUE(zipLoteAceito(lote.pasta + lote.zip, {lote.cnpjCpf, nomeTipo(m)}));
            // The ZIP's entries are read once per batch and then looked up by file name.
            const QHash<QString, QByteArray> entradas = entradasZipLote(lote.pasta + lote.zip);
            for (const QString &arquivo : lote.arquivos) {
                // Finds the payment whose file column holds this file name and returns its record
                // key and payment key as one row of two values.
                const QVariantList chave =
                    consulta(QStringLiteral("SELECT {chave}, {chavePag} FROM {pag} WHERE %1 = '%2'")
                                 .arg(c.arquivo, arquivo));
                // Exactly one matching row gives two values; zero or several rows show up here
                // with the file's name.
                EXPECT_EQ(chave.size(), 2) << arquivo.toStdString();
                // Keys are trimmed so the map key reads "X1/P1" whatever padding the columns
                // return. The bytes are appended, so a later run adds to the list rather than
                // replacing it.
                xmls[chave.value(0).toString().trimmed() + '/' +
                     chave.value(1).toString().trimmed()]
                    << entradas.value(arquivo);
            }
        }
        return r;
    }

    // Renders the newest file kept for the key; "(none)" makes an equality failure readable when
    // no file was made for it.
    QString ultimaArvore(const QString &chave = QStringLiteral("X1/P1")) const
    {
        const QList<QByteArray> l = xmls.value(chave);
        return l.isEmpty() ? QStringLiteral("(none)") : arvoreArquivo(l.last());
    }

    // Reads rows from the current side with the same placeholder resolution as aqui, flattening
    // the result into one list.
    QVariantList consulta(const QString &sql) const { return consultaNoLado(sql, lado()); }

    // The hand-written trees are the acquisition side's; the sale side's elements are named
    // after the invoice.
    QString doLadoArvore(QString t) const
    {
        // Acquisition text is returned as is. On the sale side the order of the replacements below
        // matters: "ValorPagoRecMantidoExt" must go before "ValorPago", and
        // "IdItemPagamentoEmpresa" before "ItemPagamento", or the longer names would be cut
        // halfway.
        if (!lado().venda)
            return t;
        // clang-format off
        const QList<QPair<QString, QString>> trocas{
            {"InclusaoPagamento inclusao_pagamento.xsd", "InclusaoFatura incluir_faturamento.xsd"},
            {"RetificarPagamento retificar_pagamento.xsd", "RetificarFatura retificar_faturamento.xsd"},
            {"CancelarPagamento cancelar_pagamento.xsd", "CancelarFatura cancelar_faturamento.xsd"},
            {"NumeroRASEmpresa", "NumeroRVSEmpresa"},
            {"IdPagamentoEmpresa", "IdFaturaEmpresa"},
            {"NumeroPagamento", "NumeroFatura"},
            {"DataPagamento", "DataFatura"},
            {"IdItemPagamentoEmpresa", "IdItemFaturaEmpresa"},
            {"ItemPagamento", "ItemFatura"},
            {"ValorPagoRecMantidoExt", "ValorMantidoExterior"},
            {"ValorPago", "ValorFaturado"},
        };
        // clang-format on
        for (const auto &[de, para] : trocas)
            t.replace(de, para);
        // Every occurrence of each name is replaced, including inside the root's line.
        return t;
    }

    // Resolves the side's placeholders (such as {P}, {S}, {L}, {V}) in expected messages and name
    // prefixes through doLado.
    QString texto(const char *t) const { return doLado(QString::fromUtf8(t), lado()); }

    QStringList zipsNaPasta() const
    {
        // Lists only the ZIP names in the side's batch folder; tests compare this list to prove a
        // run wrote no ZIP.
        return QDir(pastaArquivosLote(lado().venda)).entryList({QStringLiteral("*.zip")});
    }

    // Files by "record/payment" in the order they were generated; only numeroOperacaoEmpresa
    // clears it between cases.
    QHash<QString, QList<QByteArray>> xmls;

private:
    // Next clock reading; only the lambda in SetUp reads and advances it.
    QDateTime m_relogio = Inicio;
};

// P1 of X1: rows of operation 1 (50,00; 1.234,56 with 100,50 kept abroad) and of operation 2
// (200,00), inserted out of their key order.
const char *const LinhasP1[] = {
    "INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, {valor}) "
    "VALUES ('X1', 'P1', 2, 1, 200)",
    "INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, {valor}, {exterior}) "
    "VALUES ('X1', 'P1', 1, 2, 1234.56, 100.5)",
};

// Golden tree for P1. It has three items while LinhasP1 inserts two, so the item of 50, the
// document number and the date come from what SetUp created. Items follow operation and then row,
// not insertion order, and amounts drop trailing zeros (50, 100.5).
const char *const DouradoRegistro = R"(InclusaoPagamento inclusao_pagamento.xsd
  NumeroRASEmpresa=X1
  IdPagamentoEmpresa=P1
  NumeroPagamento=NF-1
  DataPagamento=2026-03-01
  ItemPagamento
    IdItemPagamentoEmpresa=1
    NumeroOperacaoEmpresa=1
    ValorPago=50
  ItemPagamento
    IdItemPagamentoEmpresa=2
    NumeroOperacaoEmpresa=1
    ValorPago=1234.56
    ValorPagoRecMantidoExt=100.5
  ItemPagamento
    IdItemPagamentoEmpresa=1
    NumeroOperacaoEmpresa=2
    ValorPago=200)";

// Registration, then rectification of the same data: the rectification is the registration's
// tree under its own root. Each run stamps its own columns and batch column; only the
// registration keeps a history row; the payment's marks stay as they were.
TEST_P(ArquivoPagamento, registroERetificacaoDourados)
{
    // Adds the two rows of P1 beyond what SetUp created.
    for (const char *sql : LinhasP1)
        aqui(QLatin1String(sql));
    // Sets the marks before the run so the checks below show that registration and rectification
    // leave them untouched.
    aqui(QStringLiteral("UPDATE {pag} SET RETIFICACAO = -1, NR_{P} = '2401'"));

    const ResultadoExecucao r = gera(Movimento::Registro, {linha("P1")});
    ASSERT_TRUE(r.concluida);
    EXPECT_TRUE(r.recusas.isEmpty()) << r.recusas.join('\n').toStdString();
    // Kept so the rectification's tree can be derived from it by swapping the root alone.
    const QString registro = ultimaArvore();
    EXPECT_EQ(registro, doLadoArvore(QString::fromUtf8(DouradoRegistro)));
    ASSERT_EQ(r.lotes.size(), 1);
    const LoteGerado &lote = r.lotes.first();
    // Upload kind of the batch: 7 on the sale side and 5 on the acquisition side.
    EXPECT_EQ(definicaoArquivo(lote.tipo).nTipoAcao, lado().venda ? 7 : 5);
    EXPECT_EQ(lote.cnpjCpf, QStringLiteral("12345678000199"));
    // The batch name starts with the side's prefix and the party's name without blanks.
    EXPECT_TRUE(lote.zip.startsWith(texto("{P}CLIENTEBR"))) << lote.zip.toStdString();
    ASSERT_EQ(lote.arquivos.size(), 1);
    EXPECT_TRUE(lote.arquivos.first().startsWith(texto("{P}P1X1")))
        << lote.arquivos.first().toStdString();

    // One row of eight values, read by index below: batch id, file, stamp, rectification and
    // cancellation batch ids, the two marks, and CANCELADO.
    const QVariantList p = consulta(
        QStringLiteral("SELECT ID_LOTE, ARQ_XML, DH_XML, ID_LOTE_RETIF, ID_LOTE_CANC, "
                       "RETIFICACAO, NR_{P}, CANCELADO FROM {pag} WHERE {chavePag} = 'P1'"));
    ASSERT_EQ(p.size(), 8);
    EXPECT_EQ(p.at(0).toInt(), lote.idLote);
    EXPECT_EQ(p.at(1).toString(), lote.arquivos.first());
    EXPECT_TRUE(p.at(2).toDateTime().isValid());
    EXPECT_TRUE(p.at(3).isNull());
    EXPECT_TRUE(p.at(4).isNull());
    EXPECT_EQ(p.at(5).toInt(), -1);
    EXPECT_EQ(p.at(6).toString().trimmed(), QStringLiteral("2401"));
    EXPECT_TRUE(p.at(7).isNull());
    // The history row carries the same stamp as the payment's DH_XML.
    EXPECT_EQ(consulta(QStringLiteral("SELECT {chave}, {chavePag}, DH_XML FROM {pag}_REGISTRO")),
              (QVariantList{"X1", "P1", p.at(2)}));
    // The batch table keeps the ZIP's name in the registration column for this batch id.
    EXPECT_EQ(
        consulta(
            QStringLiteral("SELECT LOTE_{P} FROM {S}_LOTE WHERE ID_LOTE = %1").arg(lote.idLote)),
        QVariantList{lote.zip});

    // Same data, second run; the clock has moved on, so its stamp is later than the
    // registration's.
    const ResultadoExecucao retif = gera(Movimento::Retificacao, {linha("P1")});
    ASSERT_TRUE(retif.concluida);
    ASSERT_EQ(retif.lotes.size(), 1);
    const LoteGerado &loteRetif = retif.lotes.first();
    // Equal to the registration's tree with only the root line replaced, as rendered for the side.
    EXPECT_EQ(
        ultimaArvore(),
        QString(registro).replace(doLadoArvore("InclusaoPagamento inclusao_pagamento.xsd"),
                                  doLadoArvore("RetificarPagamento retificar_pagamento.xsd")));
    // Rectification names add "R" before the party in the ZIP and "RET" before the payment in the
    // file.
    EXPECT_TRUE(loteRetif.zip.startsWith(texto("{P}RCLIENTEBR"))) << loteRetif.zip.toStdString();
    EXPECT_TRUE(loteRetif.arquivos.first().startsWith(texto("{P}RETP1X1")));
    EXPECT_EQ(definicaoArquivo(loteRetif.tipo).tipoLote,
              lado().venda ? TipoLote::RetifRF : TipoLote::RetifRP);
    // Seven values: the rectification's own columns, then the registration's, to show that the
    // first run's batch and stamp survive.
    const QVariantList pr =
        consulta(QStringLiteral("SELECT ID_LOTE_RETIF, ARQ_XML_RETIF, DH_XML_RETIFICACAO, ID_LOTE, "
                                "DH_XML, RETIFICACAO, DATA_RETIFICACAO FROM {pag}"));
    ASSERT_EQ(pr.size(), 7);
    EXPECT_EQ(pr.at(0).toInt(), loteRetif.idLote);
    EXPECT_EQ(pr.at(1).toString(), loteRetif.arquivos.first());
    // Holds only because each clock reading is one second after the last.
    EXPECT_GT(pr.at(2).toDateTime(), p.at(2).toDateTime());
    EXPECT_EQ(pr.at(3).toInt(), lote.idLote);
    EXPECT_EQ(pr.at(4), p.at(2));
    EXPECT_EQ(pr.at(5).toInt(), -1);
    EXPECT_TRUE(pr.at(6).isNull());
    // Still one history row, with the registration's stamp: the rectification adds none.
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*), MAX(DH_XML) FROM {pag}_REGISTRO")),
              (QVariantList{1, p.at(2)}));
    // The rectification's ZIP name goes to its own column of the batch row.
    EXPECT_EQ(consulta(QStringLiteral("SELECT LOTE_{P}_RETIF FROM {S}_LOTE WHERE ID_LOTE = %1")
                           .arg(loteRetif.idLote)),
              QVariantList{loteRetif.zip});
}

// The cancellation carries the payment's company code alone, also for a payment without rows
// and without a date; its batch is named "RPCAN" ("RFCAN") with nine characters of the party;
// the two cancellations of one party share it. No history row; CANCELADO stays pending.
TEST_P(ArquivoPagamento, cancelamento)
{
    // Removes every row, so P1 has no rows; the cancellation must still produce a file for it.
    aqui(QStringLiteral("DELETE FROM {dados}"));
    // A null payment date as well, since the cancellation carries no date.
    aqui(QStringLiteral("UPDATE {pag} SET CANCELADO = -1, {dataPag} = NULL"));
    // P2's ID_EXTERNO has blanks around it; the tree below expects it trimmed to EXT-P2.
    aqui(QStringLiteral("INSERT INTO {pag} ({chave}, {chavePag}, ID_EXTERNO, CANCELADO) "
                        "VALUES ('X1', 'P2', ' EXT-P2 ', -1)"));
    // Both payments get the same party and name, so they fall into one batch named after this
    // name.
    const QString casa = QStringLiteral("CASA DAS MAQUINAS LTDA");
    const ResultadoExecucao r =
        gera(Movimento::Cancelamento, {linha("P1", "X1", 1, casa), linha("P2", "X1", 1, casa)});
    ASSERT_TRUE(r.concluida);
    EXPECT_TRUE(r.recusas.isEmpty()) << r.recusas.join('\n').toStdString();
    EXPECT_EQ(ultimaArvore(),
              doLadoArvore(QStringLiteral("CancelarPagamento cancelar_pagamento.xsd\n"
                                          "  IdPagamentoEmpresa=P1")));
    EXPECT_EQ(ultimaArvore(QStringLiteral("X1/P2")),
              doLadoArvore(QStringLiteral("CancelarPagamento cancelar_pagamento.xsd\n"
                                          "  IdPagamentoEmpresa=EXT-P2")));
    ASSERT_EQ(r.lotes.size(), 1);
    const LoteGerado &lote = r.lotes.first();
    // Nine characters of the blank-free name, then the stamp.
    EXPECT_TRUE(lote.zip.startsWith(texto("{P}CANCASADASMA12"))) << lote.zip.toStdString();
    // The full name is 32 characters: a fixed prefix, nine characters of the name, the stamp and
    // the rest.
    EXPECT_EQ(lote.zip.size(), 5 + 9 + 14 + 4);
    EXPECT_EQ(definicaoArquivo(lote.tipo).nTipoAcao, lado().venda ? 7 : 5);
    EXPECT_EQ(definicaoArquivo(lote.tipo).tipoLote,
              lado().venda ? TipoLote::CancRF : TipoLote::CancRP);
    // One file per payment, in list order: P1 then P2.
    ASSERT_EQ(lote.arquivos.size(), 2);
    EXPECT_TRUE(lote.arquivos.at(0).startsWith(texto("{P}CANP1X1")));
    EXPECT_TRUE(lote.arquivos.at(1).startsWith(texto("{P}CANP2X1")));

    // Six columns per payment, ordered by payment key, so P1 fills offsets 0 to 5 and P2 offsets 6
    // to 11.
    const QVariantList p =
        consulta(QStringLiteral("SELECT {chavePag}, ID_LOTE_CANC, ARQ_XML_CANC, CANCELADO, "
                                "DATA_CANCELAMENTO, ID_LOTE FROM {pag} ORDER BY {chavePag}"));
    ASSERT_EQ(p.size(), 12);
    // Both payments share the batch id; each holds its own file name, keeps CANCELADO at -1, has
    // no cancellation date and no registration batch.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(p.at(6 * i).toString(), QStringLiteral("P%1").arg(i + 1));
        EXPECT_EQ(p.at(6 * i + 1).toInt(), lote.idLote);
        EXPECT_EQ(p.at(6 * i + 2).toString(), lote.arquivos.at(i));
        EXPECT_EQ(p.at(6 * i + 3).toInt(), -1);
        EXPECT_TRUE(p.at(6 * i + 4).isNull());
        EXPECT_TRUE(p.at(6 * i + 5).isNull());
    }
    // Counts payments lacking the cancellation stamp or holding a registration stamp; zero means
    // each was stamped only for cancellation.
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {pag} WHERE DH_XML_CANCELAMENTO IS "
                                      "NULL OR DH_XML IS NOT NULL")),
              QVariantList{0});
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {pag}_REGISTRO")), QVariantList{0});
    EXPECT_EQ(consulta(QStringLiteral("SELECT LOTE_{P}_CANC FROM {S}_LOTE")),
              QVariantList{lote.zip});
}

// NumeroOperacaoEmpresa, the first rule that applies, and the record's number beside it.
struct CasoNumero
{
    // Label shown through SCOPED_TRACE when a case fails.
    const char *nome;
    const char *registro; // UPDATE of the record
    const char *operacao; // UPDATE of operation 1
    const char *linha;    // UPDATE of P1's row
    // Expected text after "Empresa=". It is the record key X1 unless ENV_REFCLI is -1, in which
    // case it is the record's REFERENCIA.
    const char *numeroRegistro;
    // Expected NumeroOperacaoEmpresa. For example, with ENV_REFCLI -1 and an empty row number, the
    // reference CLIENTE-2026-000123 gives its last ten characters, 026-000123. The five-character
    // AB-12 is taken whole.
    const char *numeroOperacao;
};

// clang-format off
const CasoNumero CasosNumero[] = {
    {"aditivoComIdExterno",  "ID_EXTERNO = 'EXT9'",                 "ADITIVO = 1",  "NUMOPEMPRESA = 'N7'", "X1", "1"},
    {"aditivoPendente",      "ID_EXTERNO = 'EXT9', ENV_REFCLI = -1", "ADITIVO = -1", "NUMOPEMPRESA = 'N7'", "CLIENTE-2026-000123", "1"},
    {"idExternoDoRegistro",  "ID_EXTERNO = ' EXT9 '",               "ADITIVO = 0",  "NUMOPEMPRESA = 'N7'", "X1", "EXT9"},
    {"numeroDaLinha",        "ENV_REFCLI = -1",                     "ADITIVO = 0",  "NUMOPEMPRESA = ' N7 '", "CLIENTE-2026-000123", "N7"},
    {"finalDaReferencia",    "ENV_REFCLI = -1",                     "ADITIVO = NULL", "NUMOPEMPRESA = ''", "CLIENTE-2026-000123", "026-000123"},
    {"referenciaCurta",      "ENV_REFCLI = -1, REFERENCIA = 'AB-12'", "ADITIVO = NULL", "NUMOPEMPRESA = NULL", "AB-12", "AB-12"},
    {"numeroDaOperacao",     "ENV_REFCLI = 0",                      "ADITIVO = NULL", "NUMOPEMPRESA = NULL", "X1", "1"},
    {"operacaoAusente",      "ENV_REFCLI = 0",                      "ADITIVO = 1",  "ID_OPERACAO = 7",     "X1", "7"},
};
// clang-format on

TEST_P(ArquivoPagamento, numeroOperacaoEmpresa)
{
    // Cases run in one test. The table's order reads as the precedence of the rules: ADITIVO 1
    // gives the operation's own id even when there is an external id and a row number, and a row's
    // operation 7 gives 7.
    for (const CasoNumero &c : CasosNumero) {
        SCOPED_TRACE(c.nome);
        // Cleared so ultimaArvore sees only this case's files.
        xmls.clear();
        // Record, operation and rows are reset to one baseline before each case's fragments, so no
        // setting leaks from the case before.
        aqui(QStringLiteral("UPDATE {reg} SET ID_EXTERNO = NULL, ENV_REFCLI = 0, "
                            "REFERENCIA = 'CLIENTE-2026-000123'"));
        aqui(QStringLiteral("UPDATE {op} SET ADITIVO = NULL"));
        aqui(QStringLiteral("UPDATE {dados} SET ID_OPERACAO = 1, NUMOPEMPRESA = NULL"));
        aqui(QStringLiteral("UPDATE {reg} SET ") + QLatin1String(c.registro));
        aqui(QStringLiteral("UPDATE {op} SET ") + QLatin1String(c.operacao) +
             QStringLiteral(" WHERE ID_OPERACAO = 1"));
        aqui(QStringLiteral("UPDATE {dados} SET ") + QLatin1String(c.linha));
        // Registration and rectification must give the same numbers for every case.
        for (const Movimento m : {Movimento::Registro, Movimento::Retificacao}) {
            const ResultadoExecucao r = gera(m, {linha("P1")});
            ASSERT_EQ(r.lotes.size(), 1) << r.recusas.join('\n').toStdString();
            const QString t = ultimaArvore();
            // The match on "Empresa=" is loose but only the record-number line can carry these
            // values, since the payment line holds P1.
            EXPECT_TRUE(t.contains(QStringLiteral("Empresa=%1\n").arg(c.numeroRegistro)))
                << t.toStdString();
            EXPECT_TRUE(
                t.contains(QStringLiteral("NumeroOperacaoEmpresa=%1\n").arg(c.numeroOperacao)))
                << t.toStdString();
        }
    }
}

// The payment's own code: its ID_EXTERNO trimmed when not blank, else its key, in every file.
TEST_P(ArquivoPagamento, codigoDoPagamento)
{
    // ID_EXTERNO values and the code expected for each: trimmed when it has text, the key P1 when
    // blank or null.
    const std::array<std::pair<const char *, const char *>, 3> casos{{
        {"' P-77 '", "P-77"},
        {"'   '", "P1"},
        {"NULL", "P1"},
    }};
    for (const auto &[externo, esperado] : casos) {
        // Applied to every payment before all three movements run with it.
        aqui(QStringLiteral("UPDATE {pag} SET ID_EXTERNO = ") + QLatin1String(externo));
        for (const Movimento m : Movimentos) {
            SCOPED_TRACE(std::string(externo) + nomeMovimento(m));
            ASSERT_EQ(gera(m, {linha("P1")}).lotes.size(), 1);
            // Checks only the code line, as rendered for the side.
            EXPECT_TRUE(ultimaArvore().contains(
                doLadoArvore(QStringLiteral("  IdPagamentoEmpresa=%1").arg(esperado))))
                << ultimaArvore().toStdString();
        }
    }
}

// An amount that is null is left out of the item; on registration a row without its amount
// paid (invoiced) skips the payment with the refusal's message, the rectification writes it.
TEST_P(ArquivoPagamento, valoresNulos)
{
    // Nulls the amount paid but sets the abroad amount to zero, so the rectification's item shows
    // that a zero is written while a null is left out.
    aqui(QStringLiteral("UPDATE {dados} SET {valor} = NULL, {exterior} = 0"));
    const ResultadoExecucao registro = gera(Movimento::Registro, {linha("P1")});
    ASSERT_TRUE(registro.concluida);
    // Registration produces no batch and counts the payment once among the refused.
    EXPECT_TRUE(registro.lotes.isEmpty());
    EXPECT_EQ(registro.recusados, 1);
    // The message names the payment, the record, the operation and the row whose amount is
    // missing.
    EXPECT_EQ(registro.recusas,
              QStringList{texto("{P} P1 - {S} X1 - Operação 1, item 1: {V} não informado!")});
    // The refused payment gets no stamp and no history row.
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {pag} WHERE DH_XML IS NOT NULL")),
              QVariantList{0});
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {pag}_REGISTRO")), QVariantList{0});

    // The rectification writes the item without ValorPago; the last item of the tree is row 1 of
    // operation 1, carrying only the zero kept abroad.
    const ResultadoExecucao retif = gera(Movimento::Retificacao, {linha("P1")});
    ASSERT_EQ(retif.lotes.size(), 1);
    EXPECT_TRUE(
        ultimaArvore().endsWith(doLadoArvore(QStringLiteral("  ItemPagamento\n"
                                                            "    IdItemPagamentoEmpresa=1\n"
                                                            "    NumeroOperacaoEmpresa=1\n"
                                                            "    ValorPagoRecMantidoExt=0"))))
        << ultimaArvore().toStdString();
}

// A second registration run of a payment moves its history row to the new moment instead of
// adding one; an older database's second row of it is left alone.
TEST_P(ArquivoPagamento, segundoRegistroAtualizaHistorico)
{
    // P2, with its own row, so the first run registers two payments.
    aqui(QStringLiteral("INSERT INTO {pag} ({chave}, {chavePag}, DOCUMENTO, {dataPag}) "
                        "VALUES ('X1', 'P2', 'NF-2', '2026-03-02')"));
    aqui(QStringLiteral("INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, {valor}) "
                        "VALUES ('X1', 'P2', 2, 1, 10)"));
    // First registration of both; each gets a history row.
    ASSERT_EQ(gera(Movimento::Registro, {linha("P1"), linha("P2")}).lotes.size(), 1);
    // Second registration of P1 alone.
    const ResultadoExecucao segunda = gera(Movimento::Registro, {linha("P1")});
    ASSERT_EQ(segunda.lotes.size(), 1);
    const QVariantList p = consulta(QStringLiteral("SELECT DH_XML, ID_LOTE, ARQ_XML FROM {pag} "
                                                   "ORDER BY {chavePag}"));
    // Three values per payment ordered by key: P1 at offsets 0 to 2, P2 at 3 to 5.
    ASSERT_EQ(p.size(), 6);
    EXPECT_EQ(p.at(1).toInt(), segunda.lotes.first().idLote);
    EXPECT_EQ(p.at(2).toString(), segunda.lotes.first().arquivos.first());
    // P1's single history row now carries the second run's stamp; P2's keeps the first run's.
    EXPECT_EQ(consulta(QStringLiteral("SELECT {chavePag}, DH_XML FROM {pag}_REGISTRO "
                                      "ORDER BY {chavePag}")),
              (QVariantList{"P1", p.at(0), "P2", p.at(3)}));
    // The stamps differ because the clock advanced between the runs.
    EXPECT_NE(p.at(0), p.at(3));
    // One batch row per run.
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {S}_LOTE")), QVariantList{2});

    // An older second history row for P2, as an older database may hold.
    aqui(QStringLiteral("INSERT INTO {pag}_REGISTRO ({chave}, {chavePag}, DH_XML) "
                        "VALUES ('X1', 'P2', '2020-01-01 00:00:00')"));
    ASSERT_EQ(gera(Movimento::Registro, {linha("P2")}).lotes.size(), 1);
    const QVariant p2 =
        consulta(QStringLiteral("SELECT DH_XML FROM {pag} WHERE {chavePag} = 'P2'")).value(0);
    // Still two rows for P2, and the newest stamp equals P2's DH_XML: one row was moved and the
    // older one kept.
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*), MAX(DH_XML) FROM {pag}_REGISTRO "
                                      "WHERE {chavePag} = 'P2'")),
              (QVariantList{2, p2}));
}

// A payment without rows between two of the same party: the message, and the two others in
// one batch, on registration and rectification alike. The number left empty while the payment
// is not registered.
TEST_P(ArquivoPagamento, semLinhasEntreDoisDaParte)
{
    // P2 has no rows, unlike P3, and sits between P1 and P3 of the same party in the list.
    aqui(QStringLiteral("INSERT INTO {pag} ({chave}, {chavePag}, DOCUMENTO, {dataPag}) "
                        "VALUES ('X1', 'P2', 'NF-2', '2026-03-02')"));
    aqui(QStringLiteral("INSERT INTO {pag} ({chave}, {chavePag}, DOCUMENTO, {dataPag}) "
                        "VALUES ('X1', 'P3', 'NF-3', '2026-03-03')"));
    aqui(QStringLiteral("INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, {valor}) "
                        "VALUES ('X1', 'P3', 2, 1, 10)"));
    for (const Movimento m : {Movimento::Registro, Movimento::Retificacao}) {
        SCOPED_TRACE(nomeMovimento(m));
        const ResultadoExecucao r = gera(m, {linha("P1"), linha("P2"), linha("P3")});
        ASSERT_TRUE(r.concluida);
        // The single message is about P2; the other two payments still go into one batch.
        EXPECT_EQ(r.recusas,
                  QStringList{texto("ATENÇÃO!\r{P}  - {S} X1\rnão contém nenhum {L} cadastrado!")});
        ASSERT_EQ(r.lotes.size(), 1);
        // Two files, P1 and P3, with P2 counted once as refused.
        EXPECT_EQ(r.lotes.first().arquivos.size(), 2);
        EXPECT_EQ(r.recusados, 1);
    }
    // History rows only for P1 and P3, since the rectification adds none. In the cancellation
    // check below, value(0) yields an empty batch if none was made, so a missing batch fails on
    // the count rather than crashing.
    EXPECT_EQ(consulta(QStringLiteral("SELECT {chavePag} FROM {pag}_REGISTRO ORDER BY 1")),
              (QVariantList{"P1", "P3"}));
    // The cancellation reads no rows.
    EXPECT_EQ(gera(Movimento::Cancelamento, {linha("P1"), linha("P2"), linha("P3")})
                  .lotes.value(0)
                  .arquivos.size(),
              3);
}

// Two client companies with one name, in the list's order (name, party key, record): a batch
// each, each handed over with its own CNPJ/CPF.
TEST_P(ArquivoPagamento, duasPartesComUmNome)
{
    // A second party with the same NAME but another CNPJ/CPF.
    aqui(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) "
                        "VALUES (3, 1, '98765432000110', 'CLIENTE BR')"));
    // Record X2 belongs to party 3, with an operation and a payment Q1 of its own below.
    aqui(QStringLiteral("INSERT INTO {reg} ({chave}, REFERENCIA, ENV_REFCLI, {parte}, {contra}, "
                        "ID_MOEDA) VALUES ('X2', 'R2', 0, 3, 2, '220')"));
    aqui(QStringLiteral("INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                        "DATA_INICIO, DATA_CONCLUSAO, VALOR) "
                        "VALUES ('X2', 1, '111111111', '249', 1, '2026-01-05', '2026-02-05', 9)"));
    aqui(QStringLiteral("INSERT INTO {pag} ({chave}, {chavePag}, DOCUMENTO, {dataPag}) "
                        "VALUES ('X2', 'Q1', 'NF-9', '2026-03-09')"));
    aqui(QStringLiteral("INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, {valor}) "
                        "VALUES ('X2', 'Q1', 1, 1, 9)"));
    // Every movement must keep the two parties apart.
    for (const Movimento m : Movimentos) {
        SCOPED_TRACE(nomeMovimento(m));
        // Party keys 1 and 3 are passed with the rows; the names match.
        const ResultadoExecucao r = gera(m, {linha("P1", "X1", 1), linha("Q1", "X2", 3)});
        // One batch per party, in list order, each carrying its own CNPJ/CPF.
        ASSERT_EQ(r.lotes.size(), 2);
        EXPECT_EQ(r.lotes.at(0).cnpjCpf, QStringLiteral("12345678000199"));
        EXPECT_EQ(r.lotes.at(0).arquivos.size(), 1);
        EXPECT_EQ(r.lotes.at(1).cnpjCpf, QStringLiteral("98765432000110"));
        EXPECT_EQ(r.lotes.at(1).arquivos.size(), 1);
        // Same name, yet the two ZIP names differ.
        EXPECT_NE(r.lotes.at(0).zip, r.lotes.at(1).zip);
    }
}

// A failure when the second payment is stamped (the engine refuses it) leaves nothing of the
// group: no stamps, no history row, no batch row, no ZIP.
TEST_P(ArquivoPagamento, falhaNoGrupoNaoDeixaNada)
{
    aqui(QStringLiteral("INSERT INTO {pag} ({chave}, {chavePag}, DOCUMENTO, {dataPag}) "
                        "VALUES ('X1', 'P2', 'NF-2', '2026-03-02')"));
    aqui(QStringLiteral("INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, {valor}) "
                        "VALUES ('X1', 'P2', 2, 1, 10)"));
    // Firebird exception raised by the trigger below.
    aqui(QStringLiteral("CREATE EXCEPTION FALHA_TESTE 'falhou'"));
    // Makes any update of P2 fail, so the run breaks while stamping the second payment after the
    // first was stamped.
    aqui(QStringLiteral("CREATE TRIGGER FALHA_TESTE_P2 FOR {pag} BEFORE UPDATE AS BEGIN "
                        "IF (NEW.{chavePag} = 'P2') THEN EXCEPTION FALHA_TESTE; END"));
    for (const Movimento m : Movimentos) {
        SCOPED_TRACE(nomeMovimento(m));
        const ResultadoExecucao r = gera(m, {linha("P1"), linha("P2")});
        // The run is reported as not completed with a failure message, and no batch.
        EXPECT_FALSE(r.concluida);
        EXPECT_FALSE(r.falha.isEmpty());
        EXPECT_TRUE(r.lotes.isEmpty());
        // None of the stamp columns of any movement is set, so P1's stamp was undone too.
        EXPECT_EQ(consulta(QStringLiteral(
                      "SELECT COUNT(*) FROM {pag} WHERE DH_XML IS NOT NULL OR ID_LOTE IS NOT NULL "
                      "OR DH_XML_RETIFICACAO IS NOT NULL OR DH_XML_CANCELAMENTO IS NOT NULL")),
                  QVariantList{0});
        EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {pag}_REGISTRO")), QVariantList{0});
        EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {S}_LOTE")), QVariantList{0});
        // No ZIP left in the folder for the failed group.
        EXPECT_TRUE(zipsNaPasta().isEmpty()) << zipsNaPasta().join(' ').toStdString();
    }
}

// Two workstations ran from lists read before either began: the payment the first put in its
// batch is skipped by the second with a message naming it and that batch, and the other one goes
// on; each movement by its own batch column.
TEST_P(ArquivoPagamento, listaLidaAntesDaOutraExecucaoPulaOPagamentoJaEmLote)
{
    // Both payments get the same marks, so P1 and P2 differ only in what the first run stamps.
    aqui(QStringLiteral("UPDATE {pag} SET CANCELADO = -1, RETIFICACAO = -1"));
    aqui(QStringLiteral("INSERT INTO {pag} ({chave}, {chavePag}, DOCUMENTO, {dataPag}, CANCELADO, "
                        "RETIFICACAO) VALUES ('X1', 'P2', 'NF-2', '2026-03-02', -1, -1)"));
    aqui(QStringLiteral("INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, {valor}) "
                        "VALUES ('X1', 'P2', 2, 1, 10)"));
    for (const Movimento m : Movimentos) {
        SCOPED_TRACE(nomeMovimento(m));
        // The batch column this movement stamps; lotesLidos below refers to it by name.
        const QString coluna = colunasLote(lado().estadoPagamento, m).idLote;
        // Builds a row recording that its batch column was read as a null integer, that is, a list
        // read before any run.
        const auto lida = [&](const char *pagamento) {
            LinhaExecucao l = linha(QLatin1String(pagamento));
            // A QVariant built from the Int meta type is null but typed.
            l.lotesLidos.insert(coluna, QVariant(QMetaType(QMetaType::Int)));
            return l;
        };
        // First workstation: takes P1.
        const ResultadoExecucao primeira = gera(m, {lida("P1")});
        ASSERT_EQ(primeira.lotes.size(), 1);
        // Second workstation with a list read before the first ran: P1 is skipped, and P2 goes on.
        const ResultadoExecucao segunda = gera(m, {lida("P1"), lida("P2")});
        EXPECT_TRUE(segunda.concluida);
        // The message names the skipped payment and the first run's ZIP.
        EXPECT_EQ(segunda.recusas,
                  QStringList{texto("{P} P1 - {S} X1: gerado por outro usuário no lote ") +
                              primeira.lotes.first().zip});
        ASSERT_EQ(segunda.lotes.size(), 1);
        // Only P2 is in the second batch.
        EXPECT_EQ(segunda.lotes.first().arquivos.size(), 1);
        // P1 keeps the first batch's id and P2 gets the second's, in this movement's column.
        EXPECT_EQ(consulta(QStringLiteral("SELECT %1 FROM {pag} ORDER BY {chavePag}").arg(coluna)),
                  (QVariantList{primeira.lotes.first().idLote, segunda.lotes.first().idLote}));
    }
}

// A payment without its date is skipped with the date's message (the cancellation carries no
// date); one whose record is gone, by every run, with "RP P1 - RAS X1 não encontrado!" rather
// than a file without the record's number and the party's CNPJ/CPF.
TEST_P(ArquivoPagamento, semDataESemRegistro)
{
    // Null payment date for every movement.
    aqui(QStringLiteral("UPDATE {pag} SET {dataPag} = NULL"));
    for (const Movimento m : Movimentos) {
        SCOPED_TRACE(nomeMovimento(m));
        const ResultadoExecucao r = gera(m, {linha("P1")});
        // The cancellation ignores the date and still makes its batch.
        if (m == Movimento::Cancelamento) {
            EXPECT_EQ(r.lotes.size(), 1);
            EXPECT_TRUE(r.recusas.isEmpty());
            continue;
        }
        EXPECT_TRUE(r.lotes.isEmpty());
        // Registration and rectification produce no batch and the date's message.
        EXPECT_EQ(r.recusas, QStringList{texto("{P} P1 - {S} X1: Data de {L} não informada!")});
    }

    // Older databases hold payments whose record is gone.
    aqui(QStringLiteral("UPDATE {pag} SET {dataPag} = '2026-03-01'"));
    // Reads the names of the foreign keys on the payment table from Firebird's system tables; each
    // is dropped so the record can be deleted with its payment left behind.
    const QVariantList fk = consulta(QStringLiteral(
        "SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
        "WHERE RDB$RELATION_NAME = '{pag}' AND RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"));
    for (const QVariant &nome : fk)
        aqui(QStringLiteral("ALTER TABLE {pag} DROP CONSTRAINT ") + nome.toString());
    aqui(QStringLiteral("DELETE FROM {reg} WHERE {chave} = 'X1'"));
    // The orphan payment is still there.
    ASSERT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {pag}")), QVariantList{1});
    // Folder contents before the runs, compared at the end to prove that no ZIP was written.
    const QStringList antes = zipsNaPasta();
    for (const Movimento m : Movimentos) {
        SCOPED_TRACE(nomeMovimento(m));
        const ResultadoExecucao r = gera(m, {linha("P1")});
        ASSERT_TRUE(r.concluida);
        EXPECT_TRUE(r.lotes.isEmpty());
        // Every movement reports the record as not found, with no batch.
        EXPECT_EQ(r.recusas, QStringList{texto("{P} P1 - {S} X1 não encontrado!")});
    }
    EXPECT_EQ(zipsNaPasta(), antes);
}

// geraArquivosPagamento is the generator's run: the movement's stamps; and "&Enviar Lote" of
// the end-of-run box hands each batch over with its kind (upload 5 or 7, the batch variant of a
// cancellation or rectification) and its party's CNPJ/CPF, the form setting nothing.
TEST_P(ArquivoPagamento, execucaoEntregaComOTipo)
{
    // Marks set so one payment goes through all three movements in turn.
    aqui(QStringLiteral("UPDATE {pag} SET CANCELADO = -1, RETIFICACAO = -1"));
    // clang-format off
    const QList<std::pair<Movimento, TipoLote>> casos{
        {Movimento::Registro,     TipoLote::Nenhum},
        {Movimento::Retificacao,  lado().venda ? TipoLote::RetifRF : TipoLote::RetifRP},
        {Movimento::Cancelamento, lado().venda ? TipoLote::CancRF : TipoLote::CancRP},
    };
    // clang-format on
    for (const auto &[m, tipoLote] : casos) {
        // Each movement runs on P1, after the ones before it.
        SCOPED_TRACE(nomeMovimento(m));
        const ResultadoExecucao r = gera(m, {linha("P1")});
        ASSERT_EQ(r.lotes.size(), 1);
        // The movement's own batch and file columns hold this run's batch id and file.
        const ColunasLote &c = colunasLote(lado().estadoPagamento, m);
        EXPECT_EQ(consulta(QStringLiteral("SELECT %1, %2 FROM {pag}").arg(c.idLote, c.arquivo)),
                  (QVariantList{r.lotes.first().idLote, r.lotes.first().arquivos.first()}));

        roteiro.respostas = {2}; // "&Enviar Lote"
        // Collects upload kind, batch variant, CNPJ/CPF and ZIP name for each batch
        // concluiExecucao hands to the callback.
        QList<std::tuple<int, TipoLote, QString, QString>> entregues;
        // With the scripted answer, the end-of-run box must return EnviarLote and deliver through
        // the callback.
        EXPECT_EQ(concluiExecucao(r,
                                  [&](const LoteGerado &l) {
                                      const DefinicaoArquivo &d = definicaoArquivo(l.tipo);
                                      entregues.append({d.nTipoAcao, d.tipoLote, l.cnpjCpf, l.zip});
                                  }),
                  EscolhaConclusao::EnviarLote);
        // Exactly one delivery per run. Registration has no batch variant (Nenhum), while
        // rectification and cancellation take the side's own variant.
        EXPECT_EQ(entregues,
                  (QList<std::tuple<int, TipoLote, QString, QString>>{
                      {lado().venda ? 7 : 5, tipoLote, "12345678000199", r.lotes.first().zip}}));
    }
    // One history row after all three runs: only the registration writes one.
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {pag}_REGISTRO")), QVariantList{1});
}

// Four cases: each side run through its own path and through the generator alone.
INSTANTIATE_TEST_SUITE_P(Lados,
                         ArquivoPagamento,
                         testing::Values(CasoPagamento{&ladoRAS(), true},
                                         CasoPagamento{&ladoRVS(), true},
                                         CasoPagamento{&ladoRAS(), false},
                                         CasoPagamento{&ladoRVS(), false}),
                         [](const auto &i) {
                             // Test names are the side's name, with "_Gerador" added for the
                             // generator-alone cases.
                             return std::string(nomeLado(i.param.lado)) +
                                    (i.param.execucao ? "" : "_Gerador");
                         });

} // namespace
