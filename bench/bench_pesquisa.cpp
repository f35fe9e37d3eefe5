// The lookup dialog on 100,000 RAS rows: opening it, typing a search and getting the first
// screen of rows, for a search that matches many rows and for one that has to scan the whole
// table. Prints milliseconds (median of several runs). Run: ./bin/bench_pesquisa
#include "base/dados/uDM.h"
#include "base/pesquisa/uPesquisaX.h"
#include "bench/ApoioBench.h"
#include "db/Transacao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRAS = 100000;
constexpr int kPartes = 500;
constexpr int kRodadas = 5;

// Both tables go in under one transaction and one reused prepared statement. Every fifth party
// (ids 5, 10, …, 500) is named "Acme Servicos n", and all the others are "Fornecedor n".
void insere(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME) VALUES (?, 1, ?)"));
    for (int i = 1; i <= kPartes; ++i) {
        q.bindValue(0, i);
        q.bindValue(
            1,
            (i % 5 == 0 ? QStringLiteral("Acme Servicos %1") : QStringLiteral("Fornecedor %1"))
                .arg(i));
        // A failed party row is only reported and the loop goes on. A failed RAS row stops the
        // loop, and the rows inserted before it are still committed.
        if (!q.exec())
            std::fprintf(stderr, "ADQ_VEND: falhou\n");
    }
    q.prepare(QStringLiteral(
        "INSERT INTO RAS (ID_RAS, REFERENCIA, DOCUMENTO, ID_ADQUIRENTE, ID_VENDEDOR, "
        "ID_MOEDA, VR_TOTAL, STATUS) VALUES (?, ?, ?, ?, ?, 'USD', ?, 'PS')"));
    for (int i = 1; i <= kRAS; ++i) {
        // The id is zero-padded to six digits: i=42 gives "RAS000042/24", so the "RAS0" search
        // matches every id up to 99,999. i=100000 gives "RAS100000/24", which does not match.
        q.bindValue(0, QStringLiteral("RAS%1/24").arg(i, 6, 10, QLatin1Char('0')));
        // i=99999 gives "REF-099999", the only reference that holds "099999".
        q.bindValue(1, QStringLiteral("REF-%1").arg(i, 6, 10, QLatin1Char('0')));
        q.bindValue(2, QStringLiteral("INV %1").arg(i));
        // The acquirer is 1 + i % 500 and the vendor is 1 + 7i % 500, so both stay within the 500
        // inserted parties.
        q.bindValue(3, 1 + i % kPartes);
        q.bindValue(4, 1 + (i * 7) % kPartes);
        q.bindValue(5, QStringLiteral("%1.50").arg(i));
        if (!q.exec()) {
            std::fprintf(stderr, "RAS: falhou na linha %d\n", i);
            break;
        }
    }
    t.commit();
}

QList<OpcaoPesquisa> opcoesRAS()
{
    return {{QStringLiteral("Código"), QStringLiteral("ID_RAS")},
            {QStringLiteral("Referência"), QStringLiteral("REFERENCIA")},
            {QStringLiteral("Adquirente"), QStringLiteral("ID_ADQUIRENTE")},
            {QStringLiteral("Vendedor"), QStringLiteral("ID_VENDEDOR")}};
}

struct Medida
{
    double abrir = 0;
    double pesquisar = 0;
    int linhas = 0;
};

// A new dialog is built on each call, so the opening time includes its construction and first
// show. The timer restarts before the search, so the second figure leaves the opening out.
Medida mede(int opcao, const QString &texto)
{
    Medida m;
    QElapsedTimer t;
    t.start();
    TfrmPesquisa frm({.tabela = QStringLiteral("RAS"),
                      .campoChave = QStringLiteral("ID_RAS"),
                      .opcoes = opcoesRAS()});
    frm.show();
    QApplication::processEvents();
    m.abrir = t.nsecsElapsed() / 1e6;
    t.restart();
    frm.selecionaOpcao(opcao);
    QTest::keyClicks(frm.edtPesquisa, texto);
    QTest::keyClick(frm.edtPesquisa, Qt::Key_Return);
    QApplication::processEvents(); // paint the first screen
    m.pesquisar = t.nsecsElapsed() / 1e6;
    // This is the row count the grid's model holds after the first screen, not the number of
    // matching rows in the table.
    m.linhas = frm.dbgPesquisa->model()->rowCount();
    return m;
}

void relata(const char *nome, int opcao, const QString &texto)
{
    std::vector<double> abrir, pesquisar;
    int linhas = 0;
    // The result of this first call is discarded, so only the kRodadas later runs enter the
    // medians.
    mede(opcao, texto); // warm the page cache and the statement cache
    for (int i = 0; i < kRodadas; ++i) {
        const Medida m = mede(opcao, texto);
        abrir.push_back(m.abrir);
        pesquisar.push_back(m.pesquisar);
        linhas = m.linhas;
    }
    std::printf("%-44s abrir %7.1f ms   digitar+primeira tela %7.1f ms   (%d linhas carregadas)\n",
                nome,
                mediana(abrir),
                mediana(pesquisar),
                linhas);
}

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless one is already set, so the widgets can be built without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BancoBench banco(QStringLiteral("PRAVENTO.FDB"));
    TDM dm;
    dm.sqlCon.abre(banco.parametros().database);

    QElapsedTimer t;
    t.start();
    insere(dm.sqlCon.banco());
    std::printf("%d RAS inseridos em %.1f s (uma transação, consulta preparada)\n",
                kRAS,
                t.nsecsElapsed() / 1e9);

    // The option indexes follow the order of opcoesRAS: 0 is Código, 1 is Referência and 2 is
    // Adquirente.
    relata("muitos resultados (adquirente \"acme\")", 2, QStringLiteral("acme"));
    relata("muitos resultados (codigo \"RAS0\")", 0, QStringLiteral("RAS0"));
    relata("um resultado, varre a tabela (ref \"099999\")", 1, QStringLiteral("099999"));
    relata("nenhum resultado, varre a tabela (\"zzz\")", 1, QStringLiteral("zzz"));
    dm.sqlCon.fecha();
    return 0;
}
