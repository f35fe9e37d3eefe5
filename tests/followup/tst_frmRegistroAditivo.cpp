// The amendment registration forms of both sides, offscreen: launcher, locked and loaded
// states, the list (rows, columns, masks, keys, refusals), "&Registrar" following the current
// row and reaching the portal call, and "&Salvar" as one transaction.

#include "followup/registro/uRAS_Aditivo_Registro.h"
#include "followup/registro/uRVS_Aditivo_Registro.h"

#include "acquisition/uDM2.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/funcoes/uFunctionsX.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "records/eventos/Eventos.h"
#include "records/nucleo/EstadoRegistro.h"
#include "sales/uDM3.h"
#include "tests/followup/TesteRegistro.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

struct Lado
{
    const char *nome;
    const LadoLote *lado;
    const char *chave; // the launcher's key (the form class)
    const char *item;  // the record menu's item
};
void PrintTo(const Lado &l, std::ostream *os)
{
    *os << l.nome;
}

// Record R1 of the side: operation 1 regular, amendments 2 (S1, not registered), 3 (registered
// "001") and 4 (not registered). Children: operation 1 has a pending-removal classification and
// a live DI; amendment 2 a live, a pending-removal and a sent-removal classification, a
// pending-removal DI and a live RE.
class RegistroAditivo : public TesteRegistro<FormRegistroAditivo>,
                        public testing::WithParamInterface<Lado>
{
protected:
    const LadoLote &l() const { return *GetParam().lado; }

    void SetUp() override
    {
        TesteRegistro::SetUp();
        sessao().sUsuario = QStringLiteral("OPERADOR");
        sessao().sHostLogon = QStringLiteral("http://127.0.0.1:9");
        for (const char *sql : {
                 "INSERT INTO USUARIO (ID_USUARIO, NOME, ID_PERFIL) VALUES (1, 'OPERADOR', 1)",
                 "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$ ')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES (1, 1, "
                 "'11222333000181', 'ACME DO BRASIL')",
                 "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES (7, 2, "
                 "'FX-77', 'FOREIGN CO')",
                 "INSERT INTO SERVICO (ID_SERVICO, DESCRICAO) VALUES ('S1', 'CONSULTORIA ')",
                 "INSERT INTO NBS (ID_NBS, DESCRICAO) VALUES ('115011000', 'SERVICOS TECNICOS')",
                 "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('249', 'ESTADOS UNIDOS')",
             })
            executa(QString::fromUtf8(sql));
        executa(
            QStringLiteral("INSERT INTO %1 (%2, REFERENCIA, VR_TOTAL, ID_MOEDA, %3, %4, %5) "
                           "VALUES ('R1', 'CLIENTE 9', 1234.5, '220', '2401234567', 1, 7)")
                .arg(
                    l().registro, l().chave, l().numero, l().parte.coluna, l().contraparte.coluna));
        executa(QStringLiteral("INSERT INTO %1 (%2, REFERENCIA) VALUES ('R2', 'SEM ADITIVO')")
                    .arg(l().registro, l().chave));
        for (const char *op : {"'R1', 1, NULL, NULL, NULL, NULL, NULL, 1000, NULL",
                               "'R1', 2, -1, 'S1', '115011000', '249', 1, 500, NULL",
                               "'R1', 3, -1, NULL, NULL, NULL, 2, 200, '001'",
                               "'R1', 4, -1, NULL, NULL, NULL, NULL, 300, NULL",
                               "'R2', 1, NULL, NULL, NULL, NULL, NULL, 10, NULL"})
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ADITIVO, ID_SERVICO, ID_NBS, "
                                   "ID_PAIS, MODO_PRESTACAO, VALOR, NR_ADITIVO) VALUES (%3)")
                        .arg(l().operacao, l().chave, QLatin1String(op)));
        for (const char *e :
             {"1, 'E9', -1, NULL", "2, 'E1', NULL, NULL", "2, 'E2', -1, NULL", "2, 'E3', 1, NULL"})
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ID_ENQUADRAMENTO, EXCLUSAO, "
                                   "ENVIADO) VALUES ('R1', %3)")
                        .arg(l().enquadramento, l().chave, QLatin1String(e)));
        for (const char *d : {"1, 'D1', NULL", "2, 'D2', -1"})
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, NR_DI, EXCLUSAO) VALUES "
                                   "('R1', %3)")
                        .arg(l().operacaoDI, l().chave, QLatin1String(d)));
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, NR_RE, EXCLUSAO) VALUES "
                               "('R1', 2, 'RE1', NULL)")
                    .arg(l().operacaoRE, l().chave));
    }

    FormRegistroAditivo *abre()
    {
        registraFormsLotes();
        auto *f = qobject_cast<FormRegistroAditivo *>(lancaForm(QLatin1String(GetParam().chave)));
        EXPECT_TRUE(f);
        return f;
    }
    FormRegistroAditivo *carregado(const QString &ref = QStringLiteral("R1"))
    {
        FormRegistroAditivo *f = abre();
        auto *ed = campo<QLineEdit>(f, QStringLiteral("edID_") + l().sigla);
        ed->setText(ref);
        QTest::keyClick(ed, Qt::Key_Return);
        return f;
    }
    static QTableView *grade(QWidget *f) { return campo<QTableView>(f, "dbgOperacao"); }
    static QPushButton *botao(QWidget *f, const char *nome)
    {
        return campo<QPushButton>(f, QLatin1String(nome));
    }
    static int colunaDe(FormRegistroAditivo *f, const char *nome)
    {
        return f->operacoes().indiceCampo(QLatin1String(nome));
    }
    static QModelIndex celula(FormRegistroAditivo *f, int linha, const char *coluna)
    {
        return grade(f)->model()->index(linha, colunaDe(f, coluna));
    }
    // The names of the enabled controls (buttons, boxes, the list), sorted.
    static QStringList habilitados(QWidget *f)
    {
        return habilitadosDe<QLineEdit, QPushButton, QTableView, QComboBox>(f);
    }
    // "<ENQ|DI|RE>:<op>:<code>=<EXCLUSAO>/<ENVIADO>" for every child row of R1.
    QStringList filhos() const
    {
        QStringList r;
        const struct
        {
            const char *sigla;
            QString tabela;
            const char *codigo;
        } tabelas[] = {{"ENQ", l().enquadramento, "ID_ENQUADRAMENTO"},
                       {"DI", l().operacaoDI, "NR_DI"},
                       {"RE", l().operacaoRE, "NR_RE"}};
        for (const auto &t : tabelas) {
            QSqlQuery q(banco());
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT ID_OPERACAO, %1, EXCLUSAO, ENVIADO FROM %2 "
                                              "WHERE %3 = 'R1' ORDER BY ID_OPERACAO, %1")
                                   .arg(QLatin1String(t.codigo), t.tabela, l().chave)));
            while (q.next())
                r << QStringLiteral("%1:%2:%3=%4/%5")
                         .arg(QLatin1String(t.sigla),
                              q.value(0).toString(),
                              q.value(1).toString().trimmed(),
                              q.value(2).isNull() ? QStringLiteral("-") : q.value(2).toString(),
                              q.value(3).isNull() ? QStringLiteral("-") : q.value(3).toString());
        }
        return r;
    }
    // "<op>=<NR_ADITIVO>/<DATA_ADITIVO>" for the operations of R1.
    QStringList numeros() const
    {
        QStringList r;
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ID_OPERACAO, NR_ADITIVO, DATA_ADITIVO FROM %1 "
                                          "WHERE %2 = 'R1' ORDER BY ID_OPERACAO")
                               .arg(l().operacao, l().chave)));
        while (q.next())
            r << QStringLiteral("%1=%2/%3")
                     .arg(q.value(0).toString(),
                          q.value(1).toString().trimmed(),
                          q.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        return r;
    }
};

