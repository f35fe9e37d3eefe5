#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "platform/Ambiente.h"
#include "records/prazos/PrazosForm.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What the deadline check of each side goes by in the program.
struct LadoPrazos
{
    const LadoLote &(*lado)();
    void (*registraForms)();
    const char *classe;
    const char *item;
    const char *ramo;      // the permissions of the item's menu branch, beyond 11 and 12
    const char *permissao; // the item's own
    const char *titulo;
};

// clang-format off
const LadoPrazos kRAS{&ladoRAS, &registraFormsAquisicao, "TfrmRAS_Prazos", "RASVerificarPrazos1",
                      "", "33", " Verificar Prazos - RAS"};
const LadoPrazos kRVS{&ladoRVS, &registraFormsVendas, "TfrmRVS_Prazos", "RVSVerificarPrazos1",
                      "34;", "53", " Verificar Prazos - RVS"};
// clang-format on

class FormPrazosLado : public TesteBanco, public testing::WithParamInterface<LadoPrazos>
{
protected:
    const LadoLote &lado() const { return GetParam().lado(); }

    void SetUp() override
    {
        TesteBanco::SetUp();
        GetParam().registraForms();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits(GetParam().classe))
                w->close();
        removeForm(QLatin1String(GetParam().classe));
        QTest::qWait(0);
        TesteBanco::TearDown();
    }

    // R1, registered 20/02/2014: operation 2 from 15/05/2014, operation 1 from 31/12/2013,
    // operation 3 without start. Payments (invoicings): P1 paid after its operation's start, P2
    // on it, P3 not paid, P4 and P5 cancelled (either mark). R2 has neither a registration nor
    // a start date.
    void montaRegistro()
    {
        const LadoLote &l = lado();
        const auto sql = [&](const char *modelo) {
            executa(QString::fromUtf8(modelo)
                        .replace(QLatin1String("<REG>"), l.registro)
                        .replace(QLatin1String("<ID>"), l.chave)
                        .replace(QLatin1String("<DATA_REG>"), l.dataRegistro)
                        .replace(QLatin1String("<OP>"), l.operacao)
                        .replace(QLatin1String("<PAG>"), l.pagamento)
                        .replace(QLatin1String("<ID_PAG>"), l.chavePagamento)
                        .replace(QLatin1String("<DATA_PAGTO>"), l.dataPagamento)
                        .replace(QLatin1String("<DATA_RP>"), l.dataRegistroPagamento)
                        .replace(QLatin1String("<DADOS>"), l.dadosPagamento)
                        .replace(QLatin1String("<ID_LINHA>"), l.chaveLinhaPagamento)
                        .replace(QLatin1String("<VR_LINHA>"), l.valorLinhaPagamento));
        };
        sql("INSERT INTO <REG> (<ID>, REFERENCIA, <DATA_REG>) VALUES ('R1', 'CLI 1', "
            "'2014-02-20')");
        sql("INSERT INTO <OP> (<ID>, ID_OPERACAO, ID_NBS, DATA_INICIO) VALUES "
            "('R1', 2, '115022000', '2014-05-15')");
        sql("INSERT INTO <OP> (<ID>, ID_OPERACAO, ID_NBS, DATA_INICIO) VALUES "
            "('R1', 1, '115022000', '2013-12-31')");
        sql("INSERT INTO <OP> (<ID>, ID_OPERACAO) VALUES ('R1', 3)");
        sql("INSERT INTO <PAG> (<ID>, <ID_PAG>, DOCUMENTO, <DATA_PAGTO>, <DATA_RP>) VALUES "
            "('R1', 'P1', 'NF 1', '2014-03-10', '2014-03-20')");
        sql("INSERT INTO <PAG> (<ID>, <ID_PAG>, DOCUMENTO, <DATA_PAGTO>) VALUES "
            "('R1', 'P2', 'NF 2', '2013-12-31')");
        sql("INSERT INTO <PAG> (<ID>, <ID_PAG>, DOCUMENTO) VALUES ('R1', 'P3', 'NF 3')");
        sql("INSERT INTO <PAG> (<ID>, <ID_PAG>, DOCUMENTO, <DATA_PAGTO>, CANCELADO) VALUES "
            "('R1', 'P4', 'NF 4', '2014-03-10', -1)");
        sql("INSERT INTO <PAG> (<ID>, <ID_PAG>, DOCUMENTO, <DATA_PAGTO>, CANCELADO) VALUES "
            "('R1', 'P5', 'NF 5', '2014-03-10', 1)");
        for (const char *p : {"('R1', 'P1', 1, 1, 10)",
                              "('R1', 'P2', 1, 1, 10)",
                              "('R1', 'P4', 1, 1, 10)",
                              "('R1', 'P5', 1, 1, 10)"})
            sql(QByteArray("INSERT INTO <DADOS> (<ID>, <ID_PAG>, ID_OPERACAO, <ID_LINHA>, "
                           "<VR_LINHA>) VALUES ")
                    .append(p)
                    .constData());
        sql("INSERT INTO <REG> (<ID>, REFERENCIA) VALUES ('R2', 'CLI 2')");
        sql("INSERT INTO <OP> (<ID>, ID_OPERACAO) VALUES ('R2', 1)");
    }

    static QString caixa(QWidget *f, const QString &nome)
    {
        return f->findChild<QLineEdit *>(nome)->text();
    }
    static QStringList linhas(QWidget *f, const QString &grade)
    {
        auto *g = f->findChild<QTableWidget *>(grade);
        QStringList r;
        for (int l = 0; l < g->rowCount(); ++l) {
            QStringList c;
            for (int k = 0; k < g->columnCount(); ++k)
                c << g->item(l, k)->text();
            r << c.join('|');
        }
        return r;
    }
    void digita(QWidget *f, const QString &ref) const
    {
        auto *e = f->findChild<QLineEdit *>(QStringLiteral("edID_") + lado().sigla);
        e->clear();
        QTest::keyClicks(e, ref);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

// The menu item comes alive with its permission, opens one window through the launcher, and
// the check fills both lists from the side's tables: operations by number with their
// deadlines, the earliest as the record's, the live payments (invoicings) measured from their
// own date or, on or before their operation's start, from the record's registration; shown
// day/month/year whatever the locale.
TEST_P(FormPrazosLado, abrePeloMenuEVerifica)
{
    const LadoPrazos &p = GetParam();
    const QString sigla = lado().sigla;
    const QString item = QLatin1String(p.item);
    QString todas;
    for (int id = 1; id <= 200; ++id)
        todas += QString::number(id) + ';';
    for (const auto &[permissoes, habilitado] :
         {std::pair{QStringLiteral("11;12;%1").arg(QLatin1String(p.ramo)), false},
          std::pair{
              QStringLiteral("11;12;%1%2;").arg(QLatin1String(p.ramo), QLatin1String(p.permissao)),
              true},
          std::pair{todas, true}}) {
        EstadoMenu e;
        e.aplicaPermissoes(permissoes);
        e.aplicaLancadores();
        EXPECT_EQ(e.habilitado(item), habilitado) << permissoes.toStdString();
    }
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    montaRegistro();
    QWidget *w = lancaForm(QLatin1String(itemMenu(item)->abre));
    auto *f = qobject_cast<FormPrazos *>(w);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->inherits(p.classe));
    EXPECT_EQ(lancaForm(QLatin1String(p.classe)), w); // the open one, to the front
    EXPECT_EQ(f->windowTitle(), QLatin1String(p.titulo));

    const QString grade = QStringLiteral("dbg") + lado().siglaPagamento;
    digita(f, "r1");
    EXPECT_EQ(caixa(f, "edID_" + sigla), "R1");
    EXPECT_EQ(caixa(f, "edReferencia"), "CLI 1");
    EXPECT_EQ(caixa(f, "edData_Registro"), "20/02/2014");
    EXPECT_EQ(caixa(f, "edData_Limite"), "30/06/2014");
    EXPECT_EQ(linhas(f, "dbgOperacao"),
              QStringList({"1|1.1502.20.00|31/12/2013|30/06/2014",
                           "2|1.1502.20.00|15/05/2014|29/08/2014",
                           "3|||"}));
    // P2 was paid on its operation's start: the registration month counts.
    EXPECT_EQ(
        linhas(f, grade),
        QStringList(
            {"NF 1|10/03/2014|20/03/2014|30/04/2014", "NF 2|31/12/2013||31/03/2014", "NF 3|||"}));
    EXPECT_TRUE(roteiro.vistas.isEmpty());

    // Unknown: the message, empty lists, the boxes as they were.
    digita(f, "NADA");
    EXPECT_EQ(roteiro.textos(), QStringList({sigla + " NADA não encontrado!"}));
    EXPECT_EQ(roteiro.vistas.last().titulo, "Praventum");
    EXPECT_TRUE(linhas(f, "dbgOperacao").isEmpty());
    EXPECT_TRUE(linhas(f, grade).isEmpty());
    EXPECT_EQ(caixa(f, "edReferencia"), "CLI 1");
    EXPECT_EQ(caixa(f, "edData_Limite"), "30/06/2014");

    // No start and no registration: no zero date anywhere, the deadline box empty.
    digita(f, "R2");
    EXPECT_EQ(caixa(f, "edData_Limite"), "");
    EXPECT_EQ(caixa(f, "edData_Registro"), "");
    EXPECT_EQ(linhas(f, "dbgOperacao"), QStringList{"1|||"});

    // The same through the lookup.
    digita(f, "R1");
    EXPECT_EQ(caixa(f, "edData_Limite"), "30/06/2014");
    ambiente().pesquisaChave = [&](const QString &tabela, const QString &chave, const auto &op) {
        EXPECT_EQ(tabela, lado().registro);
        EXPECT_EQ(chave, lado().chave);
        EXPECT_EQ(op.size(), 6);
        return QStringLiteral("R2");
    };
    QTest::mouseClick(f->findChild<QPushButton *>("btnPesquisa_" + sigla), Qt::LeftButton);
    EXPECT_EQ(caixa(f, "edReferencia"), "CLI 2");
    EXPECT_EQ(caixa(f, "edData_Registro"), "");
    EXPECT_EQ(caixa(f, "edData_Limite"), "");
    EXPECT_EQ(linhas(f, "dbgOperacao"), QStringList({"1|||"}));

    // An empty reference only empties the lists.
    digita(f, "");
    EXPECT_TRUE(linhas(f, "dbgOperacao").isEmpty());
    EXPECT_EQ(caixa(f, "edReferencia"), "CLI 2");
    f->close();
    QLocale::setDefault(antes);
}

INSTANTIATE_TEST_SUITE_P(Lados, FormPrazosLado, testing::Values(kRAS, kRVS), [](const auto &i) {
    return i.param.lado().sigla.toStdString();
});

} // namespace
