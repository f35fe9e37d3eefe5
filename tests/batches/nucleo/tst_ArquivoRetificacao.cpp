#include "batches/nucleo/ArquivoRetificacao.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "tests/batches/apoio/ValidadorLote.h"
#include "tests/batches/nucleo/ApoioArquivo.h"
#include "tests/testsupport/Impressao.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

const QDateTime Inicio(QDate(2026, 12, 11), QTime(3, 15, 42, 7));

class ArquivoRetificacao : public TesteArquivo, public testing::WithParamInterface<const LadoLote *>
{
protected:
    const LadoLote &lado() const { return *GetParam(); }
    TipoArquivo tipo() const
    {
        return lado().venda ? TipoArquivo::RetificacaoRVS : TipoArquivo::RetificacaoRAS;
    }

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

    void aqui(const QString &sql) { executaNoLado(sql, lado()); }

    LinhaExecucao linha(const QString &id, int parte = 1)
    {
        LinhaExecucao l;
        l.chaveParte = parte;
        l.nomeParte = QStringLiteral("CLIENTE BR");
        l.marcada = true;
        l.chave = {id};
        return l;
    }

    // The run, each file's bytes kept by record; every batch through the validator.
    ResultadoExecucao gera(const QList<LinhaExecucao> &linhas,
                           const QString &cnpjCpf = QStringLiteral("12345678000199"))
    {
        const GeradorRegistro real = geradorArquivoRetificacao(lado());
        const GeradorRegistro guarda = [&](QSqlDatabase db, const LinhaExecucao &l) {
            ResultadoRegistro r = real(db, l);
            if (r.arquivo)
                xmls[l.chave.value(0).toString()] << escreveXml(r.arquivo->documento);
            return r;
        };
        const ResultadoExecucao r = geraLotes(banco(), tipo(), linhas, guarda);
        for (const LoteGerado &lote : r.lotes)
            EXPECT_TRUE(zipLoteAceito(
                lote.pasta + lote.zip,
                {cnpjCpf,
                 lado().venda ? QStringLiteral("RetificarRVS") : QStringLiteral("RetificarRAS")}));
        return r;
    }

    QString ultimaArvore(const QString &id) const
    {
        const QList<QByteArray> l = xmls.value(id);
        return l.isEmpty() ? QStringLiteral("(none)") : arvoreArquivo(l.last());
    }

    QVariantList consulta(const QString &sql) const { return consultaNoLado(sql, lado()); }
    QString marcas(const QString &tabela, const QString &coluna, const QString &codigo) const
    {
        return marcasNoLado(tabela, coluna, codigo, lado());
    }

    QHash<QString, QList<QByteArray>> xmls;

private:
    QDateTime m_relogio = Inicio;
};

// The record of the golden trees: a link, observations on two lines, every payment cancelled;
// in operation 1 a classification excluded and one new (an RC on the sale side), one already
// sent, an RE new and one whose exclusion went out, a DI excluded; nothing pending in 2.
const char *const Dourado[] = {
    "UPDATE {reg} SET VINCULO_EMPRESA = 2, OBSERVACOES = 'linha 1' || ASCII_CHAR(13) "
    "|| ASCII_CHAR(10) || 'linha 2'",
    "UPDATE {pag} SET CANCELADO = 1",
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

const char *const DouradoRAS = R"(RetificarRAS retificar_RAS.xsd
  NumeroRASEmpresa=X1
  NomeVendedor=ACME
  EnderecoVendedor=Main St, 10 - Apt 2, Downtown - Springfield / EX
  CodigoPaisVendedor=249
  IdentificadorFiscal
    Nif=N123
  TipoVinculacao=2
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
      exclusao=true
    Enquadramento
      CodigoEnquadramento=5
    VinculacaoNumRE
      NumeroRE=15/0000012345
    VinculacaoNumDI
      NumeroDI=15/7654321-0
      exclusao=true
  Operacao
    NumeroOperacaoEmpresa=2
    CodigoNbs=222222222
    CodigoPaisDestino=249
    ModoPrestacao=2
    DataInicio=2026-01-06
    DataConclusao=2026-02-06
    Valor=200.5
  InfoComplementar=linha 1 linha 2
  CodigoMoeda=220)";

