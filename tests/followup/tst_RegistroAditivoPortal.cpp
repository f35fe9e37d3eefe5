// The amendment registration forms end to end against the fake portal: opened through the
// launcher, a registered record loaded, "&Registrar" answered "Sim" on its amendment runs the
// side's amendment flow (16 RAS, 17 RVS) declared with the client company's CNPJ and the
// record's registry number; the portal's amendment number comes back into the operation and,
// once the reference is loaded again, "&Registrar" stays closed on it.

#include "followup/registro/FormRegistroAditivo.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h" // TesteBanco holds the data module
#include "tests/batches/listas/LotePortalApoio.h"
#include "tests/followup/TesteRegistro.h"
#include "tests/portal/fake/GuardaJanelas.h"
#include "tests/portal/fake/PortalAditivo.h"
#include "tests/portal/fake/PortalFalso.h"
#include "tests/portal/fake/PortalRegistro.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The declarant of the portal's copy of R1, so the amendment flow looks the record up under this
// CNPJ.
const QString CnpjAcme = QStringLiteral("11222333000181");

// The batch suites' portal set-up: the user, the currency, ACME DO BRASIL (1) and Foreign Co (7).
class RegistroAditivoPortal : public TesteLotePortal, public testing::WithParamInterface<bool>
{
protected:
    // Picks the side from the test parameter: true runs RVS, false runs RAS, and every table,
    // column and form name below follows it.
    const LadoLote &l() const { return GetParam() ? ladoRVS() : ladoRAS(); }
    QString formLote() const override
    {
        // Builds the form's class name from the side's sigla; lancaForm opens it by this name
        // through the launcher.
        return QStringLiteral("Tfrm") + l().sigla + QStringLiteral("_Aditivo_Registro");
    }
    // PortalAditivo keeps a reference to *registros, so the amendment portal is released first and
    // never outlives the registry it points at.
    void liberaPortal() override
    {
        aditivos.reset();
        registros.reset();
    }

    void SetUp() override
    {
        TesteLotePortal::SetUp();
        // The registry comes first because the amendment portal is built on it.
        registros = std::make_unique<PortalRegistro>(portal());
        aditivos = std::make_unique<PortalAditivo>(portal(), *registros);
    }
    void TearDown() override
    {
        // Closes any FormRegistroAditivo still open, handing it the scripted answers, before the
        // base tear-down.
        fechaJanelas<FormRegistroAditivo>(&roteiro.respostas);
        TesteLotePortal::TearDown();
    }

    // The registry's copy of R1 with its first operation, and R1 of the side with that operation
    // and the amendment 2 with a live classification and DI. Returns the registry number.
    QString preparaRegistro()
    {
        // The registry's copy of R1; registra below gives back the number the record row then
        // stores.
        PortalRegistro::Registro p;
        p.venda = l().venda;
        p.declarante = CnpjAcme;
        PortalRegistro::Operacao o;
        o.campos = {{"dataInicio", "05/01/2026"},
                    {"dataConclusao", "10/02/2026"},
                    {"codigoNbs", "1.0101.11.00"},
                    {"cdPaisDestino", "249"},
                    {"cdMoeda", "220"},
                    {"servicoVO.tpModo", "1"},
                    {"valorServico", "10,00"},
                    {"respostaVinculacao", "N"},
                    {"respostaBens", "N"}};
        // Only the purchase side (not a sale) declares the personal-expense answer.
        if (!l().venda)
            o.campos.insert("gastoPessoal", "N");
        p.operacoes << o;
        const QString numero = registros->registra(p);
        // R1 with currency 220, party 1 (ACME) and counterparty 7 (Foreign Co), carrying the
        // registry number the portal returned.
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_MOEDA, %3, %4, %5) VALUES "
                               "('R1', '220', '%6', 1, 7)")
                    .arg(l().registro,
                         l().chave,
                         l().numero,
                         l().parte.coluna,
                         l().contraparte.coluna,
                         numero));
        // Operation 1 mirrors the portal's operation: NBS 101011100 is 1.0101.11.00 without
        // punctuation, and the ISO dates are 05/01/2026 and 10/02/2026.
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                               "DATA_INICIO, DATA_CONCLUSAO, VALOR) VALUES ('R1', 1, '101011100', "
                               "'249', 1, '2026-01-05', '2026-02-10', 10)")
                    .arg(l().operacao, l().chave));
        // Operation 2 is the amendment (ADITIVO -1); the portal should receive it as 01/04/2026,
        // 2.0202.22.00 and 2.500,75.
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, "
                               "DATA_INICIO, DATA_CONCLUSAO, VALOR, ADITIVO) VALUES ('R1', 2, "
                               "'202022200', '156', 2, '2026-04-01', '2026-05-31', 2500.75, -1)")
                    .arg(l().operacao, l().chave));
        // The sale side's classification row also carries NR_RC; the purchase side writes the same
        // row without it.
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_ENQUADRAMENTO%3) VALUES "
                               "('R1', 2, '001'%4)")
                    .arg(l().enquadramento,
                         l().chave,
                         l().venda ? QStringLiteral(", NR_RC") : QString(),
                         l().venda ? QStringLiteral(", '26123456'") : QString()));
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, NR_DI) VALUES ('R1', 2, "
                               "'2612345678')")
                    .arg(l().operacaoDI, l().chave));
        return numero;
    }

    FormRegistroAditivo *carregado()
    {
        // A form of another class casts to null; EXPECT records the failure and the caller's
        // ASSERT stops the test.
        auto *f = qobject_cast<FormRegistroAditivo *>(lancaForm(formLote()));
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // Typing R1 and pressing Return is how the form loads a record.
        auto *ed = f->findChild<QLineEdit *>(QStringLiteral("edID_") + l().sigla);
        ed->setText(QStringLiteral("R1"));
        QTest::keyClick(ed, Qt::Key_Return);
        return f;
    }

    std::unique_ptr<PortalRegistro> registros;
    std::unique_ptr<PortalAditivo> aditivos;
};

