// Several workstations adding operations to one RAS at the same moment, each a posto_operacoes
// process on the run's private Firebird server: the operation numbers never collide, and every
// save of the record's derived totals either lands or, after its tries, says the program's
// message; the engine's text reaches no box.

#include "base/dados/uDM.h"
#include "db/ErroMotor.h"
#include "db/dataset/DataSet.h"
#include "platform/Aviso.h"
#include "tests/testsupport_banco/PostosTeste.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSalvasPorPosto = 50;

// What each workstation told: the numbers of the operations saved, and the boxes shown.
struct Relato
{
    QList<int> numeros;
    QStringList caixas;
};

class ConcorrenciaOperacoes : public TesteBanco, public testing::WithParamInterface<int>
{
protected:
    ConcorrenciaOperacoes()
        : TesteBanco(Motor::Servidor)
    {
    }

    Relato rodaPostos(int quantos);
};

Relato ConcorrenciaOperacoes::rodaPostos(int quantos)
{
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("PRAVENTUM_HOME"), pasta());
    PostosTeste postos;
    for (int i = 0; i < quantos; ++i)
        postos.inicia(QStringLiteral(PRAVENTUM_POSTO_OPERACOES),
                      {enderecoBanco(),
                       QStringLiteral("R1"),
                       QString::number(kSalvasPorPosto),
                       arquivo(QStringLiteral("posto%1.txt").arg(i))},
                      amb,
                      arquivo(QStringLiteral("posto%1.err").arg(i)));
    // Every workstation connected before any starts: the collisions are the point.
    postos.esperaProntos();
    postos.larga();
    postos.termina();
    Relato r;
    for (int i = 0; i < quantos; ++i) {
        const QStringList linhas =
            PostosTeste::linhas(arquivo(QStringLiteral("posto%1.txt").arg(i)));
        EXPECT_EQ(linhas.size(), kSalvasPorPosto) << "workstation " << i;
        for (const QString &linha : linhas) {
            if (linha.startsWith(QLatin1String("ok ")))
                r.numeros << linha.mid(3).toInt();
            else
                r.caixas << linha.mid(linha.indexOf(' ') + 1);
        }
    }
    return r;
}

TEST_P(ConcorrenciaOperacoes, cadaGravacaoEntraOuDizAMensagemDoPrograma)
{
    executa(QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('R1')"));
    const Relato r = rodaPostos(GetParam());
    std::printf("%d workstations: %lld saves landed, %lld gave up\n",
                GetParam(),
                qlonglong(r.numeros.size()),
                qlonglong(r.caixas.size()));

    // A save that gave up says the program's words, as the operations page shows them.
    const QString desistiu =
        textoSuporte(QStringLiteral("AO GRAVAR O REGISTRO NA TABELA"), textoGraveNovamente())
            .replace('\r', '|');
    for (const QString &caixa : std::as_const(r.caixas))
        EXPECT_EQ(caixa, desistiu);
    EXPECT_EQ(r.numeros.size() + r.caixas.size(), GetParam() * kSalvasPorPosto);
    // The tries let the saves land: giving up is the exception.
    EXPECT_LE(r.caixas.size(), GetParam() * kSalvasPorPosto / 10) << r.caixas.size();

    // Each saved operation under a number of its own, and the total counts exactly those.
    EXPECT_EQ(QSet<int>(r.numeros.cbegin(), r.numeros.cend()).size(), r.numeros.size());
    EXPECT_EQ(contaLinhas(QStringLiteral("RAS_OPERACAO")), r.numeros.size());
    Consulta total(banco(), QStringLiteral("SELECT VR_TOTAL FROM RAS WHERE ID_RAS = 'R1'"));
    EXPECT_EQ(total.escalar().toDouble(), double(r.numeros.size()));

    // The engine's words of every conflict met went to the log, and only there.
    QFile log(arquivo(QStringLiteral("ERRO.LOG")));
    if (log.open(QIODevice::ReadOnly)) {
        const QString texto = QString::fromUtf8(log.readAll());
        for (const QString &linha : texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            EXPECT_TRUE(linha.startsWith(QLatin1String("Banco de dados - ERRO: ")) ||
                        linha.startsWith(QLatin1String("uRAS_Dados - ERRO: ")))
                << linha.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Postos, ConcorrenciaOperacoes, testing::Values(2, 4), [](const auto &i) {
    return std::to_string(i.param);
});

} // namespace
