// posto_concorrencia <task> <database> <count> <label> <results file>
//
// One workstation of the concurrency tests, in a process of its own as on a real network. It
// connects through the program's own code (the account comes from the INI of PRAVENTUM_HOME),
// prints "pronto" and waits for a line on its input, so that every workstation starts at once;
// then it runs the task `count` times and writes one line per item to the results file:
// "ok <value>" or "falha <text>".

#include "base/funcoes/Chaves.h"
#include "db/dataset/DataSet.h"
#include "tests/testsupport/Posto.h"

#include <QDate>
#include <QTextStream>

#include <functional>
#include <stdexcept>

namespace {

// rodaPosto's connection.
const QString conexao = QStringLiteral("posto");

void comFalhas(QTextStream &saida, const std::function<QString()> &passo)
{
    try {
        const QString valor = passo();
        saida << "ok " << valor << '\n';
    } catch (const std::exception &e) {
        saida << "falha " << QString::fromUtf8(e.what()).simplified() << '\n';
    }
}

// Row i of the workstation: its description tells which workstation got which key.
QString descricao(const QString &rotulo, int i)
{
    return QStringLiteral("%1/%2").arg(rotulo).arg(i);
}

void insereComNovoCod(QSqlDatabase db, int n, const QString &rotulo, QTextStream &saida)
{
    Consulta insercao(db,
                      QStringLiteral("INSERT INTO TEXTO (ID_TEXTO, DESCR_RES) VALUES (:k, :d)"));
    for (int i = 0; i < n; ++i)
        comFalhas(saida, [&] {
            const int cod = InsereComNovoCod(
                db, QStringLiteral("TEXTO"), QStringLiteral("ID_TEXTO"), {}, [&](int k) {
                    insercao.bind(QStringLiteral("k"), k);
                    insercao.bind(QStringLiteral("d"), descricao(rotulo, i));
                    insercao.executa();
                });
            return QString::number(cod);
        });
}

void novoID(QSqlDatabase db, int n, QTextStream &saida)
{
    for (int i = 0; i < n; ++i)
        comFalhas(saida, [&] { return NovoID(db, QStringLiteral("RAS"), QDate(2024, 1, 1)); });
}

// As a form does it: append, fill, take the key, post; then edit each of its rows while the
// other workstation is still at work.
void gravaPeloConjunto(QSqlDatabase db, int n, const QString &rotulo, QTextStream &saida)
{
    SqlDataSet sql(conexao, QStringLiteral("SELECT * FROM TEXTO WHERE DESCR_RES STARTING WITH :r"));
    sql.setParam(QStringLiteral("r"), rotulo + '/');
    ClientDataSet cds(QStringLiteral("cdsTexto"));
    cds.setProvider(&sql);
    cds.open();
    for (int i = 0; i < n; ++i)
        comFalhas(saida, [&] {
            cds.append();
            cds.setValor(QStringLiteral("DESCR_RES"), descricao(rotulo, i));
            try {
                const int cod = InsereComNovoCod(
                    db, QStringLiteral("TEXTO"), QStringLiteral("ID_TEXTO"), {}, [&](int k) {
                        cds.setValor(QStringLiteral("ID_TEXTO"), k);
                        cds.post();
                    });
                return QString::number(cod);
            } catch (...) {
                cds.cancel();
                throw;
            }
        });
    for (cds.first(); !cds.eof(); cds.next())
        comFalhas(saida, [&] {
            cds.edit();
            cds.setValor(QStringLiteral("DESCR_RES"),
                         cds.valor(QStringLiteral("DESCR_RES")).toString() +
                             QStringLiteral(" editado"));
            try {
                cds.post();
            } catch (...) {
                cds.cancel();
                throw;
            }
            return QStringLiteral("editado");
        });
}

} // namespace

int main(int argc, char **argv)
{
    return rodaPosto(
        argc,
        argv,
        "posto_concorrencia InsereComNovoCod|NovoID|ClientDataSet <database> <count> <label> "
        "<results file>",
        5,
        2,
        [](const QStringList &args,
           QSqlDatabase db,
           QTextStream &saida,
           const std::function<void()> &largada) {
            const QString tarefa = args[1];
            const int n = args[3].toInt();
            const QString rotulo = args[4];
            largada();
            if (tarefa == QLatin1String("InsereComNovoCod"))
                insereComNovoCod(db, n, rotulo, saida);
            else if (tarefa == QLatin1String("NovoID"))
                novoID(db, n, saida);
            else if (tarefa == QLatin1String("ClientDataSet"))
                gravaPeloConjunto(db, n, rotulo, saida);
            else
                throw std::invalid_argument("unknown task");
        });
}
