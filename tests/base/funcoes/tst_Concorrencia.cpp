// Several workstations on one database at the same moment, each in a process of its own as on a
// real network: through the embedded engine sharing the file, and through the run's private
// Firebird server.

#include "base/dados/uDM.h"
#include "base/funcoes/Chaves.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/PostosTeste.h"
#include "tests/testsupport_banco/ServidorFirebird.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Motor = TesteBanco::Motor;

// A server is what several users share: it meets a crowd, one workstation per core of the
// machine (four at least, eight at most), so that they collide without the run becoming a
// queue. Every key drawn by MAX + 1 is fought over by the whole crowd, so the run grows with
// its square: sixteen workstations of five hundred keys took a minute on an idle eight-core
// machine and outran the deadline below while the rest of the suite ran beside them. The
// embedded engine serves one workstation; a few processes sharing its file is the most it sees,
// and its lock manager makes a crowd crawl on a small test machine.
struct Multidao
{
    int postos;
    int chavesPorPosto;
    int total() const { return postos * chavesPorPosto; }
};

Multidao multidao(Motor motor)
{
    if (motor == Motor::Embutido)
        return {4, 250};
    return {std::clamp(QThread::idealThreadCount(), 4, 8), 250};
}

// What the dataset layer says when a row changed under the user's edit.
const QString alteradoPorOutro = QStringLiteral("alterado por outro usuário");

// Each workstation's items in order: the "ok" value, or a null text where the item failed;
// and the failures of all of them.
struct Relato
{
    QList<QStringList> valores;
    QStringList falhas;
};

class Concorrencia : public TesteBanco, public testing::WithParamInterface<Motor>
{
protected:
    Concorrencia()
        : TesteBanco(GetParam())
    {
    }

    Relato rodaPostos(const QString &tarefa, int quantos, int quantidade);
    // ID_TEXTO -> DESCR_RES of every TEXTO row.
    QHash<int, QString> textos() const;
};

Relato Concorrencia::rodaPostos(const QString &tarefa, int quantos, int quantidade)
{
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    if (motor() == Motor::Embutido) {
        try {
            amb = ambienteEmbutidoCompartilhado(pasta());
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
            return {};
        }
        // This process's engine keeps the files it opens to itself.
        dm().sqlCon.fecha();
    }
    amb.insert(QStringLiteral("PRAVENTUM_HOME"), pasta());

    PostosTeste postos;
    for (int i = 0; i < quantos; ++i)
        postos.inicia(QStringLiteral(PRAVENTUM_POSTO),
                      {tarefa,
                       enderecoBanco(),
                       QString::number(quantidade),
                       QStringLiteral("p%1").arg(i),
                       arquivo(QStringLiteral("posto%1.txt").arg(i))},
                      amb,
                      arquivo(QStringLiteral("posto%1.err").arg(i)));
    // Every workstation connected before any starts: the collisions are the point.
    postos.esperaProntos();
    postos.larga();
    postos.termina();
    Relato r;
    for (int i = 0; i < quantos; ++i) {
        QStringList valores;
        for (const QString &linha :
             PostosTeste::linhas(arquivo(QStringLiteral("posto%1.txt").arg(i)))) {
            if (linha.startsWith(QLatin1String("ok "))) {
                valores << linha.mid(3);
            } else {
                valores << QString();
                r.falhas << QStringLiteral("p%1: %2").arg(i).arg(linha);
            }
        }
        r.valores << valores;
    }
    if (motor() == Motor::Embutido)
        dm().sqlCon.abre(enderecoBanco());
    return r;
}

QHash<int, QString> Concorrencia::textos() const
{
    QHash<int, QString> t;
    Consulta c(banco(), QStringLiteral("SELECT ID_TEXTO, DESCR_RES FROM TEXTO"));
    c.executa();
    while (c.proximo())
        t.insert(c.valor(0).toInt(), c.valor(1).toString());
    return t;
}

