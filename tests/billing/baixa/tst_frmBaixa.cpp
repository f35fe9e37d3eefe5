#include "billing/baixa/uRAS_Baixa.h"
#include "billing/baixa/uRVS_Baixa.h"
#include "tests/registers/Apoio.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/janelas/FechamentoForm.h"
#include "platform/Ambiente.h"
#include "tests/testsupport/MensagensRoteiro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// The form of either side on August 2025 (today 20/08/2025). Client 1 pays 100 per record and
// 30 per payment. A1 registered 05/08 without invoice, with payment P1 (one line of 15); A2
// registered 10/08 on invoice 10 "N10" (worth 999 until recomputed); invoice 11 "N11".
class FormBaixaLado : public CadastroTeste, public testing::WithParamInterface<bool>
{
protected:
    const PerfilBaixa &perfil() const { return GetParam() ? perfilBaixaRVS() : perfilBaixaRAS(); }
    const LadoLote &lado() const { return *perfil().lado; }

    void SetUp() override
    {
        CadastroTeste::SetUp();
        ambiente().relogio = [] {
            return QDateTime(QDate(2025, 8, 20), QTime(10, 0));
        };
        registraFormsBaixa();
        const LadoLote &l = lado();
        for (const char *sql :
             {"INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, VALOR_PROCESSO, VALOR_PROCESSO_PAGTO) "
              "VALUES (1, 'CLIENTE UM', 100, 30)",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, VALOR) VALUES (10, 'N10', 1, 999)",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, VALOR) VALUES (11, 'N11', 1, 999)"})
            executa(QString::fromUtf8(sql));
        for (const auto &[id, data, nf] :
             {std::tuple{"A1", "2025-08-05", "NULL"}, std::tuple{"A2", "2025-08-10", "10"}})
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, ID_NF) VALUES ('%6', 1, "
                                   "'0000000001', '%7', %8)")
                        .arg(l.registro, l.chave, l.parte.coluna, l.numero, l.dataRegistro)
                        .arg(QLatin1String(id), QLatin1String(data), QLatin1String(nf)));
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES ('A1', 'P1', "
                               "'000000000011', '2025-08-12')")
                    .arg(l.pagamento,
                         l.chave,
                         l.chavePagamento,
                         l.numeroPagamento,
                         l.dataRegistroPagamento));
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4, %5) VALUES ('A1', 'P1', "
                               "1, 1, 15)")
                    .arg(l.dadosPagamento,
                         l.chave,
                         l.chavePagamento,
                         l.chaveLinhaPagamento,
                         l.valorLinhaPagamento));
    }
    void TearDown() override
    {
        for (const char *f : {"TfrmRAS_Baixa", "TfrmRVS_Baixa", "TfrmComissao_Baixa"})
            removeForm(QLatin1String(f));
        CadastroTeste::TearDown();
    }
    FormBaixa *abre()
    {
        auto *f = qobject_cast<FormBaixa *>(lancaForm(perfil().classe));
        EXPECT_NE(f, nullptr);
        if (f) {
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        }
        return f;
    }
    FormBaixa *abreECarrega(bool faturados = false)
    {
        FormBaixa *f = abre();
        if (!f)
            return nullptr;
        digitaEConfirma(f->edID_Cliente, QStringLiteral("1"));
        f->cbFaturados->setChecked(faturados);
        EXPECT_TRUE(f->carrega());
        return f;
    }
    QStringList nfs(ClientDataSet &lista) const
    {
        QStringList l;
        for (int i = 0; i < lista.recordCount(); ++i)
            l << lista.valorEm(i, lista.indiceCampo(QStringLiteral("NF"))).toString();
        return l;
    }
    QVariant nfRegistro(const char *id) const
    {
        return valorBanco(QStringLiteral("SELECT ID_NF FROM %1 WHERE %2 = '%3'")
                              .arg(lado().registro, lado().chave, QLatin1String(id)));
    }
    // Types a number into a grid's NF cell as the user does.
    static void digitaNF(QTableView *grade, int linha, const QString &numero)
    {
        const int col =
            static_cast<DataSource *>(grade->model())->dataSet()->indiceCampo(QStringLiteral("NF"));
        ASSERT_TRUE(grade->model()->setData(grade->model()->index(linha, col), numero));
    }
};

