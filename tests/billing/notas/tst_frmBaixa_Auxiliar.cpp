/*
 * Tests the invoice dialog, opened for a client and optionally a number. It covers looking a
 * number up among that client's invoices and asking to include one that is not found. It also
 * covers saving and then changing an invoice, and refusing to save without a number. A delete is
 * refused while rows are tied to the invoice, and each test checks what the dialog hands back on
 * exit. Most tests build the window directly. One goes through escolheNotaFiscal, with quandoModal
 * acting on the modal window.
 */
#include "billing/notas/uBaixa_Auxiliar.h"
#include "tests/registers/Apoio.h"

#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Regras.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// Client 7 has invoice 1 numbered "123"; client 1 charges 100 per record.
class FormNotaFiscal : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        // Client 1 charges 100 per record, so an invoice with one RAS of client 1 is recomputed to
        // 100.
        executa(
            QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, VALOR_PROCESSO) VALUES (1, 100)"));
        executa(QStringLiteral("INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, VALOR) "
                               "VALUES (1, '123', 7, 50)"));
    }
    // The window is shown and waited on until active, so typing and focus checks work. The
    // unique_ptr deletes it when the test ends.
    std::unique_ptr<TfrmBaixa_Auxiliar> abre(const QVariant &cliente, const QString &numero = {})
    {
        auto f = std::make_unique<TfrmBaixa_Auxiliar>(cliente, numero);
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        return f;
    }
};

TEST_F(FormNotaFiscal, incluiEDepoisAlteraComAsAcoesDoLog)
{
    auto f = abre(8);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Dados da Nota Fiscal "));
    EXPECT_TRUE(f->dbeNr_NF->hasFocus());
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    // 900 is not among client 8's invoices, so the queued Yes accepts including it, and the focus
    // moves to the date.
    digitaEConfirma(f->dbeNr_NF, QStringLiteral("900"));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("NF 900 não encontrada!\rDeseja incluir?"));
    EXPECT_TRUE(f->dtData_NF->hasFocus());
    // The date editor takes digits only and fills in the slashes itself.
    QTest::keyClicks(f->dtData_NF, QStringLiteral("05032025"));
    EXPECT_EQ(f->dtData_NF->text(), QStringLiteral("05/03/2025"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(status.last(), QStringLiteral("Nota Fiscal gravada com êxito!"));
    EXPECT_EQ(UltimaChaveGravada.toString(), QStringLiteral("2"));
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT NR_NF FROM NF WHERE ID_NF = 2")).toString(),
              QStringLiteral("900"));
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT ID_CLIENTE FROM NF WHERE ID_NF = 2")).toInt(), 8);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT DATA_NF FROM NF WHERE ID_NF = 2")).toDate(),
              QDate(2025, 3, 5));
    // A new invoice with no records is stored at 0.01.
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT VALOR FROM NF WHERE ID_NF = 2")).toDouble(), 0.01);

    // A record tied to it meanwhile: saving the stored invoice recomputes its value.
    executa(QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, ID_NF) VALUES ('A1', 1, 2)"));
    f->dtData_NF->setFocus();
    // Selecting all makes the new date replace the old one.
    f->dtData_NF->selectAll();
    QTest::keyClicks(f->dtData_NF, QStringLiteral("06032025"));
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT VALOR FROM NF WHERE ID_NF = 2")).toDouble(), 100.0);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT DATA_NF FROM NF WHERE ID_NF = 2")).toDate(),
              QDate(2025, 3, 6));
    EXPECT_EQ(acoesLog(QStringLiteral("NF"), QStringLiteral("2")),
              QStringList({QStringLiteral("Inclusão de NF"), QStringLiteral("Alteração de NF")}));

    // On exit the saved invoice's key and number are handed back, and the status bar returns to
    // its default text.
    f->btnSair->click();
    ASSERT_TRUE(f->escolhida());
    EXPECT_EQ(f->escolhida()->chave, 2);
    EXPECT_EQ(f->escolhida()->numero, QStringLiteral("900"));
    EXPECT_EQ(status.last(), TextoPadraoStatus);
}

// The number is looked up among the caller's client's invoices only.
struct CasoBusca
{
    const char *nome;
    int cliente;
    R resposta;
    // Whether opening shows the include question.
    bool pergunta;
    int notas;        // NF rows afterwards (after saving)
    int clienteDaNF1; // ID_CLIENTE of invoice 1 afterwards
};

class BuscaPorCliente : public FormNotaFiscal, public testing::WithParamInterface<CasoBusca>
{
};

TEST_P(BuscaPorCliente, numeroDeOutroClienteNaoEMovido)
{
    const CasoBusca &c = GetParam();
    // The answer is queued before the window is built, because the question comes while it opens.
    roteiro.respostas = {QVariant::fromValue(c.resposta)};
    auto f = abre(c.cliente, QStringLiteral("123"));
    // For owner 7, number 123 loads with no question. For client 8 the question appears: Yes saves
    // a second invoice 123 for client 8, and No saves nothing. In every case invoice 1 stays with
    // client 7.
    EXPECT_EQ(!roteiro.vistas.isEmpty(), c.pergunta);
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(contaLinhas(QStringLiteral("NF")), c.notas);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT ID_CLIENTE FROM NF WHERE ID_NF = 1")).toInt(),
              c.clienteDaNF1);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    BuscaPorCliente,
    testing::Values(CasoBusca{"mesmoClienteAbreASua", 7, R::Sim, false, 1, 7},
                    CasoBusca{"outroClienteIncluiANova", 8, R::Sim, true, 2, 7},
                    CasoBusca{"outroClienteRecusaNaoGrava", 8, R::Nao, true, 1, 7}),
    [](const auto &i) { return std::string(i.param.nome); });

