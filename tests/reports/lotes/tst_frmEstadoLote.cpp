// One batch state in both reports that print it: the checking report's payment batches and the
// batch report's batch lines, each read back from its PDF, give a batch the same words, and the
// batch report's state list selects by the state it prints. Both forms through the launcher.
// What the pages hold is what they show: every line of text fits its box, so the preview and
// the PDF, which draw the box's text clipped to it, show the whole of it.
#include "batches/nucleo/ArquivoLote.h"
#include "batches/nucleo/NomesLote.h"
#include "reports/conferencia/FormConferencia.h"
#include "reports/lotes/FormRelatLotes.h"
#include "reports/motor/Medidas.h"
#include "tests/reports/apoio/FormRelatorioTeste.h"

#include <QComboBox>
#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The payments of AB-1/24 below, each in a payment batch of its own (ZIP name L<batch>.zip,
// protocol PROT<batch>) in the state the batch row holds, with or without the payment's number.
struct CasoLote
{
    int lote;
    const char *status; // SQL text
    const char *numero; // SQL text
    const char *texto;  // what both reports print
};

// clang-format off
const CasoLote kCasos[] = {
    // Sent outside the program's follow-up, the number typed by hand: no state came back.
    {11, "NULL", "'261234567890'", "Processado com Sucesso"},
    {12, "'EP'", "NULL",           "Em Processamento"},
    {13, "'PR'", "'261234567891'", "Processado com Ressalvas"},
    {14, "NULL", "NULL",           "Não Enviado"},
    {15, "'FA'", "NULL",           "Falha"},
    {16, "''",   "'261234567892'", "Processado com Sucesso"},
};
// clang-format on

class EstadoNosRelatorios : public FormRelatorioTeste
{
protected:
    void SetUp() override
    {
        FormRelatorioTeste::SetUp();
        if (HasFatalFailure())
            return;
        instalaLayout("Conf_" + lado().sigla);
        instalaLayout(lado().sigla + "_Lotes");
        const LadoLote &l = lado();
        for (const CasoLote &c : kCasos) {
            executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, LOTE_%2, PROTOCOLO, STATUS) VALUES "
                                   "(%3, 'L%3.zip', 'PROT%3', %4)")
                        .arg(l.lote, l.siglaPagamento)
                        .arg(c.lote)
                        .arg(QLatin1String(c.status)));
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, %4, ID_LOTE) VALUES ('AB-1/24', "
                                   "'Q%5', %6, %5)")
                        .arg(l.pagamento, l.chave, l.chavePagamento, l.numeroPagamento)
                        .arg(c.lote)
                        .arg(QLatin1String(c.numero)));
        }
    }

    // The record's registration batch (AB-1/24's batch 5) under the longest ZIP name the
    // program writes, of the widest letters.
    QString nomeLongo() const
    {
        return nomeArquivoZip(
            definicaoArquivo(lado().venda ? TipoArquivo::RegistroRVS : TipoArquivo::RegistroRAS),
            QStringLiteral("MMMMMMMMMMMMMMMMMMMM"),
            QDateTime(QDate(2024, 1, 10), QTime(15, 30, 12)));
    }

    // The texts of the pages that do not fit their boxes (each line against the box's inner
    // width): what the drawing would cut.
    static QStringList cortados(const PaginasPreparadas &p)
    {
        QStringList r;
        for (const PaginaPreparada &pg : p.paginas)
            for (const ItemPreparado &it : pg.itens) {
                if (it.tipo != ItemPreparado::Tipo::Texto)
                    continue;
                const double largura = it.caixa.width() - 2 * Medidas::folgaHorizontal;
                for (const QString &l : it.linhas)
                    if (Medidas::larguraTexto(l, it.fonte) > largura + 1e-6)
                        r << it.nome + QStringLiteral(": ") + l;
            }
        return r;
    }

    // The line of the PDF text that holds the batch's protocol.
    static QString linhaDoLote(const QString &pdf, int lote)
    {
        const QString protocolo = QStringLiteral("PROT%1").arg(lote);
        for (const QString &linha : pdf.split(u'\n'))
            if (linha.contains(protocolo))
                return linha.simplified();
        return {};
    }
};

