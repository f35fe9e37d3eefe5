// A batch sent outside the program, as the user records it and then looks for it: in the
// payment (invoicing) registration form the same protocol typed on two payments (the Insert key,
// the protocol typed into the real input box), or in the record registration form on two
// records, then the batch report, printed to PDF and read back. The forms through the launcher.
#include "app/principal/Principal_Servicos.h"
#include "base/janelas/MensagensJanela.h"
#include "db/Atualizacao.h"
#include "reports/lotes/FormRelatLotes.h"
#include "tests/reports/apoio/FormRelatorioTeste.h"
#include "tests/testsupport/Rajada.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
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

    // The lines of the PDF text, blanks collapsed, that match the pattern.
    static QStringList linhasCom(const QString &pdf, const QString &padrao)
    {
        const QRegularExpression re(padrao);
        QStringList r;
        for (const QString &linha : pdf.split(u'\n'))
            if (re.match(linha.simplified()).hasMatch())
                r << linha.simplified();
        return r;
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
    // Its payment lines print the batch's state: the payments have none of their own.
    EXPECT_EQ(linhasCom(*pdf, "^" + l.siglaPagamento + " R1 .* Em Processamento$").size(), 2)
        << pdf->toStdString();
    EXPECT_FALSE(pdf->contains(QStringLiteral("Não Enviado"))) << pdf->toStdString();
}

// The same for records, in "Registro de RAS" ("Registro de RVS"): a protocol typed on two
// records opens one batch row, which the batch report for a period holding today lists with its
// kind and a blank file name, in processing, its records too, and processed once both numbers
// are typed. A row an earlier version stored without a date is listed again after the upgrade.
TEST_P(LoteDigitado, protocoloDeDoisRegistrosListadoNoPeriodo)
{
    const LadoLote &l = lado();
    const QString protocolo = QStringLiteral("IR2026000070");
    const QDate hoje = QDate::currentDate();
    QStringList registros;
    for (int i = 1; i <= 2; ++i) {
        registros << l.sigla + QStringLiteral("000%1").arg(i);
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, REFERENCIA) VALUES ('%4', 7, 'CLI %4')")
                    .arg(l.registro, l.chave, l.parte.coluna, registros.last()));
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO) VALUES ('%3', 1)")
                    .arg(l.operacao, l.chave, registros.last()));
    }
    registraFormsLotes();
    auto *registro = abre<QWidget>(QStringLiteral("Tfrm%1_Registro").arg(l.sigla));
    ASSERT_NE(registro, nullptr);
    auto *ref = registro->findChild<QLineEdit *>("edID_" + l.sigla);
    auto *nr = registro->findChild<QLineEdit *>("dbeNR_" + l.sigla);
    auto *salvar = registro->findChild<QPushButton *>("btnSalvar");
    ASSERT_TRUE(ref && nr && salvar);
    // The reference typed over the last one and Enter: the record loads, the protocol box next.
    const auto carrega = [&](const QString &r) {
        ref->setFocus();
        ref->selectAll();
        digitaEmRajada(r + '\n');
    };
    for (const QString &r : registros) {
        carrega(r);
        digitaEmRajada(protocolo.toLower());
        QTest::mouseClick(salvar, Qt::LeftButton);
    }
    ASSERT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
    QSqlQuery q(banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DISTINCT ID_LOTE FROM %1 WHERE %2 IN ('%3', '%4')")
                           .arg(l.registro, l.chave, registros[0], registros[1])));
    ASSERT_TRUE(q.next());
    const QString lote = q.value(0).toString();
    EXPECT_FALSE(q.next()) << "one batch row for the protocol";
    EXPECT_GT(lote.toInt(), 1);

    auto *f = abre<FormRelatLotes>("TfrmRelat_" + l.sigla + "_Lotes");
    ASSERT_NE(f, nullptr);
    poePeriodo(f, hoje.addDays(-7), hoje.addDays(7));
    // The report run and read back: the batch line (key, kind, no file name, protocol, the day,
    // its state) and each record's line in the same state, among `lotes` batches.
    const auto listado = [&](const QString &estado, int lotes = 1) {
        const int vezes = visto.vezes;
        gera(f);
        ASSERT_EQ(visto.vezes, vezes + 1);
        const std::optional<QString> pdf =
            confereNoPdf({QStringLiteral("Total de lotes: %1").arg(lotes)});
        ASSERT_TRUE(pdf) << "pdftotext (poppler-utils) is needed";
        EXPECT_EQ(linhasCom(*pdf,
                            QStringLiteral("^%1 %2 - Registro %3 %4 %5$")
                                .arg(lote, l.sigla, protocolo)
                                .arg(hoje.toString(QStringLiteral("dd/MM/yyyy")), estado))
                      .size(),
                  1)
            << pdf->toStdString();
        for (const QString &r : registros)
            EXPECT_EQ(linhasCom(*pdf, QStringLiteral("^%1 %2 CLI %2 .*%3$").arg(l.sigla, r, estado))
                          .size(),
                      1)
                << pdf->toStdString();
    };
    listado(QStringLiteral("Em Processamento"));

    // Both numbers typed, with today's date, and saved.
    registro->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(registro));
    for (int i = 0; i < registros.size(); ++i) {
        carrega(registros[i]);
        nr->setFocus();
        nr->setCursorPosition(0);
        digitaEmRajada(QStringLiteral("261234567%1\t").arg(i) +
                       hoje.toString(QStringLiteral("ddMMyyyy")));
        QTest::mouseClick(salvar, Qt::LeftButton);
    }
    ASSERT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
    listado(QStringLiteral("Processado com Sucesso"));

    // The row as an earlier version stored it: no date, so no period finds it until the upgrade
    // dates it (batch 1, stored without a date as well, with it).
    executa(QStringLiteral("UPDATE %1 SET DATA_PROCESSAMENTO = NULL WHERE ID_LOTE = %2")
                .arg(l.lote, lote));
    gera(f);
    EXPECT_TRUE(confereNoPdf({QStringLiteral("Total de lotes: 0")}));
    aplicaAtualizacoes(banco(), QStringLiteral("1.0.4"));
    listado(QStringLiteral("Processado com Sucesso"), 2);
}

INSTANTIATE_TEST_SUITE_P(Lados, LoteDigitado, testing::Bool(), nomeLado);

} // namespace