// Each menu item opens the side's form through the launcher, once: launched again it comes
// forward. It opens locked, with its captions, and the tab order of the screen.
TEST_P(RegistroAditivo, abrePeloLancadorTravado)
{
    const QString chave = QLatin1String(GetParam().chave);
    EXPECT_EQ(QString::fromLatin1(itemMenu(QLatin1String(GetParam().item))->abre), chave);
    FormRegistroAditivo *f = abre();
    ASSERT_TRUE(f);
    EXPECT_EQ(QString(f->metaObject()->className()), chave);
    EXPECT_EQ(f->objectName(), chave.mid(1));
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Registro de Aditivo - ") + l().sigla);
    EXPECT_EQ(lancaForm(chave), f);
    const QString s = l().sigla;
    EXPECT_EQ(
        habilitados(f),
        QStringList({QStringLiteral("btnPesquisa_") + s, "btnSair", QStringLiteral("edID_") + s}));
    EXPECT_EQ(botao(f, "btnRegistrar")->text(), "&Registrar");
    EXPECT_EQ(botao(f, "btnRegistrar")->toolTip(),
              QStringLiteral("Registrar Aditivo de ") + s +
                  QStringLiteral(" automaticamente via preenchimento no site"));
    EXPECT_EQ(botao(f, "btnSalvar")->text(), "&Salvar");
    EXPECT_EQ(botao(f, "btnSair")->text(), "Sai&r");
    EXPECT_EQ(campo<QLabel>(f, "lbOperacao")->text(),
              QStringLiteral("Aditivos Cadastrados Neste ") + s + ':');

    QStringList tab;
    QWidget *inicio = campo<QLineEdit>(f, QStringLiteral("edID_") + s);
    for (QWidget *w = inicio->nextInFocusChain(); w && w != inicio && tab.size() < 6;
         w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().startsWith(QLatin1String("qt_")))
            tab << w->objectName();
    EXPECT_EQ(tab, QStringList({"dbgOperacao", "btnRegistrar", "btnSalvar", "btnSair"}));
    botao(f, "btnSair")->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
}