// Rows that differ between what the workstations were told and what the table holds.
QStringList diferencas(const QHash<int, QString> &esperado, const QHash<int, QString> &tabela)
{
    QStringList d;
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        if (tabela.value(it.key()) != it.value())
            d << QStringLiteral("%1: %2 in the table, %3 told")
                     .arg(it.key())
                     .arg(tabela.value(it.key()), it.value());
    for (auto it = tabela.cbegin(); it != tabela.cend(); ++it)
        if (!esperado.contains(it.key()))
            d << QStringLiteral("%1: %2 in the table, told to nobody")
                     .arg(it.key())
                     .arg(it.value());
    return d.mid(0, 20);
}

TEST_P(Concorrencia, InsereComNovoCodDaChavesSemFalhaNemRepeticao)
{
    const Multidao m = multidao(motor());
    const Relato r = rodaPostos(QStringLiteral("InsereComNovoCod"), m.postos, m.chavesPorPosto);
    EXPECT_EQ(r.falhas.mid(0, 20), QStringList()) << r.falhas.size() << " failures";
    QHash<int, QString> esperado;
    for (int p = 0; p < r.valores.size(); ++p)
        for (int i = 0; i < r.valores[p].size(); ++i)
            if (!r.valores[p][i].isNull())
                esperado.insert(r.valores[p][i].toInt(), QStringLiteral("p%1/%2").arg(p).arg(i));
    // MAX + 1 over rows that are never taken back leaves no gap: 1..N, each told once.
    EXPECT_EQ(esperado.size(), m.total());
    for (int k = 1; k <= m.total(); ++k)
        if (!esperado.contains(k)) {
            ADD_FAILURE() << "key " << k << " was given to nobody";
            break;
        }
    EXPECT_EQ(diferencas(esperado, textos()), QStringList());
}

TEST_P(Concorrencia, NovoIDDaReferenciasSemFalhaNemRepeticao)
{
    executa(QStringLiteral("UPDATE CONFIG SET RAS_REFAUTO = -1, RAS_ULTREG = NULL"));
    const Multidao m = multidao(motor());
    const Relato r = rodaPostos(QStringLiteral("NovoID"), m.postos, m.chavesPorPosto);
    EXPECT_EQ(r.falhas.mid(0, 20), QStringList()) << r.falhas.size() << " failures";
    QSet<QString> todas;
    for (const QStringList &v : r.valores)
        for (const QString &ref : v)
            if (!ref.isNull())
                todas.insert(ref);
    QStringList faltando;
    for (int k = 1; k <= m.total() && faltando.size() < 20; ++k) {
        const QString ref = QStringLiteral("RAS%1/24").arg(k, 6, 10, QLatin1Char('0'));
        if (!todas.contains(ref))
            faltando << ref;
    }
    EXPECT_EQ(faltando, QStringList());
    EXPECT_EQ(todas.size(), m.total());
    EXPECT_EQ(dm().config(QStringLiteral("RAS_ULTREG")).toInt(), m.total());
}