// An empty number is refused both right after opening and after Incluir, with the same message,
// and no key is recorded.
TEST_F(FormNotaFiscal, gravarSemNumeroERecusado)
{
    auto f = abre(8);
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    for (const auto &v : roteiro.vistas)
        EXPECT_EQ(v.texto, QStringLiteral("Informe o número da NF"));
    EXPECT_EQ(contaLinhas(QStringLiteral("NF")), 1);
    EXPECT_FALSE(UltimaChaveGravada.isValid() && !UltimaChaveGravada.isNull());
}

// After Incluir the state is Nova, so a typed number is not looked up. Sair then drops it unsaved
// and returns nothing.
TEST_F(FormNotaFiscal, fecharDescartaANovaNaoGravada)
{
    auto f = abre(8);
    QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
    QTest::keyClicks(f->dbeNr_NF, QStringLiteral("777"));
    f->btnSair->setFocus();
    EXPECT_EQ(f->controle().estado(), EstadoNotaFiscal::Nova);
    EXPECT_TRUE(roteiro.vistas.isEmpty()); // a number typed after Incluir is not asked about
    f->btnSair->click();
    EXPECT_FALSE(f->escolhida());
    EXPECT_EQ(contaLinhas(QStringLiteral("NF")), 1);
}

struct CasoExclusao
{
    const char *nome;
    // SQL run before opening; empty means the invoice has no ties.
    QStringList vinculos; // inserts that tie rows to invoice 1
    // Expected refusal text; empty means the delete goes through.
    QString recusa;       // expected refusal, empty: deleted
};

class ExclusaoNF : public FormNotaFiscal, public testing::WithParamInterface<CasoExclusao>
{
};

TEST_P(ExclusaoNF, recusadaEnquantoHaLinhasVinculadas)
{
    const CasoExclusao &c = GetParam();
    for (const QString &sql : c.vinculos)
        executa(sql);
    auto f = abre(7, QStringLiteral("123"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    // A refused delete keeps the invoice and writes no deletion log. The invoice stays loaded, so
    // Sair still hands it back.
    if (!c.recusa.isEmpty()) {
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].texto, c.recusa);
        EXPECT_EQ(contaLinhas(QStringLiteral("NF")), 1);
        EXPECT_TRUE(linhasLog(QStringLiteral("EXCLUSAO.LOG")).isEmpty());
        f->btnSair->click();
        ASSERT_TRUE(f->escolhida());
        return;
    }
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("Excluir a Nota Fiscal 123\rConfirma Exclusão?"));
    EXPECT_EQ(contaLinhas(QStringLiteral("NF")), 0);
    EXPECT_EQ(linhasLog(QStringLiteral("EXCLUSAO.LOG")),
              QStringList(QStringLiteral("Exclusão de NF: 123")));
    EXPECT_EQ(acoesLog(QStringLiteral("NF"), QStringLiteral("123")),
              QStringList(QStringLiteral("Exclusão de NF")));
    EXPECT_EQ(status.last(), QStringLiteral("Nota Fiscal 123 excluída com êxito!"));
    // A completed delete clears the number, so Sair hands back nothing.
    EXPECT_TRUE(f->dbeNr_NF->text().isEmpty());
    f->btnSair->click();
    EXPECT_FALSE(f->escolhida());
}

// Direct ties are listed as RAS and Lançamentos. The RAS_RP and RVS_RF rows are listed as RP and
// RF.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ExclusaoNF,
    testing::Values(
        CasoExclusao{"livreEExcluida", {}, {}},
        CasoExclusao{
            "rasELancamento",
            {QStringLiteral("INSERT INTO RAS (ID_RAS, ID_NF) VALUES ('A1', 1)"),
             QStringLiteral("INSERT INTO LANCAMENTO (ID_LCTO, ID_NF) VALUES (1, 1)")},
            QStringLiteral("A Nota Fiscal 123 não pode ser excluída.\rEla está vinculada a: RAS, "
                           "Lançamentos.")},
        CasoExclusao{
            "rpERf",
            {QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('A1')"),
             QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP, ID_NF) VALUES ('A1', 'P1', 1)"),
             QStringLiteral("INSERT INTO RVS (ID_RVS) VALUES ('V1')"),
             QStringLiteral("INSERT INTO RVS_RF (ID_RVS, ID_RF, ID_NF) VALUES ('V1', 'F1', 1)")},
            QStringLiteral("A Nota Fiscal 123 não pode ser excluída.\rEla está vinculada a: RP, "
                           "RF.")}),
    [](const auto &i) { return std::string(i.param.nome); });

// Modal, as the callers open it: Esc on an unsaved number hands back nothing.
TEST_F(FormNotaFiscal, modalDevolveANotaGravada)
{
    // The lambda receives the dialog opened by the call below, checks that 123 was loaded, and
    // presses Sair.
    quandoModal<TfrmBaixa_Auxiliar>([](TfrmBaixa_Auxiliar *d) {
        EXPECT_EQ(d->dbeNr_NF->text(), QStringLiteral("123"));
        d->btnSair->click();
    });
    // 123 is stored and belongs to client 7, so leaving returns its key 1 even through Sair.
    const auto nf = escolheNotaFiscal(nullptr, 7, QStringLiteral("123"));
    ASSERT_TRUE(nf);
    EXPECT_EQ(nf->chave, 1);
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
TEST_F(FormNotaFiscal, DISABLED_capturaDaJanela)
{
    // Fails at once unless the variable gives the path prefix. The wait lets the window paint
    // before the grab.
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    auto f = abre(7, QStringLiteral("123"));
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QStringLiteral("TfrmBaixa_Auxiliar.png")));
}

} // namespace
