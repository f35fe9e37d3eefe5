#include "acquisition/ras/uRAS_Simplificado.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/uDM.h"
#include "platform/Ambiente.h"
#include "records/nucleo/Simplificado_Regras.h"
#include "records/simplificado/Simplificado_Pesquisa.h"
#include "sales/simplificado/uRVS_Simplificado.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include "registers/textos/uTexto_Aux.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// Every test runs on both sides: the behaviour is the same unless the case says otherwise.
class Simplificado : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$')");
        executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('978', 'EURO', 'EUR')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (1, 'ACME')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (2, 'FOO LTD')");
        executa("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('249', 'ESTADOS UNIDOS')");
        executa("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('023', 'ALEMANHA')");
        for (const char *e : {"101", "102", "103"})
            executa(QStringLiteral("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, "
                                   "MOD_AQUISICAO, MOD_VENDA) VALUES ('%1', 'E%1', -1, -1)")
                        .arg(QLatin1String(e)));
        servico("S1", "101011000", "249", "978", "1500.00", 1, {"101", "102"});
        servico("S2", "102022000", "023", "220", "80.50", 2, {"103"});
        servico("M3", "103033000", "249", "220", "10.00", 3, {"101"});
    }
    void TearDown() override
    {
        removeForm(QStringLiteral("TfrmRAS_Simplificado"));
        removeForm(QStringLiteral("TfrmRVS_Simplificado"));
        TesteBanco::TearDown();
    }

    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
    QString s() const { return lado().sigla; }
    // "RAS_OPERACAO" and the like for the side.
    QString tab(const char *sufixo = "") const { return s() + QLatin1String(sufixo); }

    void servico(const char *id,
                 const char *nbs,
                 const char *pais,
                 const char *moeda,
                 const char *valor,
                 int modo,
                 std::initializer_list<const char *> enquad)
    {
        executa(QStringLiteral("INSERT INTO SERVICO (ID_SERVICO, DESCRICAO, ID_NBS, ID_PAIS, "
                               "ID_MOEDA, VALOR, MODO_PRESTACAO) VALUES "
                               "('%1', 'SERVICO %1', '%2', '%3', '%4', %5, %6)")
                    .arg(QLatin1String(id),
                         QLatin1String(nbs),
                         QLatin1String(pais),
                         QLatin1String(moeda),
                         QLatin1String(valor))
                    .arg(modo));
        for (const char *e : enquad)
            executa(QStringLiteral("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) "
                                   "VALUES ('%1', '%2')")
                        .arg(QLatin1String(id), QLatin1String(e)));
    }

    // A stored simplified record with operation 1 on service S2 and its classification 103.
    void gravado(const QString &id, const QString &mais = {}, const QString &valores = {})
    {
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, DOCUMENTO, ID_MOEDA%4) "
                               "VALUES ('%5', -1, 'DOC', '220'%6)")
                    .arg(lado().registro, lado().chave, lado().simplificado, mais, id, valores));
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_SERVICO, ID_NBS, ID_PAIS, "
                               "MODO_PRESTACAO, VALOR) "
                               "VALUES ('%3', 1, 'S2', '102022000', '023', 2, 80.50)")
                    .arg(lado().operacao, lado().chave, id));
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_ENQUADRAMENTO) "
                               "VALUES ('%3', 1, '103')")
                    .arg(lado().enquadramento, lado().chave, id));
    }

    QVariant le(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    QStringList enquadramentos(const QString &id) const
    {
        QSqlQuery q(banco());
        q.exec(QStringLiteral("SELECT ID_ENQUADRAMENTO FROM %1 WHERE %2 = '%3' ORDER BY 1")
                   .arg(lado().enquadramento, lado().chave, id));
        QStringList l;
        while (q.next())
            l << q.value(0).toString().trimmed();
        return l;
    }

    // A statement of the given table that always fails from now on.
    void falhaEm(const QString &tabela, const char *eventos)
    {
        executa("CREATE EXCEPTION E_FALHA_TESTE 'falha provocada'");
        executa(QStringLiteral("CREATE TRIGGER T_FALHA_TESTE FOR %1 BEFORE %2 AS "
                               "BEGIN EXCEPTION E_FALHA_TESTE; END")
                    .arg(tabela, QLatin1String(eventos)));
    }

    FormSimplificado *abre() const
    {
        if (GetParam())
            return new TfrmRVS_Simplificado;
        return new TfrmRAS_Simplificado;
    }
    template<typename T = QLineEdit> static T *campo(QWidget *f, const QString &nome)
    {
        T *w = f->findChild<T *>(nome);
        EXPECT_NE(w, nullptr) << nome.toStdString();
        return w;
    }
    QLineEdit *edID(QWidget *f) const { return campo(f, QStringLiteral("edID_") + s()); }
    void carrega(FormSimplificado *f, const QString &ref) const
    {
        edID(f)->setText(ref);
        f->carrega();
    }
    // Entering the service field, typing a code and leaving it.
    static void digitaServico(FormSimplificado *f, const QString &codigo)
    {
        f->servicoEntrada();
        campo(f, QStringLiteral("dbeID_Servico"))->setText(codigo);
        f->servicoSaida();
    }
    static void digita(QWidget *f, const char *nome, const QString &texto)
    {
        auto *e = campo(f, QLatin1String(nome));
        e->setText(texto);
        emit e->textEdited(texto);
    }
};

