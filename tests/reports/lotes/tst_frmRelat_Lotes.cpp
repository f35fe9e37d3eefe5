// The batch report forms of both sides, opened through the launcher: the kinds with
// "Selecionar Todos", the state list, and the run with its bridges, nulls kept, the logo, the
// file name and the printed pages; the period typed into its boxes by keys and clicks, and the
// calendar of a blank box.
#include "base/filtro/CaixaDataPeriodo.h"
#include "base/filtro/uFiltrarSelecao.h"
#include "platform/Ambiente.h"
#include "reports/lotes/FormRelatLotes.h"
#include "tests/reports/apoio/FormRelatorioTeste.h"
#include "tests/testsupport/DigitacaoData.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A click on the box itself (the middle of a stretched check box may be past its text).
void clica(QCheckBox *c)
{
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
}

// Batch 1 (processed 10/01/2020, PS) registers R1 (7), R2 (8) and R3 (7); batch 2 (11/01/2020,
// PR) carries R2's payment P1 with two payment rows; batch 3 (12/01/2020, FA) registered records
// since deleted.
class FormLotes : public FormRelatorioTeste
{
protected:
    QString chave() const { return QStringLiteral("TfrmRelat_%1_Lotes").arg(lado().sigla); }

    void SetUp() override
    {
        FormRelatorioTeste::SetUp();
        instalaLayout(lado().sigla + "_Lotes");
        gravaLogotipo();
    }

    void gravaRegistros() override
    {
        const LadoLote &l = lado();
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, 'ACME LTDA')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (8, 'BETA SA')");
        const QString p = l.siglaPagamento;
        for (const auto &[id, coluna, status, data] :
             {std::tuple{1, QStringLiteral("LOTE"), "PS", "2020-01-10"},
              std::tuple{2, "LOTE_" + p, "PR", "2020-01-11"},
              std::tuple{3, QStringLiteral("LOTE"), "FA", "2020-01-12"}})
            executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, %2, STATUS, DATA_PROCESSAMENTO, "
                                   "PROTOCOLO) VALUES (%3, 'ARQ%3.zip', '%4', '%5', 'PROT%3')")
                        .arg(l.lote, coluna)
                        .arg(id)
                        .arg(QLatin1String(status), QLatin1String(data)));
        for (const auto &[id, parte] : {std::pair{"R1", 7}, std::pair{"R2", 8}, std::pair{"R3", 7}})
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, REFERENCIA, ID_LOTE, STATUS) VALUES "
                                   "('%4', %5, 'REF %4', 1, 'PS')")
                        .arg(l.registro, l.chave, l.parte.coluna, QLatin1String(id))
                        .arg(parte));
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_LOTE, STATUS) VALUES ('R2', 'P1', 2, "
                               "'PR')")
                    .arg(l.pagamento, l.chave, l.chavePagamento));
        for (int op : {1, 2}) {
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO) VALUES ('R2', %3)")
                        .arg(l.operacao, l.chave)
                        .arg(op));
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4) VALUES ('R2', "
                                   "'P1', %5, 1)")
                        .arg(l.dadosPagamento, l.chave, l.chavePagamento, l.chaveLinhaPagamento)
                        .arg(op));
        }
    }

    FormRelatLotes *abre() { return FormRelatorioTeste::abre<FormRelatLotes>(chave()); }

    // The batches of the last run's batch rows (the process rows are bridge 2's).
    QList<int> lotes() const
    {
        QList<int> r;
        for (const auto &l : visto.linhas.value(DadosRelatorio::ponte(1)).linhas)
            r << l[0].toInt();
        return r;
    }

    static void periodo(FormRelatLotes *f) { poePeriodo(f, QDate(2020, 1, 1), QDate(2020, 1, 31)); }
};

TEST_P(FormLotes, textosEListaDeSituacao)
{
    FormRelatLotes *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(
        f->windowTitle(),
        QStringLiteral(" Relatório de Lotes - %1/%2").arg(lado().sigla, lado().siglaPagamento));
    EXPECT_EQ(f->lbParte->text(), lado().parte.titulo + ':');
    EXPECT_EQ(f->cbSituacao->currentIndex(), -1);
    EXPECT_EQ(f->cbSituacao->count(), 5);
    EXPECT_FALSE(f->cbSituacao->isEditable());
    EXPECT_EQ(f->cbTipos[0]->objectName(), QStringLiteral("cb") + lado().sigla);
    EXPECT_EQ(f->cbTipos[6]->text(), lado().siglaPagamento + QStringLiteral(" - Cancelamento"));
    EXPECT_EQ(f->cbTodos->text(), QStringLiteral("Selecionar Todos"));
    EXPECT_NE(abre(), f);
}