TEST_P(FormBaixaLado, abreUmaVezComOsTextosDoLado)
{
    FormBaixa *f = abre();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(lancaForm(perfil().classe), f);
    EXPECT_EQ(f->windowTitle(), perfil().legenda);
    EXPECT_EQ(f->edID_Cliente->objectName(), perfil().campoCliente);
    EXPECT_EQ(f->dbgRegistros->objectName(), perfil().gradeRegistros);
    EXPECT_EQ(f->lbSemNF->text(), perfil().semNF);
    EXPECT_EQ(f->cbMes->currentText(), QStringLiteral("Agosto"));
    EXPECT_EQ(f->cbAno->currentText(), QStringLiteral("2025"));
    EXPECT_EQ(f->cbAno->itemText(0), QStringLiteral("2020"));

    // Without a whole-number client the load is refused and nothing is listed.
    for (const char *codigo : {"", "1X"}) {
        roteiro.vistas.clear();
        digitaEConfirma(f->edID_Cliente, QLatin1String(codigo));
        EXPECT_FALSE(f->carrega());
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].texto, perfil().informeCliente);
    }
    EXPECT_EQ(f->edNome->text(), perfil().naoEncontrado);
    digitaEConfirma(f->edID_Cliente, QStringLiteral("1"));
    EXPECT_EQ(f->edNome->text(), QStringLiteral("CLIENTE UM"));
}

TEST_P(FormBaixaLado, cargaAplicaERecarrega)
{
    FormBaixa *f = abreECarrega();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->registros().recordCount(), 1); // A1; A2 has an invoice
    EXPECT_EQ(f->pagamentos().recordCount(), 1);
    // Rows without number are blue, with a number red.
    const QModelIndex i0 = f->dbgRegistros->model()->index(0, 0);
    EXPECT_EQ(i0.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    digitaNF(f->dbgRegistros, 0, QStringLiteral("N11"));
    EXPECT_EQ(i0.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    digitaNF(f->dbgPagamentos, 0, QStringLiteral("N11"));

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    EXPECT_TRUE(f->aplica());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto,
              perfil().perguntaAplicar + QStringLiteral(" nos Processos selecionados?"));
    EXPECT_EQ(nfRegistro("A1").toInt(), 11);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT VALOR FROM NF WHERE ID_NF = 11")).toDouble(),
              130.0);
    // Reloaded: the settled rows left the list of rows without invoice.
    EXPECT_EQ(f->registros().recordCount(), 0);
    EXPECT_EQ(f->pagamentos().recordCount(), 0);
    EXPECT_FALSE(andamento.barraAberta());
}

// Another workstation links A1 to invoice 10 after this list was loaded: the apply keeps that
// link, names the row in a message and shows the list again.
TEST_P(FormBaixaLado, aplicarMostraOsAlteradosPorOutroUsuario)
{
    FormBaixa *f = abreECarrega();
    ASSERT_NE(f, nullptr);
    {
        QSqlDatabase outro = QSqlDatabase::cloneDatabase(banco(), QStringLiteral("outroUsuario"));
        ASSERT_TRUE(outro.open());
        QSqlQuery q(outro);
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE %1 SET ID_NF = 10 WHERE %2 = 'A1'")
                               .arg(lado().registro, lado().chave)));
        q.finish();
        outro.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outroUsuario"));
    digitaNF(f->dbgRegistros, 0, QStringLiteral("N11"));
    digitaNF(f->dbgPagamentos, 0, QStringLiteral("N11"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    f->aplica();
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].texto,
              lado().sigla + QStringLiteral(" A1 - alterado por outro usuário"));
    EXPECT_EQ(nfRegistro("A1").toInt(), 10);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT VALOR FROM NF WHERE ID_NF = 11")).toDouble(),
              30.0); // the payment, which nobody else touched
    // Reloaded: A1 has an invoice now and left the list.
    EXPECT_EQ(f->registros().recordCount(), 0);
}

