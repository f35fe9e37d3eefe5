// The record registration forms against the fake portal, opened as the menu opens them (the
// launcher) and linked as the program is (no portal: the launcher loads the portal module). A
// protocol typed and saved for a record without batch gives it a batch that the side's protocol
// form lists and queries, and the return lands on the record; "&Registrar" hands the record to the
// portal's own forms: the registration flow (10, 11 on the sale side), or the rectification
// flow (14, 15) with the record's number when it waits for its rectification.
#include "app/principal/Principal_Menu.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h" // TesteBanco holds the data module
#include "batches/nucleo/RetornoArquivo.h"
#include "db/dataset/DataSet.h"
#include "followup/acompanhamento/FormAcompanhamentoLote.h"
#include "followup/registro/FormRegistroManual.h"
#include "platform/Ambiente.h"
#include "tests/batches/listas/LotePortalApoio.h"
#include "tests/followup/TesteRegistro.h"
#include "tests/portal/fake/GuardaJanelas.h"
#include "tests/portal/fake/PortalLotes.h"
#include "tests/portal/fake/PortalRegistro.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString CnpjAcme = QStringLiteral("11222333000181");

class RegistroManualPortal : public TesteLotePortal, public testing::WithParamInterface<bool>
{
protected:
    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
    QString formLote() const override
    {
        return QStringLiteral("Tfrm") + lado().sigla + QStringLiteral("_Registro");
    }
    void liberaPortal() override { registros.reset(); }
    void TearDown() override
    {
        fechaJanelas<FormRegistroManual, FormAcompanhamentoLote>();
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
            .replace(QLatin1String("{nr}"), l.numero)
            .replace(QLatin1String("{dataNr}"), l.dataRegistro)
            .replace(QLatin1String("{lote}"), l.lote);
    }
    void executaNoLado(const QString &sql) const { executa(doLado(sql)); }
    QString valor(const QString &sql) const
    {
        Consulta c(banco(), doLado(sql));
        c.executa();
        return c.proximo() ? c.valor(0).toString().trimmed() : QStringLiteral("<nenhum>");
    }
    // A page of the side's module ("registroIncluir.do").
    QString pagina(const QString &nome) const
    {
        return (lado().venda ? QStringLiteral("/Siscoserv/") : QStringLiteral("/SiscoservAqui/")) +
               nome;
    }

    // A record of ACME (1) made with the foreign party 7, with one operation the registry
    // accepts.
    void registro(const QString &id) const
    {
        executaNoLado(QStringLiteral("INSERT INTO {reg} ({chave}, {parte}, {contra}, ID_MOEDA, "
                                     "VR_TOTAL, VINCULO_EMPRESA) VALUES ('%1', 1, 7, '220', 10, 0)")
                          .arg(id));
        executaNoLado(QStringLiteral("INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, "
                                     "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES "
                                     "('%1', 1, '101011100', '249', 1, '2026-01-05', "
                                     "'2026-02-10', 10)")
                          .arg(id));
    }

    // The registration form as the menu opens it, with the record loaded.
    FormRegistroManual *abreRegistro(const QString &id)
    {
        auto *f = qobject_cast<FormRegistroManual *>(lancaForm(formLote()));
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        auto *ref = f->findChild<QLineEdit *>(QStringLiteral("edID_") + lado().sigla);
        ref->setText(id);
        f->carrega();
        EXPECT_TRUE(f->registro());
        return f;
    }
    static QPushButton *botao(QWidget *f, const char *nome)
    {
        return f->findChild<QPushButton *>(QLatin1String(nome));
    }

    // The single-record pages the portal was asked for: "incluir" or "retificar", and the
    // declarant's CNPJ with the number typed on the set-declarant page.
    QStringList fluxos() const
    {
        QStringList l;
        for (const auto &r : portal().requisicoes()) {
            if (r.caminho == pagina(QStringLiteral("registroIncluir.do")))
                l << QStringLiteral("incluir");
            else if (r.caminho == pagina(QStringLiteral("registroRetificar.do")))
                l << QStringLiteral("retificar");
            else if (r.caminho == pagina(QStringLiteral("registroInformarVendedor.do")))
                l << r.campos.value(QStringLiteral("cpfcnpj")) + ' ' +
                         r.campos.value(QStringLiteral("numeroRegistro"));
        }
        return l;
    }

    std::unique_ptr<PortalRegistro> registros;
};