const char *const DouradoRVS = R"(RetificarRVS retificar_registro.xsd
  NumeroRVSEmpresa=X1
  NomeAdquirente=ACME
  EnderecoAdquirente=Main St, 10 - Apt 2, Downtown - Springfield / EX
  CodigoPaisAdquirente=249
  IdentificadorFiscal
    Nif=N123
  TipoVinculacao=2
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
      NumeroRc=12/345678
      exclusao=true
    Enquadramento
      CodigoEnquadramento=5
    VinculacaoNumRE
      NumeroRE=15/0000012345
    VinculacaoNumDI
      NumeroDI=15/7654321-0
      exclusao=true
  Operacao
    NumeroOperacaoEmpresa=2
    CodigoNbs=222222222
    CodigoPaisDestino=249
    ModoPrestacao=2
    DataInicio=2026-01-06
    DataConclusao=2026-02-06
    Valor=200.5
  InfoComplementar=linha 1 linha 2
  CodigoMoeda=220)";

// The file carries only the rows still to be sent, an exclusion with its mark; the rows written
// end sent (an exclusion sent), and the next file of the record carries none of them: every
// operation with its values only, which is also what a change of a value alone gives.
TEST_P(ArquivoRetificacao, arvoreDouradaEMarcas)
{
    for (const char *sql : Dourado)
        aqui(QLatin1String(sql));
    if (lado().venda)
        aqui(QStringLiteral("UPDATE {enq} SET NR_RC = '12345678' WHERE ID_ENQUADRAMENTO = '3'"));

    const ResultadoExecucao r = gera({linha(QStringLiteral("X1"))});
    ASSERT_TRUE(r.concluida);
    ASSERT_EQ(r.lotes.size(), 1);
    EXPECT_EQ(ultimaArvore(QStringLiteral("X1")),
              QString::fromUtf8(lado().venda ? DouradoRVS : DouradoRAS));
    EXPECT_TRUE(r.recusas.isEmpty()) << r.recusas.join('\n').toStdString();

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

    // The second file: nothing pending any more, the value of operation 2 changed.
    aqui(QStringLiteral("UPDATE {op} SET VALOR = 250 WHERE ID_OPERACAO = 2"));
    ASSERT_TRUE(gera({linha(QStringLiteral("X1"))}).concluida);
    const QString segunda = ultimaArvore(QStringLiteral("X1"));
    EXPECT_EQ(segunda.count(QStringLiteral("\n  Operacao")), 2) << segunda.toStdString();
    EXPECT_TRUE(segunda.contains(QStringLiteral("Valor=250")));
    for (const char *ausente : {"Enquadramento", "VinculacaoNumRE", "VinculacaoNumDI", "exclusao"})
        EXPECT_FALSE(segunda.contains(QLatin1String(ausente))) << ausente;
}