// Ticking "Selecionar Todos" ticks the seven; unticking one unticks it, ticking that one again
// does not tick it back; unticking "Selecionar Todos" leaves the kinds alone.
TEST_P(FormLotes, selecionarTodos)
{
    FormRelatLotes *f = abre();
    ASSERT_NE(f, nullptr);
    const auto marcados = [f] {
        int n = 0;
        for (QCheckBox *c : f->cbTipos)
            n += c->isChecked();
        return n;
    };
    clica(f->cbTodos);
    EXPECT_EQ(marcados(), 7);
    EXPECT_TRUE(f->cbTodos->isChecked());
    clica(f->cbTipos[4]);
    EXPECT_EQ(marcados(), 6);
    EXPECT_FALSE(f->cbTodos->isChecked());
    clica(f->cbTipos[4]);
    EXPECT_EQ(marcados(), 7);
    EXPECT_FALSE(f->cbTodos->isChecked());
    clica(f->cbTodos);
    clica(f->cbTodos);
    EXPECT_FALSE(f->cbTodos->isChecked());
    EXPECT_EQ(marcados(), 7);
}

// A registration batch with three records of two parties: one batch row, the three process
// rows under it, every bridge bound, nulls kept, the logo, and the PDF as saved.
TEST_P(FormLotes, loteDeRegistroComTresRegistros)
{
    FormRelatLotes *f = abre();
    ASSERT_NE(f, nullptr);
    periodo(f);
    clica(f->cbTipos[0]);
    f->cbSituacao->setCurrentIndex(3); // Processado
    gera(f);
    ASSERT_EQ(visto.vezes, 1);
    EXPECT_EQ(visto.nomeArquivo, lado().sigla + QStringLiteral("_LOTES_0101202031012020"));
    EXPECT_EQ(lotes(), QList<int>({1}));
    EXPECT_EQ(linhasDaPonte(2), 3);
    EXPECT_EQ(visto.pontes.size(), 5);
    EXPECT_FALSE(visto.converteNulos);
    EXPECT_TRUE(visto.logotipo);
    EXPECT_EQ(visto.variaveis.value(lado().parte.lista), QString());
    EXPECT_EQ(visto.variaveis.value("DATA_INICIAL"), QStringLiteral("01/01/2020"));
    const QString texto = visto.paginas.texto();
    for (const char *r : {"REF R1", "REF R2", "REF R3", "ACME LTDA", "BETA SA"})
        EXPECT_TRUE(texto.contains(QLatin1String(r))) << r;
    const std::optional<QString> pdf = confereNoPdf({});
    if (!pdf)
        return; // confereNoPdf has failed the test
    const QString &t = *pdf;
    EXPECT_TRUE(t.contains(QRegularExpression(
        QStringLiteral("1 +%1 - Registro +ARQ1.zip +PROT1 +10/01/2020 +Processado com Sucesso")
            .arg(lado().sigla))))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("R2 +REF R2 .*BETA SA +Processado"))))
        << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("REF R")), 3);
}

// The party and the state through the form: R2's batches that were processed.
TEST_P(FormLotes, parteESituacao)
{
    FormRelatLotes *f = abre();
    ASSERT_NE(f, nullptr);
    f->edID_Parte->setText(QStringLiteral("8"));
    f->saiParte();
    f->cbSituacao->setCurrentIndex(3);
    gera(f);
    ASSERT_EQ(visto.vezes, 1);
    EXPECT_EQ(visto.nomeArquivo, lado().sigla + QStringLiteral("_LOTES_8"));
    EXPECT_EQ(lotes(), QList<int>({1, 2}));
    // Under the payment batch, the payment once per payment row.
    EXPECT_EQ(linhasDaPonte(2), 3);
}

