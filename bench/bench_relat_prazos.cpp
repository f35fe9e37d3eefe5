// Deadline report preparation for 10,000 records of each side: the rows filled from the database
// (records, operations and live payments each read as one set) and the pages prepared from the
// delivered layout (two passes for "page n of N"). Each record has two operations, one started
// before the 2014 change of rule; one in two has a payment with two payment rows. Prints the
// median of three runs of each step.
#include "bench/ApoioBench.h"

#include "db/Transacao.h"
#include "reports/motor/Layout.h"
#include "reports/motor/Relatorio.h"
#include "reports/prazos/Relat_Prazos_Regras.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int kRegistros = 10000;

// Seeds every insert inside one Transacao that is committed only at the end, so a failed insert
// leaves nothing half-seeded. The caller runs it once per side against the same database.
void semeia(QSqlDatabase db, const LadoLote &l)
{
    Transacao t(db);
    QSqlQuery adq(db);
    // The parties go in first because each record points at one of them. The side with `venda`
    // shifts their ids by 100, to 101..120, so the two sides' 20 parties don't collide in
    // ADQ_VEND.
    adq.prepare(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (?, ?)"));
    for (int p = 1; p <= 20; ++p) {
        adq.addBindValue(p + (l.venda ? 100 : 0));
        adq.addBindValue(QStringLiteral("PARTE %1 LTDA").arg(p));
        executaBench(adq, "parte");
    }
    QSqlQuery r(db), o(db), g(db), d(db);
    r.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, REFERENCIA, ID_MOEDA, VR_TOTAL, %4, %5) "
                             "VALUES (?, ?, ?, '220', ?, ?, ?)")
                  .arg(l.registro, l.chave, l.parte.coluna, l.numero, l.dataRegistro));
    o.prepare(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, DATA_INICIO) VALUES (?, ?, ?)")
                  .arg(l.operacao, l.chave));
    g.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, DOCUMENTO, %4) VALUES (?, ?, ?, ?)")
                  .arg(l.pagamento, l.chave, l.chavePagamento, l.dataPagamento));
    d.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4) VALUES (?, ?, ?, 1)")
                  .arg(l.dadosPagamento, l.chave, l.chavePagamento, l.chaveLinhaPagamento));
    const QDate base(2013, 6, 1);
    for (int i = 0; i < kRegistros; ++i) {
        // The record id is the side's sigla plus six zero-padded digits and "/14". For example, i
        // = 42 gives sigla000042/14.
        const QString id = QStringLiteral("%1%2/14").arg(l.sigla).arg(i, 6, 10, QLatin1Char('0'));
        r.addBindValue(id);
        // Cycles over the 20 parties seeded above. For example, i = 25 gives party 6, or 106 on
        // the `venda` side.
        r.addBindValue(1 + i % 20 + (l.venda ? 100 : 0));
        r.addBindValue(QStringLiteral("CLIENTE %1").arg(i));
        r.addBindValue(1000.0 + i);
        // Fills the number column with "14" and eight zero-padded digits. For example, i = 7 gives
        // "1400000007".
        r.addBindValue(QStringLiteral("14%1").arg(i, 8, 10, QLatin1Char('0')));
        // The record date is the base plus 30 to 729 days: i % 700 repeats every 700 records, so
        // dates spread evenly over the run.
        r.addBindValue(base.addDays(i % 700 + 30));
        executaBench(r, "registro");
        for (int op = 1; op <= 2; ++op) {
            o.addBindValue(id);
            o.addBindValue(op);
            // The two operations start 20 and 40 days after the base plus i % 700. For example, i
            // = 0 gives base + 20 and base + 40.
            o.addBindValue(base.addDays(i % 700 + op * 20));
            executaBench(o, "operacao");
        }
        // Only even records get a payment. That makes 5,000 payments and 10,000 payment rows for
        // the 10,000 records.
        if (i % 2 != 0)
            continue;
        const QString pag = QStringLiteral("P%1").arg(i);
        g.addBindValue(id);
        g.addBindValue(pag);
        g.addBindValue(QStringLiteral("NF %1").arg(i));
        g.addBindValue(base.addDays(i % 700 + 45));
        executaBench(g, "pagamento");
        for (int op = 1; op <= 2; ++op) {
            d.addBindValue(id);
            d.addBindValue(pag);
            d.addBindValue(op);
            executaBench(d, "linha");
        }
    }
    t.commit();
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the QApplication is built, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BancoBench banco;
    QSqlDatabase db = banco.abre();
    for (const LadoLote *lado : {&ladoRAS(), &ladoRVS()}) {
        semeia(db, *lado);
        // The layout file is chosen by layoutPrazos for the side and is shared read-only by the
        // three runs of the preparation.
        const auto layout = std::make_shared<const Layout>(Layout::carrega(
            QStringLiteral(PRAVENTUM_DIST "/Relatórios/%1.json").arg(layoutPrazos(*lado))));
        LinhasPrazos linhas;
        // Each of the three runs replaces `linhas`, so the preparation below works on the rows of
        // the last run.
        const double preenche = medianaDe(3, [&] { linhas = preenchePrazos(db, *lado, {}); });
        int paginas = 0;
        const double prepara = medianaDe(3, [&] {
            Relatorio r(layout);
            r.vincula(QStringLiteral("frxDBDataset"), linhas.registros);
            r.vincula(QStringLiteral("frxDBDataset2"), linhas.pagamentos);
            // Ties each payment row to its record by the side's key column, so the payments print
            // under their record.
            r.ligaDetalhe(QStringLiteral("frxDBDataset2"),
                          QStringLiteral("frxDBDataset"),
                          {lado->chave},
                          {lado->chave});
            // Keeps the page count of the last run for the printout.
            paginas = r.prepara().quantas();
        });
        std::printf("%s: %lld records, %lld payments listed; fill %.0f ms, prepare %.0f ms "
                    "(%d pages), total %.0f ms\n",
                    qPrintable(lado->sigla),
                    qlonglong(linhas.registros.linhas.size()),
                    qlonglong(linhas.pagamentos.linhas.size()),
                    preenche,
                    prepara,
                    paginas,
                    preenche + prepara);
    }
    return 0;
}