// The stamps of each file: the batch and the file on the record, one moment on the record, its
// operations and the file's own history row; two runs give two history rows.
TEST_P(ArquivoRetificacao, carimbosEHistoricoPorArquivo)
{
    QList<LoteGerado> lotes;
    for (int i = 0; i < 2; ++i) {
        const ResultadoExecucao r = gera({linha(QStringLiteral("X1"))});
        ASSERT_EQ(r.lotes.size(), 1);
        lotes << r.lotes.first();

        const QVariantList reg = consulta(
            QStringLiteral("SELECT ID_LOTE_RETIF, ARQ_XML_RETIF, DH_XML_RETIF, ID_LOTE, ARQ_XML, "
                           "DH_XML FROM {reg} WHERE {chave} = 'X1'"));
        ASSERT_EQ(reg.size(), 6);
        EXPECT_EQ(reg.at(0).toInt(), lotes.last().idLote);
        EXPECT_EQ(reg.at(1).toString(), lotes.last().arquivos.value(0));
        EXPECT_TRUE(reg.at(1).toString().startsWith(lado().sigla + QStringLiteral("RETX1")));
        EXPECT_TRUE(reg.at(3).isNull() && reg.at(4).isNull() && reg.at(5).isNull());
        const QDateTime momento = reg.at(2).toDateTime();
        EXPECT_TRUE(momento.isValid());
        EXPECT_EQ(consulta(QStringLiteral("SELECT DISTINCT DH_XML_RETIF FROM {op} "
                                          "WHERE {chave} = 'X1'")),
                  QVariantList{momento});
        EXPECT_EQ(consulta(QStringLiteral("SELECT MAX(DH_RETIF) FROM {S}_RETIFICACAO")),
                  QVariantList{momento});
        EXPECT_EQ(consulta(QStringLiteral("SELECT LOTE_RETIF FROM {S}_LOTE WHERE ID_LOTE = %1")
                               .arg(lotes.last().idLote)),
                  QVariantList{lotes.last().zip});
    }
    EXPECT_NE(lotes.at(0).idLote, lotes.at(1).idLote);
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(DISTINCT DH_RETIF), COUNT(*) FROM "
                                      "{S}_RETIFICACAO WHERE {chave} = 'X1'")),
              (QVariantList{2, 2}));
}

// The employer's CNPJ is the acquisition side's: written with its removal when both are set,
// the removal alone without a CNPJ; the sale side writes neither. A live payment keeps the
// currency out.
TEST_P(ArquivoRetificacao, gastoPessoal)
{
    aqui(QStringLiteral("UPDATE ADQ_VEND SET PESSOA = 0, CNPJ_CPF = '12345678909' "
                        "WHERE ID_ADQ_VEND = 1"));
    aqui(QStringLiteral("UPDATE {op} SET CNPJ_EMPREGADOR = '11222333000181', "
                        "EXCL_EMPREGADOR = -1 WHERE ID_OPERACAO = 1"));
    aqui(QStringLiteral("UPDATE {op} SET EXCL_EMPREGADOR = -1 WHERE ID_OPERACAO = 2"));
    ASSERT_TRUE(gera({linha(QStringLiteral("X1"))}, QStringLiteral("123.456.789-09")).concluida);
    const QString t = ultimaArvore(QStringLiteral("X1"));
    const QString op1 = t.section(QStringLiteral("\n  Operacao\n"), 1, 1);
    const QString op2 = t.section(QStringLiteral("\n  Operacao\n"), 2, 2);
    if (lado().venda) {
        EXPECT_FALSE(t.contains(QStringLiteral("GastoPessoal"))) << t.toStdString();
    } else {
        EXPECT_TRUE(op1.endsWith(QStringLiteral("    Valor=100\n"
                                                "    CnpjGastoPessoal=11.222.333/0001-81\n"
                                                "    ExcluirGastoPessoal=true")))
            << op1.toStdString();
        EXPECT_TRUE(op2.contains(QStringLiteral("    Valor=200.5\n"
                                                "    ExcluirGastoPessoal=true")))
            << op2.toStdString();
        EXPECT_FALSE(op2.contains(QStringLiteral("CnpjGastoPessoal")));
    }
    EXPECT_FALSE(t.contains(QStringLiteral("CodigoMoeda")));
}

