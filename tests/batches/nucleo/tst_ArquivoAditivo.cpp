#include "batches/nucleo/ArquivoAditivo.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "tests/batches/apoio/ValidadorLote.h"
#include "tests/batches/nucleo/ApoioArquivo.h"
#include "tests/testsupport/Impressao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

const QDateTime Inicio(QDate(2026, 12, 12), QTime(9, 30, 0, 0));

class ArquivoAditivo : public TesteArquivo, public testing::WithParamInterface<const LadoLote *>
{
protected:
    const LadoLote &lado() const { return *GetParam(); }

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
        // A third operation; the three came by amendments, the rectification of each pending.
        aqui(
            QStringLiteral("INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, "
                           "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES "
                           "('X1', 3, '333333333', '249', 4, '2026-01-07', '2026-02-07', 300.25)"));
        aqui(QStringLiteral("UPDATE {op} SET ADITIVO = -1, RETIF_ADITIVO = -1"));
        // The record's own operation number is not the amendment's.
        aqui(QStringLiteral("UPDATE {reg} SET ID_EXTERNO = 'EXT9'"));
    }

    void aqui(const QString &sql) { executaNoLado(sql, lado()); }

    static LinhaExecucao linha(int operacao, bool marcada = true, const QString &id = "X1")
    {
        LinhaExecucao l;
        l.chaveParte = 1;
        l.nomeParte = QStringLiteral("CLIENTE BR");
        l.marcada = marcada;
        l.chave = {id, operacao};
        return l;
    }

    static QString nomeTipo(Movimento m, const LadoLote &lado)
    {
        return (m == Movimento::Registro ? QStringLiteral("IncluirAditivo ")
                                         : QStringLiteral("RetificarAditivo ")) +
               QLatin1String(nomeLado(&lado));
    }

    // The run, each file's bytes kept by operation; every batch through the validator. falhaEm:
    // the operation after whose writes the run fails.
    ResultadoExecucao gera(Movimento m, const QList<LinhaExecucao> &linhas, int falhaEm = 0)
    {
        const GeradorRegistro real = m == Movimento::Registro
                                         ? geradorArquivoAditivo(lado())
                                         : geradorArquivoAditivoRetificacao(lado());
        const GeradorRegistro guarda = [&](QSqlDatabase db, const LinhaExecucao &l) {
            ResultadoRegistro r = real(db, l);
            if (l.chave.value(1).toInt() == falhaEm)
                throw ErroBanco(QStringLiteral("falhou"));
            if (r.arquivo)
                xmls[l.chave.value(1).toInt()] << escreveXml(r.arquivo->documento);
            return r;
        };
        const ResultadoExecucao r =
            geraLotes(banco(), tipoArquivoAditivo(lado(), m), linhas, guarda);
        for (const LoteGerado &lote : r.lotes)
            EXPECT_TRUE(zipLoteAceito(lote.pasta + lote.zip,
                                      {QStringLiteral("12345678000199"), nomeTipo(m, lado())}));
        return r;
    }

    QString ultimaArvore(int operacao) const
    {
        const QList<QByteArray> l = xmls.value(operacao);
        return l.isEmpty() ? QStringLiteral("(none)") : arvoreArquivo(l.last());
    }

    QVariantList consulta(const QString &sql) const { return consultaNoLado(sql, lado()); }
    QString marcas(const QString &tabela, const QString &coluna, const QString &codigo) const
    {
        return marcasNoLado(tabela, coluna, codigo, lado());
    }

    // The hand-written trees are the acquisition side's; the sale side names its record
    // NumeroRVSEmpresa, writes the RC number after the classification code and no employer's CNPJ.
    QString doLadoArvore(QString t) const
    {
        if (!lado().venda)
            return t.remove(QStringLiteral("{rc}\n"));
        t.replace(QStringLiteral("NumeroRASEmpresa"), QStringLiteral("NumeroRVSEmpresa"));
        t.replace(QStringLiteral("{rc}"), QStringLiteral("      NumeroRc=12/345678"));
        t.remove(QStringLiteral("    ExcluirGastoPessoal=true\n"));
        return t;
    }

    QHash<int, QList<QByteArray>> xmls;

private:
    QDateTime m_relogio = Inicio;
};