// A new record: created on Yes, the template stores record, operation and classifications at
// once, the save stores the rest and the totals, and a second editor reads it all back.
TEST_P(Simplificado, incluiImportaGravaERecarrega)
{
    QPointer<FormSimplificado> f = abre();
    f->show();
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    carrega(f, "N1");
    EXPECT_EQ(roteiro.textos(), QStringList{s() + " não encontrado!\rDeseja incluir?"});
    EXPECT_EQ(f->referencia(), "N1");
    EXPECT_EQ(contaLinhas(lado().registro), 0); // nothing stored yet
    EXPECT_FALSE(campo<QPushButton>(f, "btnProc_Vinc")->isEnabled());

    digita(f, "dbeReferencia", "PROC-1");
    digita(f, "dbeID_Adquirente", "1");
    digita(f, "dbeID_Vendedor", "2");
    digita(f, "dbeID_Moeda", "220");
    f->parteSaida();
    f->contraparteSaida();
    EXPECT_EQ(campo(f, "edAdquirente")->text(), "ACME");
    EXPECT_EQ(campo(f, "edVendedor")->text(), "FOO LTD");

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    digitaServico(f, "s1");
    EXPECT_EQ(roteiro.textos().last(),
              "Deseja importar os dados do Servico S1\rpara este " + s() + "?");
    // Stored at once, the template's currency replacing the one typed.
    EXPECT_EQ(le(QStringLiteral("SELECT ID_MOEDA FROM %1 WHERE %2 = 'N1'")
                     .arg(lado().registro, lado().chave)),
              "978");
    EXPECT_EQ(le(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'N1'")
                     .arg(lado().simplificado, lado().registro, lado().chave))
                  .toInt(),
              -1);
    EXPECT_EQ(le(QStringLiteral("SELECT ID_NBS || '|' || ID_PAIS || '|' || MODO_PRESTACAO "
                                "FROM %1 WHERE %2 = 'N1' AND ID_OPERACAO = 1")
                     .arg(lado().operacao, lado().chave)),
              "101011000|249|1");
    EXPECT_EQ(enquadramentos("N1"), (QStringList{"101", "102"}));
    EXPECT_EQ(campo(f, "edMoeda")->text(), "EURO");
    EXPECT_EQ(campo<QLabel>(f, "lbValor")->text(), "Valor: EUR");
    EXPECT_EQ(campo(f, "dbeValor")->text(), "1.500,00");
    EXPECT_EQ(campo(f, "edPais")->text(), "ESTADOS UNIDOS");
    EXPECT_TRUE(campo<QPushButton>(f, "btnProc_Vinc")->isEnabled());

    digita(f, "dbeDocumento", "DOC 9");
    digita(f, "dtDataInicio", "01/02/2024");
    digita(f, "dbeValor", "2.000,10");
    ASSERT_TRUE(f->salvar());
    EXPECT_EQ(le(QStringLiteral("SELECT CAST(VR_TOTAL AS VARCHAR(20)) FROM %1 WHERE %2 = 'N1'")
                     .arg(lado().registro, lado().chave)),
              "2000.10");
    EXPECT_EQ(contaLinhas("LOG"), 0); // only a deletion is logged
    EXPECT_EQ(enquadramentos("N1"), (QStringList{"101", "102"}));

    FormSimplificado *g = abre();
    carrega(g, "N1");
    EXPECT_EQ(campo(g, "dbeReferencia")->text(), "PROC-1");
    EXPECT_EQ(campo(g, "dbeDocumento")->text(), "DOC 9");
    EXPECT_EQ(campo(g, "dbeID_Servico")->text(), "S1");
    EXPECT_EQ(campo(g, "edServico")->text(), "SERVICO S1");
    EXPECT_EQ(campo(g, "dtDataInicio")->text(), "01/02/2024");
    EXPECT_EQ(campo(g, "dbeValor")->text(), "2.000,10");
    EXPECT_EQ(g->servicoAnterior(), "S1");
    g->close();
    const int vistas = roteiro.vistas.size();
    EXPECT_TRUE(f->close()); // nothing left unsaved: no question
    EXPECT_EQ(roteiro.vistas.size(), vistas);
}