// Loaded: the amendments only, green, with the columns, titles and formats of the list; the
// details of the current one; "&Registrar" follows the current row, whoever moves it (three
// amendments, the second numbered).
TEST_P(RegistroAditivo, listaDeAditivosERegistrarSegueALinha)
{
    FormRegistroAditivo *f = carregado();
    ASSERT_TRUE(f);
    const ClientDataSet &ops = f->operacoes();
    ASSERT_EQ(ops.recordCount(), 3);
    EXPECT_EQ(campo<QLineEdit>(f, "dbeReferencia")->text(), "CLIENTE 9");
    EXPECT_EQ(campo<QLineEdit>(f, "dbeVR_Total")->text(), "1.234,50");
    EXPECT_EQ(campo<QLabel>(f, "lbVR_Total")->text(), "Valor Total: US$");
    EXPECT_EQ(campo<QLabel>(f, "lbValor")->text(), "Valor: US$");
    const QString s = l().sigla;
    EXPECT_EQ(habilitados(f),
              QStringList({QStringLiteral("btnPesquisa_") + s,
                           "btnRegistrar",
                           "btnSair",
                           "btnSalvar",
                           "dbgOperacao",
                           QStringLiteral("edID_") + s}));

    QTableView *g = grade(f);
    QHeaderView *h = g->horizontalHeader();
    QStringList titulos;
    for (int v = 0; v < h->count(); ++v)
        if (!g->isColumnHidden(h->logicalIndex(v)))
            titulos << g->model()->headerData(h->logicalIndex(v), Qt::Horizontal).toString();
    EXPECT_EQ(titulos.mid(0, 8),
              QStringList({"Operação",
                           "NBS",
                           "País",
                           "Data de Início",
                           "Data de Conclusão",
                           "Valor Operação",
                           "Nº Aditivo",
                           "Data Aditivo"}));
    for (const char *oculta : {"MODO_PRESTACAO",
                               "ID_SERVICO",
                               "ADITIVO",
                               "LOTE_ADITIVO",
                               "DH_XML_ADITIVO",
                               "DATA_RETIF_ADITIVO",
                               "CNPJ_EMPREGADOR"})
        EXPECT_TRUE(g->isColumnHidden(colunaDe(f, oculta))) << oculta;
    EXPECT_FALSE(g->isColumnHidden(colunaDe(f, "ID_LOTE_ADITIVO")));
    EXPECT_TRUE(titulos.contains("ID_LOTE_ADITIVO")); // any other column keeps its name
    EXPECT_TRUE(g->isColumnHidden(ops.indiceCampo(l().chave)));
    EXPECT_EQ(celula(f, 0, "ID_NBS").data().toString(), "1.1501.10.00");
    EXPECT_EQ(celula(f, 0, "VALOR").data().toString(), "500,00");
    EXPECT_EQ(celula(f, 1, "ID_OPERACAO").data(Qt::ForegroundRole).value<QColor>(),
              QColor(0x00, 0x80, 0x00));

    // Details of amendment 2.
    EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Operacao")->text(), "2");
    EXPECT_EQ(campo<QLineEdit>(f, "edServico")->text(), "S1 - CONSULTORIA");
    EXPECT_EQ(campo<QLineEdit>(f, "edNBS")->text(), "115011000 - SERVICOS TECNICOS");
    EXPECT_EQ(campo<QLineEdit>(f, "edPais")->text(), "249 - ESTADOS UNIDOS");
    EXPECT_EQ(campo<QComboBox>(f, "cbModoPrestacao")->currentIndex(), 0);
    EXPECT_EQ(campo<QLineEdit>(f, "dbeValor")->text(), "500,00");

    QPushButton *reg = botao(f, "btnRegistrar");
    const QList<bool> esperado{true, false, true};
    for (int linha : {0, 1, 2, 1, 0}) {
        g->setCurrentIndex(g->model()->index(linha, colunaDe(f, "VALOR")));
        EXPECT_EQ(reg->isEnabled(), esperado[linha]) << linha;
        EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Operacao")->text(), QString::number(linha + 2));
    }
    EXPECT_EQ(campo<QComboBox>(f, "cbModoPrestacao")->currentIndex(), 0);
    g->setCurrentIndex(g->model()->index(1, 0));
    EXPECT_EQ(campo<QComboBox>(f, "cbModoPrestacao")->currentIndex(), 1);
    // Typing a number in the current row closes it there too, at once.
    g->setCurrentIndex(g->model()->index(2, 0));
    ASSERT_TRUE(reg->isEnabled());
    EXPECT_TRUE(g->model()->setData(celula(f, 2, "NR_ADITIVO"), "7"));
    g->setCurrentIndex(g->model()->index(0, 0));
    g->setCurrentIndex(g->model()->index(2, 0));
    EXPECT_FALSE(reg->isEnabled());

    // The data module's moves of its own operations (another record, a regular operation) leave
    // this form's "&Registrar" alone.
    TDM2 dm2;
    TDM3 dm3;
    g->setCurrentIndex(g->model()->index(0, 0));
    ASSERT_TRUE(reg->isEnabled());
    const CadeiasEventos *c = cadeiasEventos(l());
    ASSERT_NE(c, nullptr);
    FechaTabela(*c->operacao, *c->sqlOperacao);
    c->sqlOperacao->setCommandText(
        QStringLiteral("SELECT * FROM %1 ORDER BY %2, ID_OPERACAO").arg(l().operacao, l().chave));
    AbreTabela(*c->operacao, *c->sqlOperacao);
    c->operacao->first();
    c->operacao->setLinha(2);
    EXPECT_TRUE(reg->isEnabled());
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
}

