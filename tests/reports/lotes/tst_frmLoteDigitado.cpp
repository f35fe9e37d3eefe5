// A batch sent outside the program, as the user records it and then looks for it: in the
// payment (invoicing) registration form the same protocol typed on two payments (the Insert key,
// the protocol typed into the real input box), then the batch report with "Em Processamento"
// chosen by a typed key, printed to PDF and read back. Both forms through the launcher.
#include "app/principal/Principal_Servicos.h"
#include "base/janelas/MensagensJanela.h"
#include "reports/lotes/FormRelatLotes.h"
#include "tests/reports/apoio/FormRelatorioTeste.h"
#include "tests/testsupport/Rajada.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kProtocolo = QStringLiteral("IP2026000050");

// Record R1 (party 7) with payments P1 and P2, neither in a batch; batch 1 (a record
// registration file, processed) is there to be left out by the state chosen.
class LoteDigitado : public FormRelatorioTeste
{
protected:
    void SetUp() override
    {
        FormRelatorioTeste::SetUp();
        instalaLayout(lado().sigla + "_Lotes");
        sessao().sUsuario = QStringLiteral("OPERADOR");
    }

    void gravaRegistros() override
    {
        const LadoLote &l = lado();
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, 'ACME LTDA')");
        executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, LOTE, STATUS, PROTOCOLO) VALUES (1, "
                               "'ARQ1.zip', 'PS', 'PROT1')")
                    .arg(l.lote));
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, REFERENCIA, ID_LOTE) VALUES ('R1', 7, "
                               "'REF R1', 1)")
                    .arg(l.registro, l.chave, l.parte.coluna));
        for (const char *p : {"P1", "P2"}) {
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, DOCUMENTO) VALUES ('R1', '%4', 'D-%4')")
                        .arg(l.pagamento, l.chave, l.chavePagamento, QLatin1String(p)));
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4) VALUES ('R1', '%5', "
                                   "1, 1)")
                        .arg(l.dadosPagamento, l.chave, l.chavePagamento, l.chaveLinhaPagamento)
                        .arg(QLatin1String(p)));
        }
    }

    // The Insert key on the list's current row; the protocol typed into the box that opens.
    static void protocoloNaLinha(QTableView *lista)
    {
        QTimer::singleShot(0, [] {
            // Once the box is up and its text box has the keyboard.
            EXPECT_TRUE(QTest::qWaitFor([] {
                const QWidget *caixa = QApplication::activeModalWidget();
                return caixa && caixa->focusWidget();
            }));
            digitaEmRajada(kProtocolo + '\n');
        });
        QTest::keyClick(lista, Qt::Key_Insert);
    }

    // "<payment>=<batch>" for R1's payments.
    QStringList lotesDosPagamentos() const
    {
        const LadoLote &l = lado();
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1, ID_LOTE FROM %2 WHERE %3 = 'R1' ORDER BY %1")
                               .arg(l.chavePagamento, l.pagamento, l.chave)));
        QStringList r;
        while (q.next())
            r << q.value(0).toString().trimmed() + '=' + q.value(1).toString();
        return r;
    }
};

TEST_P(LoteDigitado, protocoloDeDoisPagamentosListadoEmProcessamento)
{
    const LadoLote &l = lado();
    registraFormsLotes();
    auto *registro =
        abre<QWidget>(QStringLiteral("Tfrm%1_%2_Registro").arg(l.sigla, l.siglaPagamento));
    ASSERT_NE(registro, nullptr);
    auto *ref = registro->findChild<QLineEdit *>("edID_" + l.sigla);
    auto *lista = registro->findChild<QTableView *>("dbg" + l.siglaPagamento);
    ASSERT_TRUE(ref && lista);
    {
        MensagensJanela janela; // the real input box
        ambiente().mensagens = &janela;
        ref->setFocus();
        digitaEmRajada(QStringLiteral("R1\n"));
        lista->setFocus();
        int visivel = 0; // the first column shown
        while (visivel < lista->model()->columnCount() && lista->isColumnHidden(visivel))
            ++visivel;
        lista->setCurrentIndex(lista->model()->index(0, visivel));
        protocoloNaLinha(lista);
        QTest::keyClick(lista, Qt::Key_Down);
        protocoloNaLinha(lista);
        ambiente().mensagens = &roteiro;
    }
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
    const QStringList pagamentos = lotesDosPagamentos();
    ASSERT_EQ(pagamentos.size(), 2);
    const QString lote = pagamentos[0].section('=', 1);
    EXPECT_EQ(pagamentos, QStringList({"P1=" + lote, "P2=" + lote}));
    EXPECT_GT(lote.toInt(), 1);

    auto *f = abre<FormRelatLotes>("TfrmRelat_" + l.sigla + "_Lotes");
    ASSERT_NE(f, nullptr);
    f->edID_Parte->setFocus();
    digitaEmRajada(QStringLiteral("7\t"));
    f->cbSituacao->setFocus();
    digitaEmRajada(QStringLiteral("E"));
    ASSERT_EQ(f->cbSituacao->currentText(), QStringLiteral("Em Processamento"));
    gera(f);
    ASSERT_EQ(visto.vezes, 1);
    QList<int> lotes;
    for (const auto &linha : visto.linhas.value(DadosRelatorio::ponte(1)).linhas)
        lotes << linha[0].toInt();
    EXPECT_EQ(lotes, QList<int>({lote.toInt()}));
    const std::optional<QString> pdf =
        confereNoPdf({QStringLiteral("Total de lotes: 1")}, {QStringLiteral("PROT1")});
    ASSERT_TRUE(pdf) << "pdftotext (poppler-utils) is needed";
    // The batch line: key, kind, no file name, the protocol, the day it was typed, its state.
    EXPECT_TRUE(pdf->contains(
        QRegularExpression(QStringLiteral("%1 +%2 - %3 +%4 +%5 +Em Processamento")
                               .arg(lote,
                                    l.sigla,
                                    l.siglaPagamento,
                                    kProtocolo,
                                    QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))))))
        << pdf->toStdString();
    EXPECT_EQ(pdf->count(kProtocolo), 1) << pdf->toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lados, LoteDigitado, testing::Bool(), nomeLado);

} // namespace