// What is not written: a record missing (the first of its group: the next one opens the
// batch), a counterparty missing, a record ticked twice (one batch rectifies a record once).
// A record that names its operations by its own number (ID_EXTERNO, or the reference it sends)
// and gained operations by amendment: the registered amendment's operation keeps, in the
// record's rectification, the number its amendment file gave it (no repeated number); the one
// whose amendment is not registered yet is left out (it travels in amendment files).
TEST_P(ArquivoRetificacao, operacoesDeAditivo)
{
    aqui(QStringLiteral(
        "INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, DATA_INICIO, "
        "DATA_CONCLUSAO, VALOR, ADITIVO) VALUES ('X1', 3, '333333333', '249', 4, '2026-01-07', "
        "'2026-02-07', 300, -1)"));
    aqui(QStringLiteral("DELETE FROM {dados}"));
    aqui(QStringLiteral("UPDATE {op} SET ADITIVO = 1, NR_ADITIVO = '1' WHERE ID_OPERACAO = 2"));
    const struct
    {
        const char *registro;
        const char *numero;
    } casos[] = {
        {"UPDATE {reg} SET ID_EXTERNO = 'E1'", "E1"},
        {"UPDATE {reg} SET ID_EXTERNO = NULL, ENV_REFCLI = -1", "026-000123"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.registro);
        aqui(QLatin1String(c.registro));
        const ResultadoExecucao r = gera({linha(QStringLiteral("X1"))});
        ASSERT_TRUE(r.concluida);
        EXPECT_TRUE(r.recusas.isEmpty()) << r.recusas.join('\n').toStdString();
        ASSERT_EQ(r.lotes.size(), 1);
        QStringList operacoes;
        for (const QString &l : ultimaArvore(QStringLiteral("X1")).split('\n'))
            if (l.startsWith(QStringLiteral("    NumeroOperacaoEmpresa=")) ||
                l.startsWith(QStringLiteral("    CodigoNbs=")))
                operacoes << l.trimmed();
        EXPECT_EQ(operacoes,
                  QStringList({QStringLiteral("NumeroOperacaoEmpresa=") + c.numero,
                               QStringLiteral("CodigoNbs=111111111"),
                               QStringLiteral("NumeroOperacaoEmpresa=2"),
                               QStringLiteral("CodigoNbs=222222222")}));
    }
}

TEST_P(ArquivoRetificacao, recusasEGrupo)
{
    aqui(QStringLiteral("INSERT INTO {reg} ({chave}, {parte}, {contra}, ID_MOEDA) "
                        "VALUES ('X2', 1, 9, '220')"));
    aqui(QStringLiteral("INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, "
                        "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR) "
                        "VALUES ('X2', 1, '111111111', '249', 1, '2026-01-05', '2026-02-05', 1)"));
    const ResultadoExecucao r = gera({linha(QStringLiteral("NAO")),
                                      linha(QStringLiteral("X2")),
                                      linha(QStringLiteral("X1")),
                                      linha(QStringLiteral("X1"))});
    ASSERT_TRUE(r.concluida);
    EXPECT_EQ(r.recusas,
              QStringList({doLado(QStringLiteral("{S} NAO não encontrado!"), lado()),
                           doLado(QStringLiteral("{S} X2: {T} 9 não encontrado!"), lado())}));
    ASSERT_EQ(r.lotes.size(), 1);
    EXPECT_EQ(r.lotes.first().arquivos.size(), 1);
    EXPECT_EQ(r.recusados, 3);
    EXPECT_EQ(xmls.value(QStringLiteral("X1")).size(), 1);
    EXPECT_EQ(consulta(QStringLiteral("SELECT ID_LOTE_RETIF FROM {reg} WHERE {chave} = 'X1'")),
              QVariantList{r.lotes.first().idLote});
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {S}_RETIFICACAO")), QVariantList{1});
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {S}_LOTE")), QVariantList{1});
}