// What an apply leaves is told once it has ended: a single row in its own box with the text it
// always had, two or more (here also 50) in one refusals window that lists every row, and no
// box of a row. Both lists: the numbers no invoice was created for, and the rows another user
// linked meanwhile.
TEST_P(FormBaixaLado, oQueOAplicarDeixaVaiNumaJanela)
{
    FormBaixa *f = abre();
    ASSERT_NE(f, nullptr);
    digitaEConfirma(f->edID_Cliente, QStringLiteral("1"));
    const QString &sigla = lado().sigla;
    // The record rows without invoice: A1, then B002, B003, ... as many as asked.
    int registros = 1;
    auto listaSemNF = [&](int n) {
        executa(QStringLiteral("UPDATE %1 SET ID_NF = NULL WHERE %2 <> 'A2'")
                    .arg(lado().registro, lado().chave));
        for (; registros < n; ++registros)
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES ('B%6', 1, "
                                   "'0000000002', '2025-08-06')")
                        .arg(lado().registro,
                             lado().chave,
                             lado().parte.coluna,
                             lado().numero,
                             lado().dataRegistro)
                        .arg(registros + 1, 3, 10, QLatin1Char('0')));
        EXPECT_TRUE(f->carrega());
        EXPECT_EQ(f->registros().recordCount(), n);
        QStringList nomes;
        for (int i = 0; i < f->registros().recordCount(); ++i)
            nomes << sigla + QLatin1Char(' ') +
                         f->registros()
                             .valorEm(i, f->registros().indiceCampo(lado().chave))
                             .toString()
                             .trimmed();
        return nomes;
    };
    auto numeroEmCadaRegistro = [&](const QString &numero) {
        for (int i = 0; i < f->registros().recordCount(); ++i)
            digitaNF(f->dbgRegistros, i, numero);
    };
    auto confere = [&](const QStringList &linhas, const QString &umaSo, const QString &cabecalho) {
        const QList<MensagensRoteiro::Vista> caixas = roteiro.caixas();
        ASSERT_EQ(caixas.size(), 1) << roteiro.textos().join('\n').toStdString();
        if (linhas.size() == 1) {
            EXPECT_EQ(caixas[0].tipo, QStringLiteral("aviso"));
            EXPECT_EQ(caixas[0].texto, umaSo);
            return;
        }
        EXPECT_EQ(caixas[0].tipo, QStringLiteral("recusas"));
        EXPECT_EQ(caixas[0].texto, cabecalho);
        QStringList vistas = caixas[0].linhas;
        QStringList esperadas = linhas;
        vistas.sort();
        esperadas.sort();
        EXPECT_EQ(vistas, esperadas);
    };

    for (const int n : {1, 2, 50}) {
        SCOPED_TRACE(n);
        // A number the client has no invoice of, not created: every record row is left.
        const QStringList nomes = listaSemNF(n);
        numeroEmCadaRegistro(QStringLiteral("X99"));
        roteiro.vistas.clear();
        roteiro.respostas = {QVariant::fromValue(R::Sim), QVariant::fromValue(R::Nao)};
        f->aplica();
        confere(nomes,
                QStringLiteral("Processos não baixados:\r") + nomes.value(0),
                QStringLiteral("Os %1 processos abaixo não foram baixados:").arg(n));

        // Another user links every record row to invoice 10 after the load: all kept.
        listaSemNF(n);
        numeroEmCadaRegistro(QStringLiteral("N11"));
        QSqlDatabase outro = QSqlDatabase::cloneDatabase(banco(), QStringLiteral("outroUsuario"));
        ASSERT_TRUE(outro.open());
        {
            QSqlQuery q(outro);
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE %1 SET ID_NF = 10 WHERE %2 <> 'A2'")
                                   .arg(lado().registro, lado().chave)));
        }
        outro.close();
        outro = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("outroUsuario"));
        roteiro.vistas.clear();
        roteiro.respostas = {QVariant::fromValue(R::Sim)};
        f->aplica();
        QStringList alterados;
        for (const QString &nome : nomes)
            alterados << nome + QStringLiteral(" - alterado por outro usuário");
        confere(alterados,
                alterados.value(0),
                QStringLiteral("Os %1 processos abaixo não foram alterados:").arg(n));
        EXPECT_EQ(nfRegistro("A1").toInt(), 10);
    }
}

