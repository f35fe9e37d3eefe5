// The payment (invoicing) registration forms against the fake portal, opened as the menu opens
// them (the launcher) and linked as the program is. A protocol typed with the Insert key for an
// RP (RF) without batch gives it a batch that the side's payment protocol form lists and
// queries, and the return lands on the payment; "&Registrar" hands the payment to the portal's
// own forms (flow 12, 13 on the sale side) and the payment gets the portal's number.
#include "app/principal/Principal_Menu.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h" // TesteBanco holds the data module
#include "batches/nucleo/RetornoArquivo.h"
#include "db/dataset/DataSet.h"
#include "followup/acompanhamento/FormAcompanhamentoLote.h"
#include "followup/registro/FormRegistroPagamento.h"
#include "platform/Ambiente.h"
#include "tests/batches/listas/LotePortalApoio.h"
#include "tests/followup/TesteRegistro.h"
#include "tests/portal/fake/GuardaJanelas.h"
#include "tests/portal/fake/PortalFaturamento.h"
#include "tests/portal/fake/PortalLotes.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RegistroPagamentoPortal : public TesteLotePortal, public testing::WithParamInterface<bool>
{
protected:
    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
    QString formLote() const override
    {
        return QStringLiteral("Tfrm%1_%2_Registro").arg(lado().sigla, lado().siglaPagamento);
    }
    void liberaPortal() override { faturas.reset(); }
    void TearDown() override
    {
        fechaJanelas<FormRegistroPagamento, FormAcompanhamentoLote>();
        TesteLotePortal::TearDown();
    }

    QString doLado(QString t) const
    {
        const LadoLote &l = lado();
        return t.replace(QLatin1String("{reg}"), l.registro)
            .replace(QLatin1String("{chave}"), l.chave)
            .replace(QLatin1String("{parte}"), l.parte.coluna)
            .replace(QLatin1String("{contra}"), l.contraparte.coluna)
            .replace(QLatin1String("{op}"), l.operacao)
            .replace(QLatin1String("{nrreg}"), l.numero)
            .replace(QLatin1String("{pag}"), l.pagamento)
            .replace(QLatin1String("{cpag}"), l.chavePagamento)
            .replace(QLatin1String("{dados}"), l.dadosPagamento)
            .replace(QLatin1String("{linha}"), l.chaveLinhaPagamento)
            .replace(QLatin1String("{vlinha}"), l.valorLinhaPagamento)
            .replace(QLatin1String("{dpag}"), l.dataPagamento)
            .replace(QLatin1String("{nr}"), l.numeroPagamento)
            .replace(QLatin1String("{lote}"), l.lote);
    }
    void executaNoLado(const QString &sql) const { executa(doLado(sql)); }
    QString valor(const QString &sql) const
    {
        Consulta c(banco(), doLado(sql));
        c.executa();
        return c.proximo() ? c.valor(0).toString().trimmed() : QStringLiteral("<nenhum>");
    }
    QString pagina(const QString &nome) const
    {
        return (lado().venda ? QStringLiteral("/Siscoserv/") : QStringLiteral("/SiscoservAqui/")) +
               nome;
    }

    // Record R1 of ACME (1) with the foreign party 7, registered as 2612345678, with one
    // operation and one payment P1 of 10 on it, neither numbered nor in a batch.
    void registroComPagamento() const
    {
        executaNoLado("INSERT INTO {reg} ({chave}, {parte}, {contra}, ID_MOEDA, VR_TOTAL, "
                      "VINCULO_EMPRESA, {nrreg}) VALUES ('R1', 1, 7, '220', 10, 0, '2612345678')");
        executaNoLado("INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                      "DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES ('R1', 1, '101011100', '249', "
                      "1, '2026-01-05', '2026-02-10', 10)");
        executaNoLado("INSERT INTO {pag} ({chave}, {cpag}, DOCUMENTO, {dpag}) VALUES ('R1', 'P1', "
                      "'NF 1', '2026-02-20')");
        executaNoLado("INSERT INTO {dados} ({chave}, {cpag}, ID_OPERACAO, {linha}, {vlinha}) "
                      "VALUES ('R1', 'P1', 1, 1, 10)");
    }

    FormRegistroPagamento *abreRegistro()
    {
        auto *f = qobject_cast<FormRegistroPagamento *>(lancaForm(formLote()));
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        f->findChild<QLineEdit *>(QStringLiteral("edID_") + lado().sigla)
            ->setText(QStringLiteral("R1"));
        f->carrega();
        EXPECT_EQ(f->pagamentos().recordCount(), 1);
        return f;
    }

    // A typed protocol of the side's payment registration kind.
    QString protocolo() const
    {
        return lado().venda ? QStringLiteral("IF2025000888") : QStringLiteral("IP2025000888");
    }

    std::unique_ptr<PortalFaturamento> faturas;
};

// Insert on P1 answered with a protocol: the batch row in processing, linked to P1. The side's
// payment protocol form lists that batch; ticked, "&Consultar" queries exactly that protocol,
// and the return file lands on P1 through its batch key.
TEST_P(RegistroPagamentoPortal, protocoloDigitadoEConsultado)
{
    GuardaJanelas guarda;
    registroComPagamento();
    FormRegistroPagamento *f = abreRegistro();
    ASSERT_TRUE(f);
    auto *grade = f->findChild<QTableView *>(QStringLiteral("dbg") + lado().siglaPagamento);
    grade->setFocus();
    roteiro.respostas << protocolo().toLower();
    QTest::keyClick(grade, Qt::Key_Insert);
    ASSERT_EQ(tipos(), "entrada") << relato().toStdString();
    roteiro.vistas.clear();
    EXPECT_EQ(valor("SELECT ID_LOTE FROM {pag} WHERE {cpag} = 'P1'"), "1");
    EXPECT_EQ(valor("SELECT PROTOCOLO || '|' || STATUS FROM {lote} WHERE ID_LOTE = 1"),
              protocolo() + "|EP");
    f->close();

    lotes = std::make_unique<PortalLotes>(portal());
    const QString S = lado().sigla;
    const QString xml = lado().siglaPagamento + QStringLiteral("P1R101102025101010001.xml");
    lotes->recebido(
        protocolo(),
        pagina(lado().venda ? "submeteLoteFaturamentoRVS.do" : "submeteLoteIncluirPagamento.do"),
        {xml});
    RegistroRetorno r;
    (lado().venda ? r.numeroRF : r.idPagamento) = QStringLiteral("261234000001");
    r.dataGeracao = QDate(2026, 12, 13);
    r.status = QStringLiteral("PS");
    lotes->desfecho(xml, r);

    QPointer<FormAcompanhamentoLote> p = qobject_cast<FormAcompanhamentoLote *>(
        lancaForm("Tfrm" + S + "_" + lado().siglaPagamento + "_Protocolo"));
    ASSERT_TRUE(p);
    ASSERT_EQ(p->lista().recordCount(), 1);
    EXPECT_EQ(p->linhaDaLista(0).idLote, 1);
    p->marcaTodos();
    p->findChild<QPushButton *>(QStringLiteral("btnConsultar"))->click();

    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    QStringList consultados;
    for (const auto &q : portal().requisicoes(pagina("submeteLoteDetalhaLote.do")))
        consultados << q.campos.value(QStringLiteral("nProtocolo"));
    EXPECT_EQ(consultados, QStringList{protocolo()}) << relato().toStdString();
    EXPECT_EQ(valor("SELECT {nr} FROM {pag} WHERE {cpag} = 'P1'"), "261234000001")
        << relato().toStdString();
    EXPECT_EQ(valor("SELECT STATUS FROM {lote} WHERE ID_LOTE = 1"), "PS");
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
}

// "&Registrar" on P1: the side's payment flow (12; 13) fills the portal's forms and P1 gets the
// number the portal issued.
TEST_P(RegistroPagamentoPortal, registrarIniciaOFluxoDoLado)
{
    GuardaJanelas guarda;
    faturas = std::make_unique<PortalFaturamento>(portal());
    faturas->registro(lado().venda,
                      QStringLiteral("2612345678"),
                      {{1,
                        QStringLiteral("1.0101.11.00"),
                        QStringLiteral("05/01/2026"),
                        QStringLiteral("10/02/2026")}});
    registroComPagamento();
    FormRegistroPagamento *f = abreRegistro();
    ASSERT_TRUE(f);
    QPushButton *registrar = f->findChild<QPushButton *>(QStringLiteral("btnRegistrar"));
    ASSERT_TRUE(registrar->isEnabled());
    roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Sim);
    registrar->click();

    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    ASSERT_EQ(faturas->faturas().size(), 1) << relato().toStdString();
    const PortalFaturamento::Fatura nova = faturas->faturas().first();
    EXPECT_EQ(nova.venda, lado().venda);
    EXPECT_EQ(nova.registro, "2612345678");
    EXPECT_EQ(valor("SELECT {nr} FROM {pag} WHERE {cpag} = 'P1'"), nova.numero)
        << relato().toStdString();
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
}

INSTANTIATE_TEST_SUITE_P(Lados, RegistroPagamentoPortal, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
