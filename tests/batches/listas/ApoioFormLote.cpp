/*
 * Support for the batch-form tests: it fills in the side's table and column names in SQL, prepares
 * and clears the fixture, and reads back what the user sees. MensagensOlhadas calls a hook just
 * before each scripted box, and percorre uses that hook to snapshot the form behind every box. For
 * each step, percorre ticks rows, sets the answers, runs the action, then compares the box-time
 * snapshots and the final snapshot with the expected ones. vista, contador and grade read the
 * visible grid and label, while linhasDaLista reads the list dataset directly.
 */
#include "tests/batches/listas/ApoioFormLote.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "db/dataset/DataSet.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QTableView>
#include <QTest>

void MensagensOlhadas::olha() const
{
    // olhar is empty outside a step's action because percorre clears it afterwards. This check
    // stops a box shown at any other time from calling an empty std::function, which would throw
    // std::bad_function_call.
    if (olhar)
        olhar();
}

void MensagensOlhadas::informacao(const QString &texto, const QString &titulo)
{
    // The look happens before the scripted answer is given, so the form is seen as it stands
    // behind the box.
    olha();
    MensagensRoteiro::informacao(texto, titulo);
}

void MensagensOlhadas::aviso(const QString &texto, const QString &titulo)
{
    olha();
    MensagensRoteiro::aviso(texto, titulo);
}

void MensagensOlhadas::erro(const QString &texto, const QString &titulo)
{
    olha();
    MensagensRoteiro::erro(texto, titulo);
}

Mensagens::Resposta MensagensOlhadas::pergunta(
    const QString &texto, Resposta padrao, const QString &titulo, bool comCancelar, Icone icone)
{
    olha();
    return MensagensRoteiro::pergunta(texto, padrao, titulo, comCancelar, icone);
}

int MensagensOlhadas::mensagem(const QString &titulo,
                               const QString &texto,
                               const QStringList &botoes,
                               const QString &imagem)
{
    olha();
    return MensagensRoteiro::mensagem(titulo, texto, botoes, imagem);
}

QString TesteFormLote::doLado(QString t) const
{
    // Every occurrence of each token is replaced. For example, "UPDATE {lote} SET STATUS = 'EP'"
    // becomes an update of this side's batch table.
    const LadoLote &l = lado();
    const QList<QPair<QString, QString>> trocas{{QStringLiteral("{reg}"), l.registro},
                                                {QStringLiteral("{chave}"), l.chave},
                                                {QStringLiteral("{parte}"), l.parte.coluna},
                                                {QStringLiteral("{contra}"), l.contraparte.coluna},
                                                {QStringLiteral("{op}"), l.operacao},
                                                {QStringLiteral("{nrpag}"), l.numeroPagamento},
                                                {QStringLiteral("{nr}"), l.numero},
                                                {QStringLiteral("{lote}"), l.lote},
                                                {QStringLiteral("{idpag}"), l.chavePagamento},
                                                {QStringLiteral("{datapag}"), l.dataPagamento},
                                                {QStringLiteral("{pag}"), l.pagamento},
                                                {QStringLiteral("{S}"), l.sigla},
                                                {QStringLiteral("{P}"), l.siglaPagamento}};
    for (const auto &troca : trocas)
        t.replace(troca.first, troca.second);
    return t;
}

QString TesteFormLote::valor(const QString &sql) const
{
    // The statement is translated before it runs, and only the first value is returned, as text.
    Consulta c(banco(), doLado(sql));
    return c.escalar().toString();
}

void TesteFormLote::SetUp()
{
    TesteBanco::SetUp();
    // The session and the filter's period start and end are singletons shared across tests, so
    // they are reset here before any rows are inserted.
    sessao() = Sessao{};
    PeriodoFiltro::instancia().setInicial({});
    PeriodoFiltro::instancia().setFinal({});
    for (const char *sql : {
             "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$')",
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES (1, 1, "
             "'12345678000199', 'CLIENTE BR')",
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, ENDERECO, CIDADE, ID_PAIS, NIF) "
             "VALUES (2, 1, 'ACME', 'Main St', 'Springfield', '249', 'N123')",
         })
        executa(QLatin1String(sql));
}

FormLoteBase *TesteFormLote::abrePeloMenu()
{
    // The user row and the session's user name must exist before lancaForm, because the launcher
    // checks the user's permission when it opens the form.
    executa(QStringLiteral(
        "INSERT INTO USUARIO (ID_USUARIO, NOME, ID_PERFIL) VALUES (1, 'OPERADOR', 1)"));
    sessao().sUsuario = QStringLiteral("OPERADOR");
    registraFormsLotes();
    // AtendeFiltro stays alive across lancaForm, so the filter the form opens while being shown is
    // answered.
    AtendeFiltro atende;
    // This is null if nothing was launched or the widget is not a FormLoteBase.
    return qobject_cast<FormLoteBase *>(lancaForm(chaveForm()));
}

