// The checking forms of both sides opened through the launcher: their texts and profile, and a
// run's request as the preview receives it (bound rows, file name, nulls, logo, pages).
#include "records/editor/EditorRegistro.h"
#include "registers/partes/uAdq_Vend.h"
#include "registers/servicos/uServico.h"
#include "reports/conferencia/FormConferencia.h"
#include "tests/reports/apoio/FormRelatorioTeste.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class FormConf : public FormRelatorioTeste
{
protected:
    void SetUp() override
    {
        FormRelatorioTeste::SetUp();
        instalaLayout("Conf_" + lado().sigla);
    }
    QString chave() const { return "TfrmConf_" + lado().sigla; }
    FormConferencia *abreConf() { return abre<FormConferencia>(chave()); }
};

TEST_P(FormConf, abrePeloMenuComOsTextosDoLado)
{
    FormConferencia *f = abreConf();
    ASSERT_NE(f, nullptr);
    const QString s = lado().sigla;
    EXPECT_EQ(f->windowTitle(), " Conferência de " + s);
    EXPECT_EQ(f->rgFiltroData->title(), " Filtrar por Data de ");
    EXPECT_EQ(f->rbRegistro->text(), "Registro do " + s);
    EXPECT_EQ(f->rbCadastro->text(), "Cadastro");
    EXPECT_EQ(f->rbInicioOperacao->text(), "Início da Operação");
    EXPECT_TRUE(f->rbRegistro->isChecked());
    EXPECT_EQ(f->lbParte->text(), lado().venda ? "Vendedor:" : "Adquirente:");
    FormConferencia *outro = abreConf(); // several may be open
    EXPECT_NE(outro, f);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));

    // Nothing filled in: the reference box gets the focus on both sides; nothing runs.
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_FALSE(roteiro.vistas.isEmpty());
    EXPECT_EQ(roteiro.vistas.last().texto, TextoSemCriterio);
    EXPECT_EQ(QApplication::focusWidget(), f->edID_Referencia);
    EXPECT_EQ(visto.vezes, 0);

    // A reference without record: the acquisition side clears the party code too, the sale
    // side only the period.
    confirma(f->edID_Parte, "999");
    confirma(f->edID_Referencia, "ZZ9");
    EXPECT_EQ(roteiro.vistas.last().texto, s + " ZZ9 não encontrado!");
    EXPECT_EQ(f->edID_Parte->text(), lado().venda ? "999" : "");
}

// A reference found, then a period filled (as in another report form): both filter, by the
// operations' start.
TEST_P(FormConf, geraReferenciaEPeriodoPeloInicioDaOperacao)
{
    gravaLogotipo();

    FormConferencia *f = abreConf();
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Referencia, "AB-1/24");
    poePeriodo(f, QDate(2024, 1, 1), QDate(2024, 1, 31));
    f->rbInicioOperacao->setChecked(true);
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);

    ASSERT_EQ(visto.vezes, 1) << (roteiro.vistas.isEmpty()
                                      ? std::string()
                                      : roteiro.vistas.last().texto.toStdString());
    EXPECT_EQ(visto.nomeArquivo, "AB124_0101202431012024");
    EXPECT_FALSE(visto.converteNulos);
    EXPECT_TRUE(visto.logotipo);
    QStringList pontes;
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13})
        pontes << DadosRelatorio::ponte(n);
    EXPECT_EQ(visto.pontes, pontes);
    EXPECT_EQ(colunas(visto.linhas["frxDBDataset"], {lado().chave, "MIN_DATA_INICIO"}),
              QStringList{"AB-1/24|05/01/2024"});
    // The details follow their masters in the prepared pages.
    EXPECT_EQ(textosDe(visto.paginas, "Enquadramento"), QStringList{"101"});
    EXPECT_EQ(textosDe(visto.paginas, "DI"), QStringList{"24/0000001-1"});
    EXPECT_EQ(textosDe(visto.paginas, "Pagamento"), QStringList({"P11", "P12"}));
    EXPECT_EQ(textosDe(visto.paginas, "InicioOperacao"),
              QStringList{"Início da Operação: 05/01/2024"});
}

// The other party's address line: the street number after ", " when there is one, and no
// stray ", " when there is none.
TEST_P(FormConf, enderecoSemNumeroSemVirgulaSolta)
{
    const QList<QPair<const char *, QString>> casos = {
        {"'100'", "Endereço: Main Street, 100  - Boston "},
        {"NULL", "Endereço: Main Street  - Boston "},
        {"' '", "Endereço: Main Street  - Boston "},
    };
    auto *f = abreConf();
    ASSERT_NE(f, nullptr);
    for (const auto &[numero, linha] : casos) {
        SCOPED_TRACE(numero);
        executa(QStringLiteral("UPDATE ADQ_VEND SET NUMERO = %1 WHERE ID_ADQ_VEND = 10")
                    .arg(QLatin1String(numero)));
        visto = {};
        confirma(f->edID_Referencia, "AB-1/24");
        QTest::mouseClick(f->btnGerar, Qt::LeftButton);
        ASSERT_EQ(visto.vezes, 1);
        EXPECT_EQ(textosDe(visto.paginas, "OutroEndereco"), QStringList{linha});
    }
}