// Operation 1: a classification with an RC on the sale side, one whose exclusion went out, an RE
// and a DI; nothing in 3.
const char *const LinhasOperacao1[] = {
    "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('X1', 1, '3')",
    "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) "
    "VALUES ('X1', 1, '4', 1)",
    "INSERT INTO {re} ({chave}, ID_OPERACAO, NR_RE) VALUES ('X1', 1, '150000012345')",
    "INSERT INTO {di} ({chave}, ID_OPERACAO, NR_DI) VALUES ('X1', 1, '1576543210')",
};

const char *const DouradoAditivo1 = R"(IncluirAditivo incluir_aditivo.xsd
  NumeroRASEmpresa=X1
  Operacao
    NumeroOperacaoEmpresa=1
    CodigoNbs=111111111
    CodigoPaisDestino=249
    ModoPrestacao=1
    DataInicio=2026-01-05
    DataConclusao=2026-02-05
    Valor=100
    Enquadramento
      CodigoEnquadramento=3
{rc}
    Enquadramento
      CodigoEnquadramento=4
    VinculacaoNumRE=15/0000012345
    VinculacaoNumDI=15/7654321-0)";

const char *const DouradoAditivo3 = R"(IncluirAditivo incluir_aditivo.xsd
  NumeroRASEmpresa=X1
  Operacao
    NumeroOperacaoEmpresa=3
    CodigoNbs=333333333
    CodigoPaisDestino=249
    ModoPrestacao=4
    DataInicio=2026-01-07
    DataConclusao=2026-02-07
    Valor=300.25)";

// Two ticked operations with an unticked one between them: two files in one batch, each with
// its one Operacao under its own number, every row of it, and its own stamps; every row written
// ends sent; the unticked operation is left as it was.
TEST_P(ArquivoAditivo, umArquivoPorOperacao)
{
    for (const char *sql : LinhasOperacao1)
        aqui(QLatin1String(sql));
    if (lado().venda)
        aqui(QStringLiteral("UPDATE {enq} SET NR_RC = '12345678' WHERE ID_ENQUADRAMENTO = '3'"));

    const ResultadoExecucao r = gera(Movimento::Registro, {linha(1), linha(2, false), linha(3)});
    ASSERT_TRUE(r.concluida);
    EXPECT_TRUE(r.recusas.isEmpty()) << r.recusas.join('\n').toStdString();
    EXPECT_EQ(ultimaArvore(1), doLadoArvore(QString::fromUtf8(DouradoAditivo1)));
    EXPECT_EQ(ultimaArvore(3), doLadoArvore(QString::fromUtf8(DouradoAditivo3)));
    EXPECT_FALSE(xmls.contains(2));
    ASSERT_EQ(r.lotes.size(), 1);
    const LoteGerado &lote = r.lotes.first();
    ASSERT_EQ(lote.arquivos.size(), 2);

    const QVariantList ops =
        consulta(QStringLiteral("SELECT ID_OPERACAO, ID_LOTE_ADITIVO, ARQ_XML_ADITIVO, "
                                "DH_XML_ADITIVO, ID_LOTE_ADITIVO_RETIF, RETIF_ADITIVO FROM {op} "
                                "WHERE {chave} = 'X1' ORDER BY ID_OPERACAO"));
    ASSERT_EQ(ops.size(), 18);
    EXPECT_EQ(ops.at(1).toInt(), lote.idLote);
    EXPECT_EQ(ops.at(2).toString(), lote.arquivos.at(0));
    EXPECT_TRUE(ops.at(2).toString().startsWith(lado().sigla + QStringLiteral("ADTX1")));
    EXPECT_TRUE(ops.at(3).toDateTime().isValid());
    EXPECT_TRUE(ops.at(4).isNull());
    for (int i = 7; i <= 10; ++i)
        EXPECT_TRUE(ops.at(i).isNull()) << i;
    EXPECT_EQ(ops.at(13).toInt(), lote.idLote);
    EXPECT_EQ(ops.at(14).toString(), lote.arquivos.at(1));
    EXPECT_NE(ops.at(15).toDateTime(), ops.at(3).toDateTime());
    for (int i : {5, 11, 17})
        EXPECT_EQ(ops.at(i).toInt(), -1) << "RETIF_ADITIVO unchanged";
    EXPECT_EQ(consulta(QStringLiteral("SELECT LOTE_ADITIVO FROM {S}_LOTE WHERE ID_LOTE = %1")
                           .arg(lote.idLote)),
              QVariantList{lote.zip});

    // clang-format off
    const QList<std::array<QString, 4>> esperadas{
        {"{enq}", "ID_ENQUADRAMENTO", "3",            "/-1"},
        {"{enq}", "ID_ENQUADRAMENTO", "4",            "1/-1"},
        {"{re}",  "NR_RE",            "150000012345", "/-1"},
        {"{di}",  "NR_DI",            "1576543210",   "/-1"},
    };
    // clang-format on
    for (const auto &[tabela, coluna, codigo, marca] : esperadas)
        EXPECT_EQ(marcas(tabela, coluna, codigo), marca) << codigo.toStdString();
}

