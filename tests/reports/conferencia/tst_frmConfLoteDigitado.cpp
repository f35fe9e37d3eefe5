// A batch registered by hand, as a new user works it, through the launcher on both sides: one
// protocol typed with the Insert key on the payments of two records in "Registro de RP"
// ("Registro de RF") gives one batch row in processing; the checking report, read back from its
// PDF, prints it so under both payments until the second payment's number is typed and saved,
// and processed after it, as the batch row itself holds.
#include "followup/registro/FormRegistroPagamento.h"
#include "reports/conferencia/FormConferencia.h"
#include "tests/reports/apoio/FormRelatorioTeste.h"
#include "tests/testsupport/Rajada.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class LoteDigitadoNaConferencia : public FormRelatorioTeste
{
protected:
    // Client 1 with the foreign party 10; the registered records RAS0001 and RAS0002 (RVS...),
    // one operation each, and their payments PGTO-001 and PGTO-002, one payment row each, with
    // neither number nor batch.
    void gravaRegistros() override
    {
        const LadoLote &l = lado();
        executa(QStringLiteral("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO) VALUES ('220', 'DOLAR')"));
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, CNPJ_CPF) VALUES "
                               "(1, 1, 'Cliente Um', '11222333000181')"));
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME) VALUES (10, -1, "
                               "'Vendor Abroad')"));
        for (int i = 1; i <= 2; ++i) {
            const QString reg = registro(i);
            executa(
                QStringLiteral("INSERT INTO %1 (%2, REFERENCIA, %3, %4, ID_MOEDA, VR_TOTAL, "
                               "%5, %6) VALUES ('%7', 'CLI %7', 1, 10, '220', 100, '260000000%8', "
                               "'2026-03-01')")
                    .arg(l.registro,
                         l.chave,
                         l.parte.coluna,
                         l.contraparte.coluna,
                         l.numero,
                         l.dataRegistro,
                         reg)
                    .arg(i));
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, MODO_PRESTACAO, DATA_INICIO, "
                                   "VALOR) VALUES ('%3', 1, 1, '2026-02-01', 100)")
                        .arg(l.operacao, l.chave, reg));
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, DOCUMENTO, %4) VALUES ('%5', "
                                   "'PGTO-00%6', 'NF %6', '2026-03-05')")
                        .arg(l.pagamento, l.chave, l.chavePagamento, l.dataPagamento, reg)
                        .arg(i));
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4, %5) VALUES ('%6', "
                                   "'PGTO-00%7', 1, 1, 100)")
                        .arg(l.dadosPagamento,
                             l.chave,
                             l.chavePagamento,
                             l.chaveLinhaPagamento,
                             l.valorLinhaPagamento,
                             reg)
                        .arg(i));
        }
    }

    QString registro(int i) const { return lado().sigla + QStringLiteral("000%1").arg(i); }
    QString protocolo() const
    {
        return lado().venda ? QStringLiteral("IF2026000050") : QStringLiteral("IP2026000050");
    }

    // "Registro de RP" (RF) as the menu opens it, with the record typed in and loaded.
    FormRegistroPagamento *registroDePagamentos(int i)
    {
        auto *f = abre<FormRegistroPagamento>(
            QStringLiteral("Tfrm%1_%2_Registro").arg(lado().sigla, lado().siglaPagamento));
        if (!f)
            return nullptr;
        confirma(f->findChild<QLineEdit *>(QStringLiteral("edID_") + lado().sigla), registro(i));
        EXPECT_EQ(f->pagamentos().recordCount(), 1);
        return f;
    }
    QTableView *grade(FormRegistroPagamento *f) const
    {
        return f->findChild<QTableView *>(QStringLiteral("dbg") + lado().siglaPagamento);
    }

    // The Insert key on the record's payment, answered with the protocol.
    void digitaProtocolo(int i)
    {
        FormRegistroPagamento *f = registroDePagamentos(i);
        ASSERT_TRUE(f);
        grade(f)->setFocus();
        roteiro.respostas << protocolo();
        QTest::keyClick(grade(f), Qt::Key_Insert);
        ASSERT_EQ(roteiro.vistas.size(), 1) << roteiro.textos().join('\n').toStdString();
        roteiro.vistas.clear();
        fecha(f);
    }

    // The payment's number and date typed into its cells, then "&Salvar".
    void digitaNumero(int i)
    {
        FormRegistroPagamento *f = registroDePagamentos(i);
        ASSERT_TRUE(f);
        QTableView *g = grade(f);
        g->setFocus();
        g->setCurrentIndex(
            g->model()->index(0, f->pagamentos().indiceCampo(lado().numeroPagamento)));
        digitaEmRajada(QStringLiteral("26000000010%1\t1003%2\n").arg(i).arg(2026));
        QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("btnSalvar")), Qt::LeftButton);
        EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'PGTO-00%4'")
                               .arg(lado().numeroPagamento, lado().pagamento, lado().chavePagamento)
                               .arg(i)));
        EXPECT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("26000000010%1").arg(i));
        fecha(f);
    }
    // Closed and gone, so that the menu opens it afresh.
    static void fecha(QWidget *f)
    {
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The checking report of client 1, printed to PDF and read back: the batch lines of its
    // payments.
    QStringList lotesNaConferencia()
    {
        auto *conf = abre<FormConferencia>("TfrmConf_" + lado().sigla);
        if (!conf)
            return {};
        confirma(conf->edID_Parte, QStringLiteral("1"));
        const int vezes = visto.vezes;
        gera(conf);
        EXPECT_EQ(visto.vezes, vezes + 1);
        const std::optional<QString> pdf = confereNoPdf({});
        EXPECT_TRUE(pdf) << "pdftotext (poppler-utils) is needed";
        fecha(conf);
        QStringList linhas;
        for (const QString &linha : pdf.value_or(QString()).split(u'\n'))
            if (linha.contains(QStringLiteral("Protocolo: ")))
                linhas << linha.simplified();
        return linhas;
    }

    // "<STATUS>|<LOTE_OK>" of every batch row.
    QStringList lotes() const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(
            q.exec(QStringLiteral("SELECT ID_LOTE, PROTOCOLO, STATUS, LOTE_OK FROM %1 ORDER BY 1")
                       .arg(lado().lote)));
        QStringList r;
        while (q.next()) {
            QStringList v;
            for (int c = 0; c < 4; ++c)
                v << (q.isNull(c) ? QStringLiteral("-") : q.value(c).toString().trimmed());
            r << v.join(u'|');
        }
        return r;
    }
};