// The period typed into both boxes as a user types it: entered by Tab or by a click anywhere
// (on a box that has the focus, or in a window behind), the date offered typed again or another
// one, one key at a time or in a burst, over blank boxes or over dates they hold, left by Tab,
// Enter or the click on "&Gerar". What each box shows is what it holds, what the period holds and
// what the report prints: a whole date typed (eight digits, wherever the click put the cursor),
// the month or the year alone after a click on it, the date held again under a date left half
// typed, blank where the date offered was left untouched, rubbed out or half typed, and blank
// where Ctrl+A and BackSpace or Delete emptied it; "&Gerar" names a blank end. No warning from the
// boxes on the way.
TEST_P(FormLotes, periodoDigitadoEOQueORelatorioUsa)
{
    struct Caso
    {
        const char *nome;
        EntradaData entrada;
        bool rajada;
        QString inicial, final; // the keys typed; empty: the box entered and left untouched
        SaidaData saida;
        QDate antesInicial = {}, antesFinal = {}; // what the boxes hold before; invalid: blank
        // What each box holds after ("dd/MM/yyyy", "" blank); null: the date the digits name.
        const char *ficaInicial = nullptr, *ficaFinal = nullptr;
    };
    const QDate dez1Dez25(2025, 12, 1), dez1(2026, 12, 1), dez15(2026, 12, 15);
    const Caso casos[] = {
        {"tabADataOferecida", EntradaData::Tab, false, "15122026", "15122026", SaidaData::Botao},
        {"tabEHome", EntradaData::TabEHome, false, "01122026", "15122026", SaidaData::Enter},
        {"cliqueNoAnoOutraData",
         EntradaData::CliqueNoAno,
         false,
         "01122026",
         "31122026",
         SaidaData::Tab},
        {"cliqueNoMeioDataOferecida",
         EntradaData::CliqueNoMeio,
         false,
         "15122026",
         "15122026",
         SaidaData::Enter},
        {"cliqueAposOTextoEmRajada",
         EntradaData::CliqueAposTexto,
         true,
         "01122026",
         "31122026",
         SaidaData::Botao},
        {"cliqueNoDiaEmRajada",
         EntradaData::CliqueNoDia,
         true,
         "15122026",
         "15122026",
         SaidaData::Tab},
        {"finalIntocada", EntradaData::CliqueNoMeio, false, "01122026", "", SaidaData::Botao},
        // Data Final offers 15/12/2026 with its day selected; the click puts the cursor in the
        // year of the box that has the focus.
        {"tabECliqueNoAnoDaDataOferecida",
         EntradaData::TabECliqueNoAno,
         false,
         "01122026",
         "10122026",
         SaidaData::Botao},
        {"cliqueNoAnoComAJanelaAtrasEmRajada",
         EntradaData::CliqueNoAnoComAJanelaAtras,
         true,
         "01122026",
         "10122026",
         SaidaData::Tab,
         dez1Dez25,
         dez15},
        {"cliqueNoAnoDeDatasGuardadas",
         EntradaData::CliqueNoAno,
         false,
         "2026",
         "10122026",
         SaidaData::Botao,
         dez1Dez25,
         dez15,
         "01/12/2026"},
        {"cliqueNoMesDeDatasGuardadas",
         EntradaData::CliqueNoMes,
         false,
         "11",
         "10122026",
         SaidaData::Enter,
         dez1,
         dez15,
         "01/11/2026"},
        {"meiaDataSobreDatasGuardadas",
         EntradaData::CliqueNoDia,
         false,
         "05",
         "101",
         SaidaData::Botao,
         dez1,
         dez15,
         "05/12/2026",
         "15/12/2026"},
        {"meiaDataSobreADataOferecida",
         EntradaData::CliqueNoDia,
         false,
         "01122026",
         "101",
         SaidaData::Enter,
         {},
         {},
         nullptr,
         ""},
        {"dataOferecidaApagada",
         EntradaData::Tab,
         false,
         "01122026",
         Apaga,
         SaidaData::Botao,
         {},
         {},
         nullptr,
         ""},
        {"ctrlAEApagarOuSuprimir",
         EntradaData::CliqueNoMeio,
         false,
         SelecionaTudo + Apaga,
         SelecionaTudo + Suprime,
         SaidaData::Tab,
         dez1,
         dez15,
         "",
         ""},
        {"ctrlAESuprimirNaFinal",
         EntradaData::Tab,
         false,
         "01112026",
         SelecionaTudo + Suprime,
         SaidaData::Enter,
         dez1,
         dez15,
         nullptr,
         ""},
    };
    ambiente().relogio = relogioDaDigitacao;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        FormRelatLotes *f = abre();
        ASSERT_NE(f, nullptr);
        // An assertion that fails ends this case only.
        [&] {
            PeriodoFiltro::instancia().setInicial(c.antesInicial);
            PeriodoFiltro::instancia().setFinal(c.antesFinal);
            roteiro.vistas.clear();
            const int vezes = visto.vezes;
            const AvisosDasCaixas avisos;
            entraNaCaixa(f->dtData_Inicial, f->edID_Parte, c.entrada);
            digitaNaCaixa(c.inicial, c.rajada);
            // By Tab the final box is the next one; the typed year is the initial box's last part.
            entraNaCaixa(f->dtData_Final, f->dtData_Inicial, c.entrada);
            digitaNaCaixa(c.final, c.rajada);
            saiDaCaixa(c.saida, f->btnGerar);
            EXPECT_EQ(avisos.avisos(), QStringList());

            const QDate inicial = dataQueFica(c.ficaInicial, c.inicial),
                        final = dataQueFica(c.ficaFinal, c.final);
            EXPECT_EQ(dataDaCaixa(f->dtData_Inicial), inicial);
            EXPECT_EQ(dataDaCaixa(f->dtData_Final), final);
            for (const auto &[caixa, data] :
                 {std::pair{f->dtData_Inicial, inicial}, std::pair{f->dtData_Final, final}}) {
                // A blank box that "&Gerar" sent the focus back to offers the date again.
                if (!caixa->hasFocus()) {
                    EXPECT_EQ(textoDaCaixa(caixa), data.toString(QStringLiteral("dd/MM/yyyy")));
                }
            }
            EXPECT_EQ(PeriodoFiltro::instancia().inicial(), inicial);
            EXPECT_EQ(PeriodoFiltro::instancia().final(), final);
            if (inicial.isValid() && final.isValid()) {
                EXPECT_TRUE(roteiro.vistas.isEmpty());
                ASSERT_EQ(visto.vezes, vezes + 1);
                const QString periodo =
                    QStringLiteral("%1 a %2").arg(inicial.toString(QStringLiteral("dd/MM/yyyy")),
                                                  final.toString(QStringLiteral("dd/MM/yyyy")));
                EXPECT_EQ(visto.variaveis.value("DATA_INICIAL") + " a " +
                              visto.variaveis.value("DATA_FINAL"),
                          periodo);
                EXPECT_TRUE(visto.paginas.texto().contains("Processamento: " + periodo))
                    << visto.paginas.texto().toStdString();
            } else {
                EXPECT_EQ(visto.vezes, vezes);
                ASSERT_EQ(roteiro.vistas.size(), 1);
                EXPECT_EQ(roteiro.vistas[0].texto,
                          !inicial.isValid() && !final.isValid() ? TextoSemCriterio
                          : inicial.isValid()                    ? TextoSemDataFinal
                                                                 : TextoSemDataInicial);
            }
        }();
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The calendar of a blank box opens on the current month (the environment's clock) with today
// marked, also when its button is the click that brings the window forward. Closed without a
// pick the box stays blank; Enter on the day marked, the date it offered, makes it the box's.
TEST_P(FormLotes, calendarioDaCaixaVaziaAbreNoMesCorrente)
{
    const QDate hoje(2031, 7, 10);
    ambiente().relogio = [hoje] {
        return QDateTime(hoje, QTime(9, 0));
    };
    FormRelatLotes *atras = abre();
    FormRelatLotes *frente = abre();
    ASSERT_TRUE(atras && frente);
    for (QDateEdit *caixa : {atras->dtData_Final, frente->dtData_Inicial}) {
        const bool escolhe = caixa->window() == frente;
        SCOPED_TRACE(escolhe ? "janela ativa, Enter no dia" : "janela de trás, sem escolha");
        QTest::mouseClick(
            caixa, Qt::LeftButton, {}, QPoint(caixa->width() - 6, caixa->height() / 2));
        QCalendarWidget *calendario = caixa->calendarWidget();
        ASSERT_TRUE(QTest::qWaitFor([calendario] { return calendario->isVisible(); }));
        EXPECT_EQ(calendario->yearShown(), 2031);
        EXPECT_EQ(calendario->monthShown(), 7);
        EXPECT_EQ(calendario->selectedDate(), hoje);
        if (escolhe)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            calendario->window()->close();
        EXPECT_FALSE(calendario->isVisible());
        frente->btnSair->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(dataDaCaixa(caixa), escolhe ? hoje : QDate());
    }
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
TEST_P(FormLotes, DISABLED_capturaDaJanela)
{
    if (destinoCaptura().isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    FormRelatLotes *f = abre();
    ASSERT_NE(f, nullptr);
    f->edID_Parte->setText(QStringLiteral("7"));
    f->saiParte();
    periodo(f);
    f->cbSituacao->setCurrentIndex(3);
    clica(f->cbTipos[0]);
    clica(f->cbTipos[2]);
    capturaDaJanela(f, chave());
}

INSTANTIATE_TEST_SUITE_P(Lados, FormLotes, testing::Bool(), nomeLado);

} // namespace