// What is not written: a record that is gone says nothing; an operation without its start date
// is skipped with the run's message; an operation ticked twice reaches the batch once.
TEST_P(ArquivoAditivo, recusas)
{
    aqui(QStringLiteral("UPDATE {op} SET DATA_INICIO = NULL WHERE ID_OPERACAO = 2"));
    for (const Movimento m : {Movimento::Registro, Movimento::Retificacao}) {
        xmls.clear();
        const ResultadoExecucao r = gera(
            m, {linha(1, true, QStringLiteral("NAO")), linha(2), linha(1), linha(3), linha(1)});
        ASSERT_TRUE(r.concluida);
        EXPECT_EQ(r.recusas,
                  QStringList{doLado(QStringLiteral("{S} X1 - Operação 2: Data de Início não "
                                                    "informada!"),
                                     lado())});
        ASSERT_EQ(r.lotes.size(), 1);
        EXPECT_EQ(r.lotes.first().arquivos.size(), 2);
        EXPECT_EQ(xmls.value(1).size(), 1);
    }
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {S}_ADITIVO_RETIFICACAO")),
              QVariantList{2});
}

// The rectification of operation 1: the classification excluded (its RC on the sale side), one
// already sent, one new; an RE new and one whose exclusion went out; a DI excluded; the
// employer's CNPJ removed without one set.
const char *const LinhasRetificacao[] = {
    "UPDATE {op} SET EXCL_EMPREGADOR = -1 WHERE ID_OPERACAO = 1",
    "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) "
    "VALUES ('X1', 1, '3', -1)",
    "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, ENVIADO) "
    "VALUES ('X1', 1, '4', -1)",
    "INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO) VALUES ('X1', 1, '5')",
    "INSERT INTO {re} ({chave}, ID_OPERACAO, NR_RE) VALUES ('X1', 1, '150000012345')",
    "INSERT INTO {re} ({chave}, ID_OPERACAO, NR_RE, EXCLUSAO) "
    "VALUES ('X1', 1, '160000000001', 1)",
    "INSERT INTO {di} ({chave}, ID_OPERACAO, NR_DI, EXCLUSAO) "
    "VALUES ('X1', 1, '1576543210', -1)",
};

const char *const DouradoRetificacao = R"(RetificarAditivo retificar_aditivo.xsd
  NumeroRASEmpresa=X1
  Operacao
    NumeroOperacaoEmpresa=1
    CodigoNbs=111111111
    CodigoPaisDestino=249
    ModoPrestacao=1
    DataInicio=2026-01-05
    DataConclusao=2026-02-05
    Valor=100
    ExcluirGastoPessoal=true
    Enquadramento
      CodigoEnquadramento=3
{rc}
      exclusao=true
    Enquadramento
      CodigoEnquadramento=5
    VinculacaoNumRE
      NumeroRE=15/0000012345
    VinculacaoNumDI
      NumeroDI=15/7654321-0
      exclusao=true)";