// While the form is open its list neither gains nor loses a row (keys, the dataset itself), and
// only the number (three digits) and the date take typing; nothing reaches the database before
// "&Salvar". The commercial-presence operations of the sale side are refused too.
TEST_P(RegistroAditivo, listaRecusaInclusaoExclusaoEOutrasColunas)
{
    const int antes = contaLinhas(l().operacao);
    const QStringList numerosAntes = numeros();
    FormRegistroAditivo *f = carregado();
    ASSERT_TRUE(f);
    QTableView *g = grade(f);
    g->setFocus();
    g->setCurrentIndex(celula(f, 2, "NR_ADITIVO"));
    QTest::keyClick(g, Qt::Key_Insert);
    QTest::keyClick(g, Qt::Key_Down);
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    auto &ops = const_cast<ClientDataSet &>(f->operacoes());
    EXPECT_THROW(ops.append(), Abortar);
    EXPECT_THROW(ops.remove(), Abortar);
    EXPECT_EQ(ops.recordCount(), 3);
    EXPECT_EQ(ops.estado(), ClientDataSet::Estado::Navegando);

    QAbstractItemModel *m = g->model();
    for (const char *c : {"ID_OPERACAO", "ID_NBS", "VALOR", "DATA_INICIO", "STATUS"}) {
        EXPECT_FALSE(m->flags(celula(f, 0, c)) & Qt::ItemIsEditable) << c;
        EXPECT_FALSE(m->setData(celula(f, 0, c), "9")) << c;
    }
    EXPECT_TRUE(m->flags(celula(f, 0, "NR_ADITIVO")) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(celula(f, 0, "NR_ADITIVO"), "1234"));
    EXPECT_FALSE(m->setData(celula(f, 0, "NR_ADITIVO"), "1a"));
    EXPECT_FALSE(m->setData(celula(f, 0, "DATA_ADITIVO"), "31/02/2024"));
    EXPECT_FALSE(f->modificado());
    EXPECT_TRUE(m->setData(celula(f, 0, "NR_ADITIVO"), "12"));
    EXPECT_TRUE(m->setData(celula(f, 0, "DATA_ADITIVO"), "05/03/2024"));
    EXPECT_TRUE(f->modificado());
    EXPECT_EQ(contaLinhas(l().operacao), antes);
    EXPECT_EQ(numeros(), numerosAntes);

    if (l().venda) {
        TDM3 dm3;
        FechaTabela(dm3.cdsRPC_Operacao, dm3.sqlDsRPC_Operacao);
        dm3.sqlDsRPC_Operacao.setCommandText(QStringLiteral("SELECT * FROM RPC_OPERACAO"));
        AbreTabela(dm3.cdsRPC_Operacao, dm3.sqlDsRPC_Operacao);
        EXPECT_THROW(dm3.cdsRPC_Operacao.append(), Abortar);
    }
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
}