// Typed in a real window: Enter runs a field's exit once and moves on, so the template is
// offered once; codes are upper-cased as they are typed.
TEST_P(Simplificado, enterSaiUmaVez)
{
    FormSimplificado *f = abre();
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    edID(f)->setFocus();
    QTest::keyClicks(edID(f), "n1");
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::keyClick(edID(f), Qt::Key_Return);
    EXPECT_EQ(f->referencia(), "N1");
    QLineEdit *servico = campo(f, "dbeID_Servico");
    servico->setFocus();
    QTest::keyClicks(servico, "s1");
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::keyClick(servico, Qt::Key_Return);
    EXPECT_EQ(roteiro.vistas.size(), 2); // the inclusion and the template, once each
    EXPECT_EQ(enquadramentos("N1"), (QStringList{"101", "102"}));
    EXPECT_TRUE(campo(f, "dbeID_Moeda")->hasFocus());
    f->close();
}

// Alt+T in the notes appends the stored text picked as a new line: an unsaved change.
TEST_P(Simplificado, altTAcrescentaTextoGuardado)
{
    gravado("G1");
    executa("INSERT INTO TEXTO (ID_TEXTO, DESCR_RES, DESCRICAO) VALUES (7, 'GAR', 'Garantia.')");
    FormSimplificado *f = abre();
    carrega(f, "G1");
    auto *memo = campo<QPlainTextEdit>(f, "dbmObservacoes");
    memo->setPlainText("Nota");
    auto *timer = new QTimer(f);
    QElapsedTimer relogio;
    relogio.start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &relogio] {
        auto *s = qobject_cast<TfrmTexto_Aux *>(QApplication::activeModalWidget());
        if (!s && relogio.elapsed() < 10000)
            return;
        timer->stop();
        if (!s)
            return;
        s->dbeID_Texto->setFocus();
        QTest::keyClicks(s->dbeID_Texto, "7");
        QTest::keyClick(s->dbeID_Texto, Qt::Key_Return);
        QTest::keyClick(s->dbeDescr_Res, Qt::Key_Return);
    });
    timer->start(20);
    QTest::keyClick(memo, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(memo->toPlainText(), "Nota\nGarantia.");
    ASSERT_TRUE(f->salvar());
    EXPECT_EQ(le(QStringLiteral("SELECT OBSERVACOES FROM %1 WHERE %2 = 'G1'")
                     .arg(lado().registro, lado().chave))
                  .toString(),
              "Nota\nGarantia.");
    f->close();
}

// A failure half-way leaves the stored rows as they were: a new record is not left without its
// operation, and a stored one keeps its header.
TEST_P(Simplificado, falhaNaGravacaoNaoDeixaMetade)
{
    gravado("G1");
    falhaEm(lado().operacao, "INSERT OR UPDATE");
    FormSimplificado *f = abre();
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    carrega(f, "N1");
    digita(f, "dbeDocumento", "NOVO");
    EXPECT_FALSE(f->salvar());
    EXPECT_TRUE(roteiro.viu("OCORREU UM ERRO AO GRAVAR O REGISTRO NA TABELA"));
    EXPECT_EQ(contaLinhas(lado().registro, lado().chave + " = 'N1'"), 0);

    // The record's change and its operation's: the operation's write fails, the record's is
    // undone with it.
    carrega(f, "G1");
    digita(f, "dbeDocumento", "ALTERADO");
    digita(f, "dbeValor", "99,00");
    EXPECT_FALSE(f->salvar());
    EXPECT_EQ(le(QStringLiteral("SELECT DOCUMENTO FROM %1 WHERE %2 = 'G1'")
                     .arg(lado().registro, lado().chave)),
              "DOC");
    EXPECT_TRUE(f->modificado()); // the edits stay on screen to be saved again
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    f->close();
}