// The file carries the rows not sent yet and the pending exclusions; they end sent (an exclusion
// sent), so a second run carries none of them. Each run stamps the operation and adds its
// own history row; the rectification stays pending.
TEST_P(ArquivoAditivo, retificacaoDouradaEMarcas)
{
    for (const char *sql : LinhasRetificacao)
        aqui(QLatin1String(sql));
    if (lado().venda)
        aqui(QStringLiteral("UPDATE {enq} SET NR_RC = '12345678' WHERE ID_ENQUADRAMENTO = '3'"));

    const ResultadoExecucao r = gera(Movimento::Retificacao, {linha(1)});
    ASSERT_TRUE(r.concluida);
    EXPECT_TRUE(r.recusas.isEmpty()) << r.recusas.join('\n').toStdString();
    EXPECT_EQ(ultimaArvore(1), doLadoArvore(QString::fromUtf8(DouradoRetificacao)));

    // clang-format off
    const QList<std::array<QString, 4>> esperadas{
        {"{enq}", "ID_ENQUADRAMENTO", "3",            "1/-1"},
        {"{enq}", "ID_ENQUADRAMENTO", "4",            "/-1"},
        {"{enq}", "ID_ENQUADRAMENTO", "5",            "/-1"},
        {"{re}",  "NR_RE",            "150000012345", "/-1"},
        {"{re}",  "NR_RE",            "160000000001", "1/"},
        {"{di}",  "NR_DI",            "1576543210",   "1/-1"},
    };
    // clang-format on
    for (const auto &[tabela, coluna, codigo, marca] : esperadas)
        EXPECT_EQ(marcas(tabela, coluna, codigo), marca) << codigo.toStdString();

    const ResultadoExecucao segunda = gera(Movimento::Retificacao, {linha(1)});
    ASSERT_EQ(segunda.lotes.size(), 1);
    const QString t = ultimaArvore(1);
    for (const char *ausente : {"Enquadramento", "VinculacaoNumRE", "VinculacaoNumDI", "exclusao"})
        EXPECT_FALSE(t.contains(QLatin1String(ausente))) << ausente;

    const QVariantList op =
        consulta(QStringLiteral("SELECT ID_LOTE_ADITIVO_RETIF, ARQ_XML_ADITIVO_RETIF, "
                                "DH_XML_ADITIVO_RETIF, RETIF_ADITIVO, ID_LOTE_ADITIVO FROM {op} "
                                "WHERE {chave} = 'X1' AND ID_OPERACAO = 1"));
    ASSERT_EQ(op.size(), 5);
    EXPECT_EQ(op.at(0).toInt(), segunda.lotes.first().idLote);
    EXPECT_EQ(op.at(1).toString(), segunda.lotes.first().arquivos.value(0));
    EXPECT_TRUE(op.at(1).toString().startsWith(lado().sigla + QStringLiteral("ADTRT1X1")));
    EXPECT_EQ(op.at(3).toInt(), -1);
    EXPECT_TRUE(op.at(4).isNull());
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(DISTINCT DH_RETIF), COUNT(*), MAX(DH_RETIF) "
                                      "FROM {S}_ADITIVO_RETIFICACAO WHERE {chave} = 'X1' "
                                      "AND ID_OPERACAO = 1")),
              (QVariantList{2, 2, op.at(2)}));
    EXPECT_EQ(consulta(QStringLiteral("SELECT LOTE_ADITIVO_RETIF FROM {S}_LOTE WHERE ID_LOTE = %1")
                           .arg(segunda.lotes.first().idLote)),
              QVariantList{segunda.lotes.first().zip});
}