// Enter (and a double click) outside the number and the date moves to the number; on the date
// it stays.
TEST_P(RegistroAditivo, enterEDuploCliqueVaoAoNumero)
{
    FormRegistroAditivo *f = carregado();
    ASSERT_TRUE(f);
    QTableView *g = grade(f);
    g->setFocus();
    struct
    {
        const char *de, *para;
    } casos[] = {{"VALOR", "NR_ADITIVO"},
                 {"ID_OPERACAO", "NR_ADITIVO"},
                 {"DATA_ADITIVO", "DATA_ADITIVO"},
                 {"NR_ADITIVO", "NR_ADITIVO"}};
    for (const auto &c : casos) {
        g->setCurrentIndex(celula(f, 1, c.de));
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(g->currentIndex(), celula(f, 1, c.para)) << c.de;
    }
    g->setCurrentIndex(celula(f, 0, "VALOR"));
    emit g->doubleClicked(celula(f, 0, "VALOR"));
    EXPECT_EQ(g->currentIndex(), celula(f, 0, "NR_ADITIVO"));
    // The cell is being typed, through the three-digit mask.
    auto *editor = g->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->inputMask(), "999;_");
    QTest::keyClicks(editor, "12345");
    EXPECT_EQ(editor->text(), "123");
}

// "&Salvar": the typed numbers and dates, and the child rows of the amendment operations taken
// as sent (pending removals become sent removals, live rows are marked sent, sent removals stay);
// the regular operation keeps its pending changes. Then the status panel says so.
TEST_P(RegistroAditivo, salvarGravaNumerosEMarcaSoAsOperacoesDeAditivo)
{
    FormRegistroAditivo *f = carregado();
    ASSERT_TRUE(f);
    QAbstractItemModel *m = grade(f)->model();
    ASSERT_TRUE(m->setData(celula(f, 0, "NR_ADITIVO"), "2"));
    ASSERT_TRUE(m->setData(celula(f, 0, "DATA_ADITIVO"), "05/03/2024"));
    ASSERT_TRUE(m->setData(celula(f, 1, "NR_ADITIVO"), "")); // a number taken back
    botao(f, "btnSalvar")->click();
    EXPECT_FALSE(f->modificado());
    EXPECT_EQ(numeros(), QStringList({"1=/", "2=2/05/03/2024", "3=/", "4=/"}));
    EXPECT_EQ(filhos(),
              QStringList({"ENQ:1:E9=-1/-",
                           "ENQ:2:E1=-/-1",
                           "ENQ:2:E2=1/-1",
                           "ENQ:2:E3=1/-",
                           "DI:1:D1=-/-",
                           "DI:2:D2=1/-1",
                           "RE:2:RE1=-/-1"}));
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last(),
              QStringLiteral("Registro do(s) Aditivo(s) do ") + l().sigla +
                  QStringLiteral(" R1 gravado(s) com êxito!"));
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
}

// An amendment already numbered, saved with a new date only: the registry has not seen its
// pending changes, which stay pending; a new number takes them as sent.
TEST_P(RegistroAditivo, salvarSoADataDeixaOsFilhosPendentes)
{
    executa(QStringLiteral("UPDATE %1 SET NR_ADITIVO = '2' WHERE %2 = 'R1' AND ID_OPERACAO = 2")
                .arg(l().operacao, l().chave));
    const QStringList pendentes = filhos();
    FormRegistroAditivo *f = carregado();
    ASSERT_TRUE(f);
    QAbstractItemModel *m = grade(f)->model();
    ASSERT_TRUE(m->setData(celula(f, 0, "DATA_ADITIVO"), "05/03/2024"));
    EXPECT_TRUE(f->salvar());
    EXPECT_EQ(numeros(), QStringList({"1=/", "2=2/05/03/2024", "3=001/", "4=/"}));
    EXPECT_EQ(filhos(), pendentes);

    ASSERT_TRUE(m->setData(celula(f, 0, "NR_ADITIVO"), "7"));
    EXPECT_TRUE(f->salvar());
    EXPECT_EQ(numeros(), QStringList({"1=/", "2=7/05/03/2024", "3=001/", "4=/"}));
    EXPECT_NE(filhos(), pendentes);
    EXPECT_TRUE(filhos().contains(QStringLiteral("ENQ:2:E2=1/-1")));
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
}