TEST_P(FormBaixaLado, inserirNumeroEmTodasEDeleteLimpaUma)
{
    FormBaixa *f = abreECarrega(true);
    ASSERT_NE(f, nullptr);
    QString pedido;
    f->dialogoNF = [&pedido](qint64 cliente, const QString &numero) {
        EXPECT_EQ(cliente, 1);
        pedido = numero;
        return std::optional<QPair<qint64, QString>>(qMakePair(qint64(11), QStringLiteral("N11")));
    };
    f->dbgRegistros->setFocus();
    QTest::keyClick(f->dbgRegistros, Qt::Key_Insert);
    EXPECT_EQ(pedido, QString()); // the first row (A1) has no number yet
    EXPECT_EQ(nfs(f->registros()), QStringList({"N11", "N11"}));
    EXPECT_EQ(nfs(f->pagamentos()), QStringList({"N11"}));
    EXPECT_EQ(f->nrNFAtual(), QStringLiteral("N11"));
    // Nothing is written before the apply.
    EXPECT_TRUE(nfRegistro("A1").isNull());

    f->dbgRegistros->setCurrentIndex(f->dbgRegistros->model()->index(1, 0));
    QTest::keyClick(f->dbgRegistros, Qt::Key_Delete);
    EXPECT_EQ(nfs(f->registros()), QStringList({"N11", ""}));

    // Closing with typed numbers asks; Cancel keeps the form open.
    roteiro.respostas = {QVariant::fromValue(R::Cancelar)};
    EXPECT_FALSE(f->close());
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, TextoFechamentoPadrao);
}

TEST_P(FormBaixaLado, f2PosicionaEF3AbreOFiltro)
{
    FormBaixa *f = abreECarrega(true);
    ASSERT_NE(f, nullptr);
    QString tabela;
    QList<QPair<QString, QString>> opcoes;
    ambiente().pesquisaChave =
        [&](const QString &t, const QString &, const QList<QPair<QString, QString>> &o) {
            tabela = t;
            opcoes = o;
            return QStringLiteral("a2"); // any case
        };
    f->dbgRegistros->setFocus();
    QTest::keyClick(f->dbgRegistros, Qt::Key_F2);
    EXPECT_EQ(tabela, lado().registro);
    ASSERT_FALSE(opcoes.isEmpty());
    EXPECT_EQ(opcoes.last().first, QStringLiteral("Nº de Registro do ") + lado().sigla);
    EXPECT_EQ(f->registros()
                  .valorEm(f->dbgRegistros->currentIndex().row(),
                           f->registros().indiceCampo(lado().chave))
                  .toString(),
              QStringLiteral("A2"));

    QTest::keyClick(f->dbgRegistros, Qt::Key_Escape);
    QTest::keyClick(f->dbgRegistros, Qt::Key_F3);
    ASSERT_NE(f->ultimoFiltro(), nullptr);
    EXPECT_EQ(f->ultimoFiltro()->tipo(),
              lado().venda ? TipoLista::RVS_Baixa : TipoLista::RAS_Baixa);
}

TEST_P(FormBaixaLado, cargaNaoRecomecaDentroDaMesmaEApagarRecarrega)
{
    FormBaixa *f = abreECarrega(true);
    ASSERT_NE(f, nullptr);
    // A second load asked for while the first one reports its progress does not run.
    int pedidos = 0;
    bool segunda = true;
    andamento.aoPasso = [&](const ProgressoRoteiro::Passo &p) {
        if (p.tipo == QStringLiteral("avanca") && pedidos++ == 0)
            segunda = f->carrega();
    };
    EXPECT_TRUE(f->carrega());
    andamento.aoPasso = {};
    EXPECT_FALSE(segunda);
    EXPECT_TRUE(f->btnAplicar->isEnabled()); // given back after the run
    EXPECT_EQ(f->registros().recordCount(), 2);

    // "Apagar Números de NF" unlinks, deletes invoice 10 (no other row uses it) and lists the
    // rows again.
    digitaNF(f->dbgRegistros, 0, QStringLiteral("N10"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnApagar, Qt::LeftButton);
    EXPECT_TRUE(nfRegistro("A2").isNull());
    EXPECT_EQ(contaLinhas(QStringLiteral("NF"), QStringLiteral("ID_NF = 10")), 0);
    EXPECT_EQ(nfs(f->registros()), QStringList({"", ""}));
}

INSTANTIATE_TEST_SUITE_P(Lados, FormBaixaLado, testing::Values(false, true), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window saved as a PNG to look at.
class CapturaBaixa : public FormBaixaLado
{
};

TEST_P(CapturaBaixa, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    FormBaixa *f = abreECarrega(true);
    ASSERT_NE(f, nullptr);
    digitaNF(f->dbgRegistros, 0, QStringLiteral("N11"));
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + perfil().classe + QStringLiteral(".png")));
}

INSTANTIATE_TEST_SUITE_P(Lados, CapturaBaixa, testing::Values(false, true), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