// The template import is one whole: when the classifications cannot be written, the old ones,
// the operation and the record stay as stored and the screen goes back to the stored service.
TEST_P(Simplificado, falhaNaImportacaoMantemOQueEstavaGravado)
{
    gravado("G1");
    falhaEm(lado().enquadramento, "INSERT");
    FormSimplificado *f = abre();
    carrega(f, "G1");
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    digitaServico(f, "S1");
    EXPECT_TRUE(roteiro.viu("OCORREU UM ERRO AO GRAVAR O REGISTRO NA TABELA"));
    EXPECT_EQ(enquadramentos("G1"), QStringList{"103"});
    EXPECT_EQ(le(QStringLiteral("SELECT ID_SERVICO || '|' || ID_NBS FROM %1 WHERE %2 = 'G1'")
                     .arg(lado().operacao, lado().chave)),
              "S2|102022000");
    EXPECT_EQ(le(QStringLiteral("SELECT ID_MOEDA FROM %1 WHERE %2 = 'G1'")
                     .arg(lado().registro, lado().chave)),
              "220");
    EXPECT_EQ(campo(f, "dbeID_Servico")->text(), "S2");
    EXPECT_EQ(campo(f, "edServico")->text(), "SERVICO S2");
    f->close();
}

// Loading another record starts without the service remembered from the one before: an empty
// service field stays empty instead of taking the other record's code.
TEST_P(Simplificado, outroRegistroNaoTrazOServicoAnterior)
{
    gravado("G1");
    executa(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('G2', -1)")
                .arg(lado().registro, lado().chave, lado().simplificado));
    FormSimplificado *f = abre();
    carrega(f, "G1");
    EXPECT_EQ(f->servicoAnterior(), "S2");
    carrega(f, "G2");
    EXPECT_EQ(f->servicoAnterior(), "");
    f->servicoSaida();
    EXPECT_EQ(campo(f, "dbeID_Servico")->text(), "");
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    carrega(f, "N1"); // a new one as well
    EXPECT_EQ(f->servicoAnterior(), "");
    f->servicoSaida();
    EXPECT_EQ(campo(f, "dbeID_Servico")->text(), "");
    ASSERT_TRUE(f->salvar());
    EXPECT_TRUE(le(QStringLiteral("SELECT ID_SERVICO FROM %1 WHERE %2 = 'N1'")
                       .arg(lado().operacao, lado().chave))
                    .isNull());
    // Emptying the field of a stored operation puts its own code back.
    carrega(f, "G1");
    campo(f, "dbeID_Servico")->clear();
    f->servicoSaida();
    EXPECT_EQ(campo(f, "dbeID_Servico")->text(), "S2");
    f->close();
}

// Records this editor does not open: one of the full editor, and a registered one.
TEST_P(Simplificado, recusaRegistroCompletoERegistrado)
{
    executa(QStringLiteral("INSERT INTO %1 (%2) VALUES ('C1')").arg(lado().registro, lado().chave));
    gravado("R1", ", " + lado().numero, ", '2400000001'");
    FormSimplificado *f = abre();
    carrega(f, "C1");
    carrega(f, "R1");
    EXPECT_EQ(roteiro.textos(),
              (QStringList{s() + " C1 não é um " + s() + " Simplificado!\rPor favor altere este " +
                               s() + " através do Menu " + s() + " -> Inclusão / Alteração",
                           s() + " R1 já registrada!"}));
    EXPECT_EQ(f->referencia(), "");
    EXPECT_FALSE(campo(f, "dbeReferencia")->isEnabled());
    f->close();
}