void TesteFormLote::percorre(FormLoteBase &f,
                             MensagensOlhadas &mensagens,
                             const QList<PassoContador> &passos)
{
    for (const PassoContador &p : passos) {
        SCOPED_TRACE(p.nome);
        p.marca(f);
        // The answers are set before the action, so the boxes it raises consume this step's
        // answers.
        mensagens.respostas = p.respostas;
        QStringList durante;
        // The lambda captures p, f and durante by reference, so it must be cleared before this
        // iteration ends.
        mensagens.olhar = [&] {
            if (p.noQuadro)
                p.noQuadro(f);
            // Each box adds one snapshot, so durante holds as many entries as boxes were shown.
            durante << vista(f);
        };
        p.acao(f);
        mensagens.olhar = {};
        EXPECT_EQ(durante, p.durante) << mensagens.textos().join('\n').toStdString();
        EXPECT_EQ(vista(f), p.depois);
        // The label must match the form's own count of ticked rows.
        EXPECT_EQ(QString::number(f.selecionados()), contador(f));
        int colunas = 0;
        // Only the columns that are not hidden are counted. With no model the count is 0, which
        // must equal the configured column count.
        for (int c = 0; grade(f)->model() && c < grade(f)->model()->columnCount(); ++c)
            colunas += grade(f)->isColumnHidden(c) ? 0 : 1;
        EXPECT_EQ(colunas, f.configuracao().colunas.size());
        // Clearing the recorded boxes lets the next step start with no boxes recorded.
        mensagens.vistas.clear();
    }
}

void TesteFormLote::enviaLotes() const
{
    executaNoLado(QStringLiteral("UPDATE {lote} SET STATUS = 'EP'"));
}

void TesteFormLote::clicaLinha(FormListaMarcada &f, int linha)
{
    QTableView *g = grade(f);
    // The click lands at the centre of the row's first cell, so the model must exist and the row
    // must be in view.
    QTest::mouseClick(
        g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(linha, 0)).center());
}

std::function<void(FormLoteBase &)> TesteFormLote::clica(const char *botao)
{
    // Only the pointer is captured, so botao must outlive the returned function; string literals
    // do.
    return [botao](FormLoteBase &f) {
        QTest::mouseClick(f.findChild<QPushButton *>(QLatin1String(botao)), Qt::LeftButton);
    };
}

void TesteFormLote::TearDown()
{
    // Every top-level batch form is closed, including those opened through the launcher.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<FormLoteBase *>(w))
            w->close();
    removeForm(chaveForm());
    // Forms closed with deferred deletion are destroyed now, before the session and the database
    // are torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sessao() = Sessao{};
    TesteBanco::TearDown();
}

QTableView *TesteFormLote::grade(FormListaMarcada &f)
{
    return f.findChild<QTableView *>(f.configuracao().nomeGrade);
}

QString TesteFormLote::contador(FormListaMarcada &f)
{
    return f.findChild<QLabel *>(QStringLiteral("lbNumSel"))->text();
}

QString TesteFormLote::vista(FormListaMarcada &f)
{
    const QAbstractItemModel *m = grade(f)->model();
    int linhas = 0;
    int marcadas = 0;
    if (m) {
        // The mark's field index from the list is used as the model column.
        const int marca = f.lista().indiceCampo(f.configuracao().marca);
        linhas = m->rowCount();
        for (int i = 0; i < linhas; ++i)
            marcadas += m->index(i, marca).data(Qt::CheckStateRole) == Qt::Checked ? 1 : 0;
    }
    // For example, 5 rows with 2 checked and a label of "2" give "5/2/2".
    return QStringLiteral("%1/%2/%3").arg(linhas).arg(marcadas).arg(contador(f));
}

QStringList
TesteFormLote::linhasDaLista(FormListaMarcada &f, const QString &coluna, bool soMarcadas) const
{
    const ClientDataSet &l = f.lista();
    const int marca = l.indiceCampo(f.configuracao().marca);
    QStringList r;
    for (int i = 0; i < l.recordCount(); ++i) {
        // A row is skipped only when soMarcadas is set and its mark reads false.
        if (soMarcadas && !l.valorEm(i, marca).toBool())
            continue;
        // For example, key "A1" with a column value of 7 gives "A1/7".
        r << l.valorEm(i, l.indiceCampo(lado().chave)).toString() + QLatin1Char('/') +
                 l.valorEm(i, l.indiceCampo(coluna)).toString();
    }
    return r;
}