TEST_P(RegistroAditivoPortal, registrarIniciaOFluxoDoAditivo)
{
    GuardaJanelas guarda;
    const QString numero = preparaRegistro();
    FormRegistroAditivo *f = carregado();
    ASSERT_TRUE(f);
    // Only operation 2, the amendment, is listed; operation 1 is already registered.
    ASSERT_EQ(f->operacoes().recordCount(), 1);
    auto *reg = f->findChild<QPushButton *>(QStringLiteral("btnRegistrar"));
    ASSERT_TRUE(reg->isEnabled());

    // The answer is queued before the click, so the confirmation question is answered "Sim".
    roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Sim);
    reg->click();

    // No window may have closed unexpectedly during the flow.
    EXPECT_EQ(guarda.fechadas(), 0) << relato().toStdString();
    ASSERT_EQ(aditivos->aditivos().size(), 1) << relato().toStdString();
    const PortalAditivo::Aditivo a = aditivos->aditivos().first();
    EXPECT_EQ(a.venda, l().venda);
    EXPECT_EQ(a.numeroRegistro, numero);
    EXPECT_EQ(a.operacao.campos.value("dataInicio"), "01/04/2026");
    EXPECT_EQ(a.operacao.campos.value("codigoNbs"), "2.0202.22.00");
    EXPECT_EQ(a.operacao.campos.value("valorServico"), "2.500,75");
    // The registry number is typed with a slash after its first two digits, for example 2612345678
    // becomes 26/12345678.
    EXPECT_EQ(registros->digitados("numeroRegistro"),
              QStringList{numero.left(2) + "/" + numero.mid(2)});
    // Exactly two messages: the confirmation question and the success notice carrying the portal's
    // amendment number.
    ASSERT_EQ(roteiro.vistas.size(), 2) << relato().toStdString();
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("Enviar este Aditivo de ") + l().sigla +
                  QStringLiteral(" para registro \rvia preenchimento no site?"));
    EXPECT_EQ(roteiro.vistas[1].texto,
              QStringLiteral("Aditivo de ") + l().sigla +
                  QStringLiteral(" registrado com sucesso!\rNúmero do "
                                 "Aditivo: 1"));
    // The portal's amendment number 1 is written onto operation 2 in the side's operation table.
    EXPECT_EQ(contaLinhas(l().operacao,
                          QStringLiteral("%1 = 'R1' AND ID_OPERACAO = 2 AND "
                                         "NR_ADITIVO = '1'")
                              .arg(l().chave)),
              1);

    // Locked after the question; loading again shows the answer and keeps "&Registrar" closed.
    EXPECT_FALSE(f->findChild<QTableView *>(QStringLiteral("dbgOperacao"))->isEnabled());
    auto *ed = f->findChild<QLineEdit *>(QStringLiteral("edID_") + l().sigla);
    // Return on the same box reloads R1 from the database.
    QTest::keyClick(ed, Qt::Key_Return);
    ASSERT_EQ(f->operacoes().recordCount(), 1);
    EXPECT_EQ(f->operacoes().valor(QStringLiteral("NR_ADITIVO")).toString().trimmed(), "1");
    // With NR_ADITIVO set, the reloaded amendment leaves "&Registrar" disabled.
    EXPECT_FALSE(reg->isEnabled());
}

// Each test runs once per side, named RAS and RVS.
INSTANTIATE_TEST_SUITE_P(Lados,
                         RegistroAditivoPortal,
                         testing::Values(false, true),
                         [](const auto &i) { return i.param ? "RVS" : "RAS"; });

} // namespace