// Two operations of one record in one rectification run: a file, a stamp and a history row each.
// The reference sent names the record; each operation still goes under its own number.
TEST_P(ArquivoAditivo, umHistoricoPorOperacao)
{
    aqui(QStringLiteral("UPDATE {reg} SET ENV_REFCLI = -1"));
    const ResultadoExecucao r = gera(Movimento::Retificacao, {linha(1), linha(2, false), linha(3)});
    ASSERT_TRUE(r.concluida);
    ASSERT_EQ(r.lotes.size(), 1);
    EXPECT_EQ(r.lotes.first().arquivos.size(), 2);
    EXPECT_EQ(consulta(QStringLiteral("SELECT ID_OPERACAO, COUNT(*) FROM {S}_ADITIVO_RETIFICACAO "
                                      "WHERE {chave} = 'X1' GROUP BY ID_OPERACAO "
                                      "ORDER BY ID_OPERACAO")),
              (QVariantList{1, 1, 3, 1}));
    const QVariantList arquivos =
        consulta(QStringLiteral("SELECT ARQ_XML_ADITIVO_RETIF FROM {op} WHERE {chave} = 'X1' "
                                "ORDER BY ID_OPERACAO"));
    ASSERT_EQ(arquivos.size(), 3);
    EXPECT_EQ(arquivos.at(0).toString(), r.lotes.first().arquivos.at(0));
    EXPECT_TRUE(arquivos.at(1).isNull());
    EXPECT_EQ(arquivos.at(2).toString(), r.lotes.first().arquivos.at(1));
    EXPECT_TRUE(arquivos.at(2).toString().startsWith(lado().sigla + QStringLiteral("ADTRT3X1")));
    const QString t = ultimaArvore(3);
    EXPECT_TRUE(t.contains(QStringLiteral("Empresa=CLIENTE-2026-000123\n"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("NumeroOperacaoEmpresa=3\n"))) << t.toStdString();
}

// A failure in the second operation of a group leaves nothing of the group: not the first
// operation's marks, stamps and history row, nor a batch row.
TEST_P(ArquivoAditivo, falhaNaSegundaOperacaoNaoDeixaNadaDoGrupo)
{
    aqui(QStringLiteral("INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) "
                        "VALUES ('X1', 1, '3', -1)"));
    for (const Movimento m : {Movimento::Registro, Movimento::Retificacao}) {
        const ResultadoExecucao r = gera(m, {linha(1), linha(3)}, 3);
        EXPECT_FALSE(r.concluida);
        EXPECT_TRUE(r.lotes.isEmpty());
        EXPECT_EQ(marcas(QStringLiteral("{enq}"), QStringLiteral("ID_ENQUADRAMENTO"), "3"),
                  QStringLiteral("-1/"));
        EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {op} WHERE DH_XML_ADITIVO IS NOT "
                                          "NULL OR DH_XML_ADITIVO_RETIF IS NOT NULL")),
                  QVariantList{0});
        EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {S}_ADITIVO_RETIFICACAO")),
                  QVariantList{0});
        EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {S}_LOTE")), QVariantList{0});
    }
}

// The four batch stamps of an operation after an amendment run and an amendment-rectification
// run: the batch, its ZIP name (the operation page's "Lote Aditivo da Operação" and "Lote Retif.
// Aditivo da Operação"), the file and the moment; an operation of neither run keeps none.
TEST_P(ArquivoAditivo, quatroCarimbosDaOperacao)
{
    const ResultadoExecucao aditivo = gera(Movimento::Registro, {linha(1), linha(3)});
    ASSERT_EQ(aditivo.lotes.size(), 1);
    const ResultadoExecucao retif = gera(Movimento::Retificacao, {linha(3)});
    ASSERT_EQ(retif.lotes.size(), 1);
    const LoteGerado &a = aditivo.lotes.at(0);
    const LoteGerado &r = retif.lotes.at(0);

    const auto carimbos = [&](const QString &sufixo) {
        QStringList l;
        const QVariantList v = consulta(
            QStringLiteral("SELECT ID_OPERACAO, ID_LOTE%1, LOTE%1, ARQ_XML%1, DH_XML%1 FROM {op} "
                           "WHERE {chave} = 'X1' ORDER BY ID_OPERACAO")
                .arg(sufixo));
        for (qsizetype i = 0; i + 4 < v.size(); i += 5)
            l << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(v.at(i).toString(),
                          v.at(i + 1).isNull() ? QString() : v.at(i + 1).toString(),
                          v.at(i + 2).toString().trimmed(),
                          v.at(i + 3).toString().trimmed(),
                          v.at(i + 4).toDateTime().toString(QStringLiteral("HH:mm:ss")));
        return l;
    };
    const QString idA = QString::number(a.idLote);
    const QString idR = QString::number(r.idLote);
    // clang-format off
    EXPECT_EQ(carimbos(QStringLiteral("_ADITIVO")),
              QStringList({"1 " + idA + " " + a.zip + " " + a.arquivos.at(0) + " 09:30:01",
                           "2    ",
                           "3 " + idA + " " + a.zip + " " + a.arquivos.at(1) + " 09:30:04"}));
    EXPECT_EQ(carimbos(QStringLiteral("_ADITIVO_RETIF")),
              QStringList({"1    ",
                           "2    ",
                           "3 " + idR + " " + r.zip + " " + r.arquivos.at(0) + " 09:30:07"}));
    // clang-format on
}

INSTANTIATE_TEST_SUITE_P(Lados,
                         ArquivoAditivo,
                         testing::Values(&ladoRAS(), &ladoRVS()),
                         [](const auto &i) { return nomeLado(i.param); });

} // namespace