// The report as a PDF file reads back with its texts, and without what must not print.
TEST_P(FormConf, pdfLidoPeloPdftotext)
{
    auto *f = abreConf();
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Referencia, "AB-1/24");
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(visto.vezes, 1);
    const QString s = lado().sigla;
    const std::optional<QString> pdf =
        confereNoPdf({"Conferência de " + s,
                      s + ": AB-1/24",
                      "Enquadramento:",
                      "Vivo",
                      "24/0000001-1",
                      "24/0000000011",
                      "Cancelado",
                      "PROT6",
                      "Página 1 de 1"},
                     {"Pendente", "Enviado", "24/0000002-2", "24/0000000022"});
    // The page header repeats the title from page 2 on: page 1 shows it once.
    if (pdf) {
        EXPECT_EQ(pdf->count("Conferência de " + s), 1);
    }
}

// Codes typed short in a party, a service and a record, each saved through its form opened by
// the launcher, are stored padded with zeros as the registers keep them ("23" is "023"), and the
// checking report prints their names; an operation's country kept unpadded by an older version
// prints its name too. Rows kept unpadded are loaded in their forms, with their names, and saved
// without being taken for another user's change.
TEST_P(FormConf, codigosCurtosGuardadosComZerosEImpressosComONome)
{
    using R = Mensagens::Resposta;
    const LadoLote &l = lado();
    executa("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('023', 'PAIS VINTE E TRES')");
    executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) "
            "VALUES ('078', 'MOEDA SETENTA E OITO', 'M$')");
    executa("UPDATE ADQ_VEND SET NACIONALIDADE = 1, UF = 'EX' WHERE ID_ADQ_VEND IN (10, 11)");
    executa("UPDATE ADQ_VEND SET ID_PAIS = '23' WHERE ID_ADQ_VEND = 11");
    executa(QStringLiteral("UPDATE %1 SET ID_MOEDA = '78' WHERE %2 = 'AB-3/24'")
                .arg(l.registro, l.chave));
    // The forms registered here go with the test.
    const QStringList registrados = formsRegistrados();
    const auto remove = qScopeGuard([&registrados] {
        for (const QString &k : formsRegistrados())
            if (!registrados.contains(k))
                removeForm(k);
    });
    registraFormsCadastros();
    registraFormsAquisicao();
    registraFormsVendas();
    const auto texto = [this](const QString &sql) {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0).toString() : QString();
    };

    // The party: its country typed "23".
    auto *parte = qobject_cast<TfrmAdq_Vend *>(lancaForm(QStringLiteral("TfrmAdq_Vend")));
    ASSERT_NE(parte, nullptr);
    confirma(parte->dbeID_Adq_Vend, "10");
    ASSERT_EQ(parte->estado(), EstadoCadastro::Carregado);
    confirma(parte->dbePais, "23");
    EXPECT_EQ(parte->edPais->text(), "PAIS VINTE E TRES");
    roteiro.respostas << QVariant::fromValue(R::Nao); // no rectification marks
    QTest::mouseClick(parte->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(texto("SELECT ID_PAIS FROM ADQ_VEND WHERE ID_ADQ_VEND = 10"), "023");
    // A party kept unpadded: found with its name, saved without a false change.
    confirma(parte->dbeID_Adq_Vend, "11");
    ASSERT_EQ(parte->estado(), EstadoCadastro::Carregado);
    EXPECT_EQ(parte->edPais->text(), "PAIS VINTE E TRES");
    parte->dbeNome->setFocus();
    parte->dbeNome->selectAll();
    QTest::keyClicks(parte->dbeNome, "Other Abroad Ltd");
    roteiro.respostas << QVariant::fromValue(R::Nao);
    const qsizetype vistas = roteiro.vistas.size();
    QTest::mouseClick(parte->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(texto("SELECT NOME FROM ADQ_VEND WHERE ID_ADQ_VEND = 11"), "Other Abroad Ltd");
    EXPECT_EQ(texto("SELECT ID_PAIS FROM ADQ_VEND WHERE ID_ADQ_VEND = 11"), "23");
    for (qsizetype i = vistas; i < roteiro.vistas.size(); ++i)
        EXPECT_FALSE(roteiro.vistas[i].texto.contains("outro usuário"))
            << roteiro.vistas[i].texto.toStdString();
    parte->close();

    // The service: its country "23" and its currency "78".
    auto *servico = qobject_cast<TfrmServico *>(lancaForm(QStringLiteral("TfrmServico")));
    ASSERT_NE(servico, nullptr);
    roteiro.respostas << QVariant::fromValue(R::Sim); // "Código não encontrado!\rDeseja incluir?"
    confirma(servico->dbeID_Servico, "SV1");
    ASSERT_EQ(servico->estado(), EstadoCadastro::Novo);
    QTest::keyClicks(servico->dbeDescricao, "Frete");
    confirma(servico->dbeID_NBS, "101010101");
    confirma(servico->dbeID_Pais, "23");
    EXPECT_EQ(servico->edPais->text(), "PAIS VINTE E TRES");
    confirma(servico->dbeID_Moeda, "78");
    EXPECT_EQ(servico->edMoeda->text(), "MOEDA SETENTA E OITO");
    QTest::mouseClick(servico->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(texto("SELECT ID_PAIS || '|' || ID_MOEDA FROM SERVICO WHERE ID_SERVICO = 'SV1'"),
              "023|078");
    servico->close();

    // The record: a new one with the currency typed "78", and an operation kept unpadded.
    const QString chaveEditor = QStringLiteral("Tfrm") + l.sigla + QStringLiteral("_Dados");
    auto *editor = qobject_cast<EditorRegistro *>(lancaForm(chaveEditor));
    ASSERT_NE(editor, nullptr);
    const auto digita = [editor](const QString &nome, const QString &valor) {
        auto *e = editor->findChild<QLineEdit *>(nome);
        ASSERT_NE(e, nullptr) << nome.toStdString();
        e->setText(valor);
        emit e->textEdited(valor);
        emit e->editingFinished();
    };
    const auto carrega = [editor, &l](const QString &ref) {
        editor->findChild<QLineEdit *>(QStringLiteral("edID_") + l.sigla)->setText(ref);
        editor->carrega();
    };
    roteiro.respostas << QVariant::fromValue(R::Sim); // a new record
    carrega("ZZ1");
    ASSERT_EQ(editor->referencia(), "ZZ1");
    digita("dbeID_" + l.parte.titulo, "1");
    digita("dbeID_" + l.contraparte.titulo, "10");
    digita("dbeID_Moeda", "78");
    EXPECT_EQ(editor->findChild<QLineEdit *>("edMoeda")->text(), "MOEDA SETENTA E OITO");
    ASSERT_TRUE(editor->salvar());
    EXPECT_EQ(
        texto(QStringLiteral("SELECT ID_MOEDA FROM %1 WHERE %2 = 'ZZ1'").arg(l.registro, l.chave)),
        "078");
    executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_NBS, ID_PAIS, VALOR) "
                           "VALUES ('ZZ1', 1, '101010101', '23', 5)")
                .arg(l.operacao, l.chave));
    // A record kept with its currency unpadded: found with its name, saved without a false
    // change.
    carrega("AB-3/24");
    EXPECT_EQ(editor->findChild<QLineEdit *>("edMoeda")->text(), "MOEDA SETENTA E OITO");
    digita("dbeDocumento", "DOC 3");
    const qsizetype vistasEditor = roteiro.vistas.size();
    EXPECT_TRUE(editor->salvar());
    for (qsizetype i = vistasEditor; i < roteiro.vistas.size(); ++i)
        EXPECT_FALSE(roteiro.vistas[i].texto.contains("outro usuário"))
            << roteiro.vistas[i].texto.toStdString();
    EXPECT_EQ(texto(QStringLiteral("SELECT DOCUMENTO || '|' || ID_MOEDA FROM %1 WHERE %2 = "
                                   "'AB-3/24'")
                        .arg(l.registro, l.chave)),
              "DOC 3|78");
    editor->close();

    // The report names the party's country, the currency and the operation's country.
    auto *f = abreConf();
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Referencia, "ZZ1");
    QTest::mouseClick(f->btnGerar, Qt::LeftButton);
    ASSERT_EQ(visto.vezes, 1);
    EXPECT_EQ(textosDe(visto.paginas, "OutroPais"), QStringList{"País: 023 - PAIS VINTE E TRES"});
    EXPECT_EQ(textosDe(visto.paginas, "Moeda"), QStringList{"Moeda: 078 - MOEDA SETENTA E OITO"});
    EXPECT_EQ(textosDe(visto.paginas, "PaisDescricao"), QStringList{"País 023: PAIS VINTE E TRES"});
    confereNoPdf({"PAIS VINTE E TRES", "MOEDA SETENTA E OITO"});
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window, filled in, and the first page of its report saved as PNGs to look at.
TEST_P(FormConf, DISABLED_capturaDaJanela)
{
    if (destinoCaptura().isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    auto *f = abreConf();
    ASSERT_NE(f, nullptr);
    confirma(f->edID_Parte, "1");
    poePeriodo(f, QDate(2024, 1, 1), QDate(2024, 1, 31));
    capturaDaJanela(f, chave());
}

INSTANTIATE_TEST_SUITE_P(Lados, FormConf, testing::Bool(), nomeLado);

} // namespace