TEST_P(LoteDigitadoNaConferencia, loteSegueOsNumerosDigitados)
{
    instalaLayout("Conf_" + lado().sigla);
    registraFormsLotes();
    digitaProtocolo(1);
    digitaProtocolo(2);
    ASSERT_EQ(lotes(), QStringList{"1|" + protocolo() + "|EP|-"});
    const QString emProcessamento = "Lote 1 Protocolo: " + protocolo() + " Em Processamento";
    const QString processado = "Lote 1 Protocolo: " + protocolo() + " Processado com Sucesso";
    EXPECT_EQ(lotesNaConferencia(), QStringList({emProcessamento, emProcessamento}));

    // One number: the batch waits for the other.
    digitaNumero(1);
    EXPECT_EQ(lotes(), QStringList{"1|" + protocolo() + "|EP|-"});
    EXPECT_EQ(lotesNaConferencia(), QStringList({emProcessamento, emProcessamento}));

    digitaNumero(2);
    EXPECT_EQ(lotes(), QStringList{"1|" + protocolo() + "|PS|1"});
    EXPECT_EQ(lotesNaConferencia(), QStringList({processado, processado}));
}

INSTANTIATE_TEST_SUITE_P(Lados, LoteDigitadoNaConferencia, testing::Bool(), nomeLado);

} // namespace