// A protocol typed for a record without batch: "&Salvar" creates the batch row in processing
// and links the record. The side's protocol form lists that batch with ACME as its party;
// ticked, "&Consultar" queries exactly that protocol, and the return file lands on the record
// through its batch key: its number, and the batch closed.
TEST_P(RegistroManualPortal, protocoloDigitadoEConsultado)
{
    GuardaJanelas guarda;
    registro(QStringLiteral("R3"));
    FormRegistroManual *f = abreRegistro(QStringLiteral("R3"));
    ASSERT_TRUE(f);
    f->findChild<QLineEdit *>(QStringLiteral("dbeProtocolo"))
        ->setText(QStringLiteral("IR2025000777"));
    botao(f, "btnSalvar")->click();
    ASSERT_EQ(tipos(), "") << relato().toStdString();
    EXPECT_EQ(valor("SELECT ID_LOTE FROM {reg} WHERE {chave} = 'R3'"), "1");
    EXPECT_EQ(valor("SELECT PROTOCOLO || '|' || STATUS FROM {lote} WHERE ID_LOTE = 1"),
              "IR2025000777|EP");
    f->close();

    lotes = std::make_unique<PortalLotes>(portal());
    const QString S = lado().sigla;
    const QString xml = S + QStringLiteral("R301102025101010001.xml");
    lotes->recebido("IR2025000777", pagina("submeteLoteIncluir" + S + ".do"), {xml});
    RegistroRetorno r;
    (lado().venda ? r.numeroRVS : r.numeroRAS) = QStringLiteral("2612340003");
    r.dataGeracao = QDate(2026, 12, 13);
    r.status = QStringLiteral("PS");
    lotes->desfecho(xml, r);

    QPointer<FormAcompanhamentoLote> p =
        qobject_cast<FormAcompanhamentoLote *>(lancaForm("Tfrm" + S + "_Protocolo"));
    ASSERT_TRUE(p);
    ASSERT_EQ(p->lista().recordCount(), 1);
    EXPECT_EQ(p->linhaDaLista(0).idLote, 1);
    EXPECT_EQ(p->linhaDaLista(0).parte, "ACME DO BRASIL");
    p->marcaTodos();
    botao(p, "btnConsultar")->click();

    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    ASSERT_EQ(tipos(), "informacao") << relato().toStdString();
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(" Registrados: 1\r"))
        << roteiro.vistas[0].texto.toStdString();
    QStringList consultados;
    for (const auto &q : portal().requisicoes(pagina("submeteLoteDetalhaLote.do")))
        consultados << q.campos.value(QStringLiteral("nProtocolo"));
    EXPECT_EQ(consultados, QStringList{"IR2025000777"});
    EXPECT_EQ(valor("SELECT {nr} || '|' || {dataNr} || '|' || STATUS FROM {reg} WHERE "
                    "{chave} = 'R3'"),
              "2612340003|2026-12-13|PS");
    EXPECT_EQ(valor("SELECT STATUS FROM {lote} WHERE ID_LOTE = 1"), "PS");
    EXPECT_EQ(p->lista().recordCount(), 0);
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
}

// "&Registrar" on a record to register: the side's registration flow declared with ACME's
// CNPJ and no number, and the record gets the portal's number. On a record waiting for its
// rectification: the rectification flow with its number, and the record marked rectified.
TEST_P(RegistroManualPortal, registrarIniciaRegistroOuRetificacao)
{
    GuardaJanelas guarda;
    registros = std::make_unique<PortalRegistro>(portal());
    registro(QStringLiteral("R1"));
    FormRegistroManual *f = abreRegistro(QStringLiteral("R1"));
    ASSERT_TRUE(f);
    ASSERT_TRUE(botao(f, "btnRegistrar")->isEnabled());
    botao(f, "btnRegistrar")->click();

    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    EXPECT_EQ(fluxos(), QStringList({"incluir", CnpjAcme + " "})) << relato().toStdString();
    ASSERT_EQ(registros->registros().size(), 1) << relato().toStdString();
    const PortalRegistro::Registro novo = registros->registros().first();
    EXPECT_EQ(novo.venda, lado().venda);
    EXPECT_EQ(novo.declarante, CnpjAcme);
    EXPECT_EQ(valor("SELECT {nr} FROM {reg} WHERE {chave} = 'R1'"), novo.numero);

    // R1 now waits for its rectification: its number turns "&Registrar" off, and the handler
    // (what the click runs) starts the rectification flow with that number.
    executaNoLado("UPDATE {reg} SET RETIFICACAO = -1 WHERE {chave} = 'R1'");
    const int antes = int(portal().requisicoes().size());
    f->carrega();
    EXPECT_FALSE(botao(f, "btnRegistrar")->isEnabled());
    f->registrar();
    EXPECT_EQ(
        fluxos().mid(2),
        QStringList({"retificar", CnpjAcme + " " + novo.numero.left(2) + "/" + novo.numero.mid(2)}))
        << relato().toStdString();
    EXPECT_GT(portal().requisicoes().size(), antes);
    const auto retificado = registros->registro(novo.numero);
    ASSERT_TRUE(retificado);
    EXPECT_EQ(retificado->retificacoes, 1);
    EXPECT_EQ(valor("SELECT RETIFICACAO FROM {reg} WHERE {chave} = 'R1'"), "1");
    EXPECT_FALSE(QFile::exists(arquivo("ERRO.LOG")));
}

INSTANTIATE_TEST_SUITE_P(Lados, RegistroManualPortal, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