// An amendment changed or deleted by another user since the load: the save says so, writes
// nothing (not even the other rows) and keeps what was typed.
TEST_P(RegistroAditivo, salvarOperacaoMudadaPorOutroNaoGrava)
{
    for (const QString &mudanca :
         {QStringLiteral("UPDATE %1 SET NR_ADITIVO = '9' WHERE %2 = 'R1' AND ID_OPERACAO = 3"),
          QStringLiteral("DELETE FROM %1 WHERE %2 = 'R1' AND ID_OPERACAO = 3")}) {
        SCOPED_TRACE(mudanca.toStdString());
        roteiro.vistas.clear();
        status.clear();
        FormRegistroAditivo *f = carregado();
        ASSERT_TRUE(f);
        executa(mudanca.arg(l().operacao, l().chave));
        const QStringList numerosAntes = numeros();
        const QStringList filhosAntes = filhos();
        ASSERT_TRUE(grade(f)->model()->setData(celula(f, 0, "NR_ADITIVO"), "2"));
        EXPECT_FALSE(f->salvar());
        EXPECT_EQ(numeros(), numerosAntes);
        EXPECT_EQ(filhos(), filhosAntes);
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].tipo, "aviso");
        EXPECT_EQ(roteiro.vistas[0].texto,
                  QString::fromUtf8("Operação 3: Registro não encontrado ou alterado por outro "
                                    "usuário. Nada foi gravado."));
        EXPECT_TRUE(status.isEmpty());
        EXPECT_TRUE(f->modificado());
        roteiro.respostas << QVariant::fromValue(R::Nao);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A failure anywhere in the save leaves the database as it was, shows the error and keeps what
// was typed; closing then asks, and "Cancelar" keeps the form open.
TEST_P(RegistroAditivo, falhaNaGravacaoNaoDeixaNada)
{
    const QStringList numerosAntes = numeros();
    const QStringList filhosAntes = filhos();
    executa("CREATE EXCEPTION E_FALHA_TESTE 'falha provocada'");
    executa(QStringLiteral("CREATE TRIGGER T_FALHA_TESTE FOR %1 BEFORE UPDATE AS "
                           "BEGIN EXCEPTION E_FALHA_TESTE; END")
                .arg(l().operacaoRE));
    FormRegistroAditivo *f = carregado();
    ASSERT_TRUE(f);
    ASSERT_TRUE(grade(f)->model()->setData(celula(f, 0, "NR_ADITIVO"), "2"));
    EXPECT_FALSE(f->salvar());
    EXPECT_EQ(numeros(), numerosAntes);
    EXPECT_EQ(filhos(), filhosAntes);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        "OCORREU UM ERRO AO GRAVAR O REGISTRO NA TABELA\rPor favor entre em contato com o "
        "suporte técnico\rERRO: "))
        << roteiro.vistas[0].texto.toStdString();
    EXPECT_TRUE(f->modificado());

    roteiro.respostas << QVariant::fromValue(R::Cancelar);
    f->close();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].tipo, "pergunta");
}

// The save is also one transaction below the form: a failure in the child marks takes the
// numbers back, and an empty list writes nothing (not every child row of the record).
TEST_P(RegistroAditivo, gravaNumerosAditivoEmUmaTransacao)
{
    const QStringList filhosAntes = filhos();
    gravaNumerosAditivo(banco(), l(), QStringLiteral("R1"), {});
    EXPECT_EQ(filhos(), filhosAntes);
    // A regular operation is never given a number here.
    gravaNumerosAditivo(banco(),
                        l(),
                        QStringLiteral("R1"),
                        {{.operacao = 1, .numero = QStringLiteral("9"), .data = {}}});
    EXPECT_EQ(
        contaLinhas(
            l().operacao,
            QStringLiteral("%1 = 'R1' AND ID_OPERACAO = 1 AND NR_ADITIVO IS NULL").arg(l().chave)),
        1);

    executa("CREATE EXCEPTION E_FALHA_TESTE 'falha provocada'");
    executa(QStringLiteral("CREATE TRIGGER T_FALHA_TESTE FOR %1 BEFORE UPDATE AS "
                           "BEGIN EXCEPTION E_FALHA_TESTE; END")
                .arg(l().operacaoDI));
    const QStringList numerosAntes = numeros();
    const QStringList filhos2 = filhos();
    EXPECT_ANY_THROW(gravaNumerosAditivo(
        banco(),
        l(),
        QStringLiteral("R1"),
        {{.operacao = 2, .numero = QStringLiteral("5"), .data = QDate(2024, 1, 2)}}));
    EXPECT_EQ(numeros(), numerosAntes);
    EXPECT_EQ(filhos(), filhos2);
}