TEST_P(EstadoNosRelatorios, mesmoTextoNosDoisRelatorios)
{
    const QString zip = nomeLongo();
    executa(QStringLiteral("UPDATE %1 SET LOTE = '%2' WHERE ID_LOTE = 5").arg(lado().lote, zip));
    auto *conf = abre<FormConferencia>("TfrmConf_" + lado().sigla);
    ASSERT_NE(conf, nullptr);
    confirma(conf->edID_Referencia, "AB-1/24");
    gera(conf);
    ASSERT_EQ(visto.vezes, 1);
    const std::optional<QString> pdfConf = confereNoPdf({});
    ASSERT_TRUE(pdfConf) << "pdftotext (poppler-utils) is needed";
    EXPECT_TRUE(pdfConf->simplified().contains(
        QStringLiteral("Lote do Registro: 5 %1 Processado com Sucesso").arg(zip)))
        << pdfConf->toStdString();
    EXPECT_EQ(cortados(visto.paginas), QStringList());

    auto *lotes = abre<FormRelatLotes>("TfrmRelat_" + lado().sigla + "_Lotes");
    ASSERT_NE(lotes, nullptr);
    confirma(lotes->edID_Parte, "1");
    gera(lotes);
    ASSERT_EQ(visto.vezes, 2);
    const std::optional<QString> pdfLotes = confereNoPdf({});
    ASSERT_TRUE(pdfLotes);
    EXPECT_EQ(cortados(visto.paginas), QStringList());

    for (const CasoLote &c : kCasos) {
        SCOPED_TRACE(c.lote);
        const QString texto = QString::fromUtf8(c.texto);
        const QString naConf = linhaDoLote(*pdfConf, c.lote);
        EXPECT_EQ(naConf,
                  QStringLiteral("Lote %1 L%1.zip Protocolo: PROT%1 %2").arg(c.lote).arg(texto));
        // The batch line: key, kind, ZIP name, protocol, then its state (the date is empty).
        const QString naLista = linhaDoLote(*pdfLotes, c.lote);
        EXPECT_TRUE(
            naLista.contains(QRegularExpression(QStringLiteral("^%1 .* PROT%1 %2( |$)")
                                                    .arg(c.lote)
                                                    .arg(QRegularExpression::escape(texto)))))
            << naLista.toStdString();
    }
}

// "Situação Lote:" selects the batches that print the chosen state: the batch registered by
// hand among the processed ones, and not among those not sent.
TEST_P(EstadoNosRelatorios, situacaoPeloEstadoImpresso)
{
    auto *f = abre<FormRelatLotes>("TfrmRelat_" + lado().sigla + "_Lotes");
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Parte, "1");
    const struct
    {
        int linha;
        QList<int> lotes;
    } casos[] = {
        {1, {14}}, // Não Enviado
        {2, {12}}, // Em Processamento
        // Processado: batch 5 is AB-1/24's registration (PS), batch 6 its payment P11's, a
        // batch with no ZIP name (PR).
        {3, {5, 6, 11, 13, 16}},
        {4, {15}}, // Falha / Não Recebido
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(f->cbSituacao->itemText(c.linha).toStdString());
        f->cbSituacao->setCurrentIndex(c.linha);
        const int vezes = visto.vezes;
        gera(f);
        ASSERT_EQ(visto.vezes, vezes + 1);
        QList<int> lotes;
        for (const auto &l : visto.linhas.value(DadosRelatorio::ponte(1)).linhas)
            lotes << l[0].toInt();
        EXPECT_EQ(lotes, c.lotes);
    }
}

INSTANTIATE_TEST_SUITE_P(Lados, EstadoNosRelatorios, testing::Bool(), nomeLado);

} // namespace