// Two workstations appending and then editing their rows through the dataset layer at once.
TEST_P(Concorrencia, doisPostosGravamPeloConjuntoDeDadosAoMesmoTempo)
{
    constexpr int linhas = 250;
    const Relato r = rodaPostos(QStringLiteral("ClientDataSet"), 2, linhas);
    EXPECT_EQ(r.falhas.mid(0, 20), QStringList()) << r.falhas.size() << " failures";
    QHash<int, QString> esperado;
    for (int p = 0; p < r.valores.size(); ++p) {
        ASSERT_GE(r.valores[p].size(), linhas) << "p" << p;
        for (int i = 0; i < linhas; ++i)
            if (!r.valores[p][i].isNull())
                esperado.insert(r.valores[p][i].toInt(),
                                QStringLiteral("p%1/%2 editado").arg(p).arg(i));
    }
    EXPECT_EQ(esperado.size(), 2 * linhas);
    EXPECT_EQ(diferencas(esperado, textos()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Motores,
                         Concorrencia,
                         testing::Values(Motor::Embutido, Motor::Servidor),
                         [](const auto &i) { return testing::PrintToString(i.param); });

// ---- two users on one row -----------------------------------------------------------------

struct CasoEdicao
{
    const char *nome;
    const char *colunaA; // nullptr: the first user deletes the row
    const char *valorA;
    const char *colunaB;
    const char *valorB;
    bool segundoRecusado;
    const char *descricao; // the row afterwards; nullptr: gone
    const char *simbolo;
};

class EdicaoSimultanea : public TesteBanco,
                         public testing::WithParamInterface<std::tuple<Motor, CasoEdicao>>
{
protected:
    EdicaoSimultanea()
        : TesteBanco(std::get<0>(GetParam()))
    {
    }
};

TEST_P(EdicaoSimultanea, segundoUsuarioNaoSobrescreveEmSilencio)
{
    const CasoEdicao &k = std::get<1>(GetParam());
    executa(QStringLiteral(
        "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('USD', 'Dólar', 'US$')"));
    Conexao outra(QStringLiteral("usuarioB"));
    outra.abre(enderecoBanco());
    {
        const QString sql = QStringLiteral("SELECT * FROM MOEDA WHERE ID_MOEDA = 'USD'");
        SqlDataSet sqlA(dm().sqlCon.nome(), sql), sqlB(outra.nome(), sql);
        ClientDataSet a(QStringLiteral("cdsA")), b(QStringLiteral("cdsB"));
        a.setProvider(&sqlA);
        b.setProvider(&sqlB);
        a.open();
        b.open();
        ASSERT_EQ(b.recordCount(), 1);
        b.edit();
        b.setValor(QLatin1String(k.colunaB), QString::fromUtf8(k.valorB));
        if (k.colunaA) {
            a.edit();
            a.setValor(QLatin1String(k.colunaA), QString::fromUtf8(k.valorA));
            a.post();
        } else {
            a.remove();
        }
        if (k.segundoRecusado) {
            try {
                b.post();
                ADD_FAILURE() << "the second post went through";
            } catch (const ErroBanco &e) {
                EXPECT_TRUE(e.texto().contains(alteradoPorOutro)) << e.what();
            }
        } else {
            EXPECT_NO_THROW(b.post());
        }
    }
    outra.fecha();

    Consulta c(banco(),
               QStringLiteral("SELECT DESCRICAO, SIMBOLO FROM MOEDA WHERE ID_MOEDA = 'USD'"));
    c.executa();
    if (!k.descricao) {
        EXPECT_FALSE(c.proximo());
        return;
    }
    ASSERT_TRUE(c.proximo());
    EXPECT_EQ(c.valor(0).toString(), QString::fromUtf8(k.descricao));
    EXPECT_EQ(c.valor(1).toString(), QString::fromUtf8(k.simbolo));
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    EdicaoSimultanea,
    testing::Combine(testing::Values(Motor::Embutido, Motor::Servidor),
                     testing::Values(CasoEdicao{"mesmaColuna",
                                                "DESCRICAO",
                                                "Dólar A",
                                                "DESCRICAO",
                                                "Dólar B",
                                                true,
                                                "Dólar A",
                                                "US$"},
                                     // Each writes only what it changed, so both changes stay.
                                     CasoEdicao{"colunasDiferentes",
                                                "DESCRICAO",
                                                "Dólar A",
                                                "SIMBOLO",
                                                "USD",
                                                false,
                                                "Dólar A",
                                                "USD"},
                                     CasoEdicao{"apagadaPeloPrimeiro",
                                                nullptr,
                                                nullptr,
                                                "DESCRICAO",
                                                "Dólar B",
                                                true,
                                                nullptr,
                                                nullptr})),
    [](const auto &i) {
        return testing::PrintToString(std::get<0>(i.param)) + '_' + std::get<1>(i.param).nome;
    });

} // namespace