// "&Registrar" asks first. "Não" calls nothing; "Sim" calls the side's amendment flow with the
// client's document, the row's record key, the record's number and the operation. Either way
// the form is locked again, and loading the reference again unlocks the list.
TEST_P(RegistroAditivo, registrarPerguntaChamaOPortalETrava)
{
    FormRegistroAditivo *f = carregado();
    ASSERT_TRUE(f);
    QList<ChamadaAditivoPortal> chamadas;
    f->setEnvioPortal([&](const LadoLote &lado, const ChamadaAditivoPortal &c) {
        EXPECT_EQ(&lado, &l());
        chamadas << c;
        return true;
    });
    const QString s = l().sigla;
    const QString pergunta = QStringLiteral("Enviar este Aditivo de ") + s +
                             QStringLiteral(" para registro \rvia preenchimento no site?");
    const QStringList travado{
        QStringLiteral("btnPesquisa_") + s, "btnSair", QStringLiteral("edID_") + s};

    roteiro.respostas << QVariant::fromValue(R::Nao);
    botao(f, "btnRegistrar")->click();
    EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_EQ(habilitados(f), travado);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, pergunta);

    auto *ed = campo<QLineEdit>(f, QStringLiteral("edID_") + s);
    QTest::keyClick(ed, Qt::Key_Return);
    ASSERT_TRUE(grade(f)->isEnabled());
    grade(f)->setCurrentIndex(celula(f, 2, "ID_OPERACAO"));
    roteiro.respostas << QVariant::fromValue(R::Sim);
    botao(f, "btnRegistrar")->click();
    ASSERT_EQ(chamadas.size(), 1);
    const ChamadaAditivoPortal &c = chamadas[0];
    EXPECT_EQ(c.nTipoAcao, l().venda ? 17 : 16);
    EXPECT_EQ(c.sURL, "http://127.0.0.1:9/g33159SCS/jsp/logon.jsp");
    EXPECT_EQ(c.sParte, "11222333000181");
    EXPECT_EQ(c.sID, "R1");
    EXPECT_EQ(c.sNr, "2401234567");
    EXPECT_EQ(c.sID_Operacao, "4");
    EXPECT_TRUE(c.lMsg);
    EXPECT_EQ(habilitados(f), travado);
    EXPECT_EQ(f->operacoes().recordCount(), 3); // the rows stay, the list is locked
}

// A reference with no record: the error, the list keeps what it held. A record without
// amendments: an empty, disabled list. An empty reference clears the details.
TEST_P(RegistroAditivo, referenciaDesconhecidaESemAditivos)
{
    FormRegistroAditivo *f = carregado();
    ASSERT_TRUE(f);
    auto *ed = campo<QLineEdit>(f, QStringLiteral("edID_") + l().sigla);
    ed->setText(QStringLiteral("X9"));
    QTest::keyClick(ed, Qt::Key_Return);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_EQ(roteiro.vistas[0].texto, l().sigla + QStringLiteral(" X9 não cadastrado!"));
    EXPECT_EQ(f->operacoes().recordCount(), 3);

    ed->clear();
    QTest::keyClicks(ed, "r2"); // upper-cased as typed unless GERAL/NO_UPPER says not
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(f->operacoes().recordCount(), 0);
    EXPECT_FALSE(grade(f)->isEnabled());
    EXPECT_EQ(campo<QLineEdit>(f, "dbeReferencia")->text(), "SEM ADITIVO");
    EXPECT_EQ(roteiro.vistas.size(), 1);

    ed->clear();
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_TRUE(campo<QLineEdit>(f, "edServico")->text().isEmpty());
    EXPECT_EQ(campo<QComboBox>(f, "cbModoPrestacao")->currentIndex(), -1);
}