// A failure after the record's writes leaves nothing of its group: no history row, no marks,
// no stamps.
TEST_P(ArquivoRetificacao, falhaNaoDeixaNadaDoGrupo)
{
    aqui(QStringLiteral("INSERT INTO {enq} ({chave}, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO) "
                        "VALUES ('X1', 1, '3', -1)"));
    const GeradorRegistro real = geradorArquivoRetificacao(lado());
    const GeradorRegistro falha = [&](QSqlDatabase db, const LinhaExecucao &l) {
        real(db, l);
        throw ErroBanco(QStringLiteral("falhou"));
        return ResultadoRegistro{};
    };
    const ResultadoExecucao r = geraLotes(banco(), tipo(), {linha(QStringLiteral("X1"))}, falha);
    EXPECT_FALSE(r.concluida);
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {S}_RETIFICACAO")), QVariantList{0});
    EXPECT_EQ(marcas(QStringLiteral("{enq}"), QStringLiteral("ID_ENQUADRAMENTO"), "3"),
              QStringLiteral("-1/"));
    EXPECT_EQ(consulta(QStringLiteral("SELECT COUNT(*) FROM {op} WHERE DH_XML_RETIF IS NOT NULL")),
              QVariantList{0});
}

INSTANTIATE_TEST_SUITE_P(Lados,
                         ArquivoRetificacao,
                         testing::Values(&ladoRAS(), &ladoRVS()),
                         [](const auto &i) { return nomeLado(i.param); });

// ---- the currency ---------------------------------------------------------------------------

struct CasoMoeda
{
    const char *nome;
    QStringList sql; // after the record of TesteArquivo (P1 live, one row on operation 1)
    bool comMoeda;
};

class MoedaRetificacao : public TesteArquivo,
                         public testing::WithParamInterface<std::tuple<const LadoLote *, CasoMoeda>>
{
};

// The second payment P2 (cancellation done), with one row on operation op.
QStringList segundoPagamento(const char *cancelado, int op)
{
    return {QStringLiteral("INSERT INTO {pag} ({chave}, {chavePag}, DOCUMENTO, CANCELADO) "
                           "VALUES ('X1', 'P2', 'NF-2', %1)")
                .arg(QLatin1String(cancelado)),
            QStringLiteral("INSERT INTO {dados} ({chave}, {chavePag}, ID_OPERACAO, {linha}, "
                           "{valor}) VALUES ('X1', 'P2', %1, 1, 10)")
                .arg(op)};
}

TEST_P(MoedaRetificacao, umPagamentoVivoBasta)
{
    const LadoLote &lado = *std::get<0>(GetParam());
    const CasoMoeda &caso = std::get<1>(GetParam());
    criaRegistro(lado);
    for (const QString &sql : caso.sql)
        executaNoLado(sql, lado);
    EXPECT_EQ(moedaNaRetificacao(banco(), lado, QStringLiteral(" X1 ")), caso.comMoeda);
}

const QString MoverParaUltima = QStringLiteral("UPDATE {dados} SET ID_OPERACAO = 2");
const QString CancelaP1 = QStringLiteral("UPDATE {pag} SET CANCELADO = -1 WHERE {chavePag} = 'P1'");

INSTANTIATE_TEST_SUITE_P(
    Casos,
    MoedaRetificacao,
    testing::Combine(
        testing::Values(&ladoRAS(), &ladoRVS()),
        testing::Values(
            CasoMoeda{"vivoNaPrimeira", {}, false},
            CasoMoeda{"vivoNaUltima", {MoverParaUltima}, false},
            CasoMoeda{
                "vivoNaSegundaLinha", QStringList{CancelaP1} + segundoPagamento("NULL", 1), false},
            CasoMoeda{"vivoComZero", {QStringLiteral("UPDATE {pag} SET CANCELADO = 0")}, false},
            CasoMoeda{"semLinhas", {QStringLiteral("DELETE FROM {dados}")}, true},
            CasoMoeda{"todosCancelados", QStringList{CancelaP1} + segundoPagamento("1", 2), true},
            CasoMoeda{"canceladoPedido", {CancelaP1}, true},
            CasoMoeda{"canceladoFeito", {QStringLiteral("UPDATE {pag} SET CANCELADO = 1")}, true})),
    [](const auto &i) {
        return std::string(nomeLado(std::get<0>(i.param))) + "_" + std::get<1>(i.param).nome;
    });

} // namespace