// Mode of supply 3 never goes on a RAS: the template is refused with a warning before the
// question, and nothing changes. An RVS takes it.
TEST_P(Simplificado, modeloModo3SoNaVenda)
{
    gravado("G1");
    FormSimplificado *f = abre();
    carrega(f, "G1");
    if (GetParam())
        roteiro.respostas = {QVariant::fromValue(R::Sim)};
    digitaServico(f, "M3");
    const QVariant modo = le(QStringLiteral("SELECT MODO_PRESTACAO FROM %1 WHERE %2 = 'G1'")
                                 .arg(lado().operacao, lado().chave));
    if (GetParam()) {
        EXPECT_EQ(modo.toInt(), 3);
        EXPECT_EQ(campo(f, "dbeID_Servico")->text(), "M3");
    } else {
        EXPECT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas.value(0).tipo, "aviso");
        EXPECT_TRUE(roteiro.viu("M3"));
        EXPECT_EQ(modo.toInt(), 2);
        EXPECT_EQ(campo(f, "dbeID_Servico")->text(), "S2");
        EXPECT_EQ(enquadramentos("G1"), QStringList{"103"});
    }
    f->close();
}

// Refusing the template of a new operation: the RAS editor empties the code, the RVS editor
// keeps it; neither stores anything.
TEST_P(Simplificado, modeloRecusado)
{
    FormSimplificado *f = abre();
    roteiro.respostas = {QVariant::fromValue(R::Sim), QVariant::fromValue(R::Nao)};
    carrega(f, "N1");
    digitaServico(f, "S1");
    EXPECT_EQ(campo(f, "dbeID_Servico")->text(), GetParam() ? "S1" : "");
    EXPECT_EQ(contaLinhas(lado().registro), 0);
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    f->close();
}