// The lookup searches the side's records with its six options (the client's own party first)
// and loads the key chosen; a cancelled lookup empties the reference.
TEST_P(RegistroAditivo, pesquisaCarregaOEscolhido)
{
    FormRegistroAditivo *f = abre();
    ASSERT_TRUE(f);
    QStringList pedidos;
    QString escolha = QStringLiteral("R1");
    ambiente().pesquisaChave = [&](const QString &tabela, const QString &chave, const auto &o) {
        QStringList opcoes;
        for (const auto &[titulo, coluna] : o)
            opcoes << titulo + '=' + coluna;
        pedidos << tabela + '/' + chave + ": " + opcoes.join(", ");
        return escolha;
    };
    const QString s = l().sigla;
    botao(f, qPrintable(QStringLiteral("btnPesquisa_") + s))->click();
    ambiente().pesquisaChave = {};
    ASSERT_EQ(pedidos.size(), 1);
    const QString partes = l().venda ? "Vendedor=ID_VENDEDOR, Adquirente=ID_ADQUIRENTE"
                                     : "Adquirente=ID_ADQUIRENTE, Vendedor=ID_VENDEDOR";
    EXPECT_EQ(pedidos[0],
              s + "/ID_" + s + ": Referência Cliente=REFERENCIA, Código do " + s + "=ID_" + s +
                  ", Documento=DOCUMENTO, " + partes + ", Nº de Registro do " + s + "=NR_" + s);
    EXPECT_EQ(campo<QLineEdit>(f, QStringLiteral("edID_") + s)->text(), "R1");
    EXPECT_EQ(f->operacoes().recordCount(), 3);
    EXPECT_TRUE(grade(f)->isEnabled());
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
}

// Codes kept unpadded by an older version, on the record ("23") or in the register ("7"): the
// details name the amendment's country and the labels give the currency's symbol all the same.
TEST_P(RegistroAditivo, codigosSemZerosNomeados)
{
    for (const char *sql :
         {"INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('023', 'ALEMANHA')",
          "INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('7', 'CHADE')",
          "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('023', 'EURO', 'EUR')",
          "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('7', 'FRANCO', 'CHF')"})
        executa(QString::fromUtf8(sql));
    struct Caso
    {
        const char *guardado; // ID_PAIS of amendment 2 and ID_MOEDA of the record
        const char *pais;
        const char *simbolo;
    };
    for (const Caso &c : {Caso{"23", "023 - ALEMANHA", "EUR"},
                          Caso{" 23", "023 - ALEMANHA", "EUR"},
                          Caso{"023", "023 - ALEMANHA", "EUR"},
                          Caso{"007", "7 - CHADE", "CHF"}}) {
        SCOPED_TRACE(c.guardado);
        executa(QStringLiteral("UPDATE %1 SET ID_MOEDA = '%3' WHERE %2 = 'R1'")
                    .arg(l().registro, l().chave, QLatin1String(c.guardado)));
        executa(QStringLiteral("UPDATE %1 SET ID_PAIS = '%3' WHERE %2 = 'R1' AND ID_OPERACAO = 2")
                    .arg(l().operacao, l().chave, QLatin1String(c.guardado)));
        FormRegistroAditivo *f = carregado();
        ASSERT_TRUE(f);
        EXPECT_EQ(campo<QLineEdit>(f, "dbeID_Operacao")->text(), "2");
        EXPECT_EQ(campo<QLineEdit>(f, "edPais")->text(), QLatin1String(c.pais));
        EXPECT_EQ(campo<QLabel>(f, "lbValor")->text(),
                  QStringLiteral("Valor: ") + QLatin1String(c.simbolo));
        fechaJanelas<FormRegistroAditivo>();
    }
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lados,
    RegistroAditivo,
    testing::Values(Lado{"RAS", &ladoRAS(), "TfrmRAS_Aditivo_Registro", "RegistrodeAditivo1"},
                    Lado{"RVS", &ladoRVS(), "TfrmRVS_Aditivo_Registro", "RVSRegistrodeAditivo1"}),
    [](const auto &i) { return std::string(i.param.nome); });

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: both
// windows saved as PNGs.
TEST_P(RegistroAditivo, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    FormRegistroAditivo *f = carregado();
    ASSERT_TRUE(f);
    grade(f)->setCurrentIndex(celula(f, 0, "NR_ADITIVO"));
    grade(f)->setFocus();
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + QLatin1String(GetParam().chave) + ".png"));
}

} // namespace