// Deleting: the children go with the record, EXCLUSAO.LOG and LOG name the key, the form is
// reset.
TEST_P(Simplificado, excluiComLogs)
{
    gravado("G1");
    FormSimplificado *f = abre();
    carrega(f, "G1");
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    f->excluir();
    EXPECT_EQ(roteiro.textos().last(), "Excluir o " + s() + " G1\rConfirma Exclusão?");
    EXPECT_EQ(contaLinhas(lado().registro), 0);
    EXPECT_EQ(contaLinhas(lado().operacao), 0);
    EXPECT_EQ(contaLinhas(lado().enquadramento), 0);
    EXPECT_EQ(le("SELECT TIPO_PROC || '|' || ID_PROC || '|' || ACAO FROM LOG"),
              s() + "|G1|Exclusão de " + s() + " Simplificado");
    QFile log(QDir(pasta()).filePath("EXCLUSAO.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(log.readAll()).contains("Exclusão de " + s() + " Simplificado: G1"));
    EXPECT_EQ(f->referencia(), "");
    EXPECT_EQ(edID(f)->text(), "");
    f->close();
}

// The record lookup lists only simplified records; the form asks for the side's table and
// loads what was chosen.
TEST_P(Simplificado, pesquisaSoDeSimplificados)
{
    gravado("G1");
    executa(QStringLiteral("INSERT INTO %1 (%2) VALUES ('C1')").arg(lado().registro, lado().chave));
    const PedidoPesquisa p = pedidoPesquisaSimplificado(lado());
    const ComandoPesquisa c =
        montaPesquisa(banco(), p.tabela, p.opcoes.value(1), QString(), p.filtro, 100);
    QSqlQuery q(banco());
    q.prepare(c.sql);
    for (auto i = c.params.cbegin(); i != c.params.cend(); ++i)
        q.bindValue(QLatin1Char(':') + i.key(), i.value());
    ASSERT_TRUE(q.exec()) << c.sql.toStdString();
    QStringList achados;
    const int coluna = q.record().indexOf(lado().chave);
    while (q.next())
        achados << q.value(coluna).toString();
    EXPECT_EQ(achados, QStringList{"G1"});

    QString tabela;
    QString escolha;
    ambiente().pesquisaChave = [&](const QString &t, const QString &, const auto &) {
        tabela = t;
        return escolha;
    };
    FormSimplificado *f = abre();
    edID(f)->setText("X");
    f->pesquisaRegistro(); // cancelled: the field stays
    EXPECT_EQ(edID(f)->text(), "X");
    escolha = "G1";
    f->pesquisaRegistro();
    EXPECT_EQ(tabela, lado().registro);
    EXPECT_EQ(f->referencia(), "G1");
    f->close();
}

INSTANTIATE_TEST_SUITE_P(Lados, Simplificado, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

struct CasoData
{
    const char *nome;
    QDate inicio;
    QDate conclusao;
    bool avisoInicio;
    bool avisoConclusao;
};
class DatasSimplificado : public testing::TestWithParam<CasoData>
{
};
TEST_P(DatasSimplificado, confere)
{
    const CasoData &c = GetParam();
    const QDate hoje(2024, 5, 10);
    EXPECT_EQ(!avisoInicioSimplificado(c.inicio, hoje).isEmpty(), c.avisoInicio);
    EXPECT_EQ(!avisoConclusaoSimplificado(c.inicio, c.conclusao).isEmpty(), c.avisoConclusao);
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    DatasSimplificado,
    testing::Values(CasoData{"hoje", {2024, 5, 10}, {2024, 5, 10}, false, false},
                    CasoData{"amanha", {2024, 5, 11}, {}, true, false},
                    CasoData{"conclusaoVazia", {2024, 5, 1}, {}, false, false},
                    CasoData{"conclusaoAntes", {2024, 5, 1}, {2024, 4, 30}, false, true},
                    CasoData{"semInicio", {}, {2024, 4, 30}, false, false}),
    [](const auto &i) { return i.param.nome; });

// Which record the editor opens: a record of the full editor is refused whether registered or
// not, a registered simplified one is refused, a missing one is offered for inclusion.
struct CasoCarga
{
    const char *nome;
    const char *referencia;
    bool encontrado;
    bool simplificado;
    const char *numero;
    CargaSimplificado esperado;
};
class CargaSimplificadoCasos : public testing::TestWithParam<CasoCarga>
{
};
TEST_P(CargaSimplificadoCasos, decide)
{
    const CasoCarga &c = GetParam();
    LeituraSimplificado l;
    l.encontrado = c.encontrado;
    l.simplificado = c.simplificado;
    l.numero = QString::fromLatin1(c.numero);
    EXPECT_EQ(int(decideCargaSimplificado(QString::fromLatin1(c.referencia), l)), int(c.esperado));
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    CargaSimplificadoCasos,
    testing::Values(
        CasoCarga{"vazia", " ", true, true, "", CargaSimplificado::Reinicia},
        CasoCarga{"nova", "N1", false, false, "", CargaSimplificado::PerguntaInclusao},
        CasoCarga{"completo", "C1", true, false, "", CargaSimplificado::NaoSimplificado},
        CasoCarga{"completoRegistrado",
                  "C1",
                  true,
                  false,
                  "2400000001",
                  CargaSimplificado::NaoSimplificado},
        CasoCarga{"registrado", "R1", true, true, "2400000001", CargaSimplificado::JaRegistrado},
        CasoCarga{"carrega", "G1", true, true, "", CargaSimplificado::Carrega}),
    [](const auto &i) { return i.param.nome; });

TEST(CargaSimplificadoTextos, porLado)
{
    for (const LadoLote *l : {&ladoRAS(), &ladoRVS()}) {
        const QString s = l->sigla;
        EXPECT_EQ(textoCargaSimplificado(*l, CargaSimplificado::PerguntaInclusao, "N1"),
                  s + " não encontrado!\rDeseja incluir?");
        EXPECT_EQ(textoCargaSimplificado(*l, CargaSimplificado::JaRegistrado, "R1"),
                  s + " R1 já registrada!");
        EXPECT_EQ(textoCargaSimplificado(*l, CargaSimplificado::Carrega, "G1"), "");
    }
}

// The launcher opens each editor once: a second launch brings the same window.
class MenuSimplificado : public Simplificado
{
};
TEST_P(MenuSimplificado, lancadorAbreUmaVez)
{
    registraFormsAquisicao();
    registraFormsVendas();
    const QString chave = "Tfrm" + s() + "_Simplificado";
    QWidget *a = lancaForm(chave);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->inherits(chave.toLatin1().constData()));
    EXPECT_EQ(a->windowTitle(), " " + s() + " Simplificado");
    EXPECT_EQ(lancaForm(chave), a);
    a->close();
}
INSTANTIATE_TEST_SUITE_P(Lados, MenuSimplificado, testing::Bool(), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

} // namespace
