// Two workstations generating the RAS registration batches from lists each read before either
// run began, each a posto_lotes process with a batch folder of its own on the run's private
// Firebird server: one after the other (the second from its stale list) and both at once. Every
// record goes into exactly one batch, the records a workstation found in the other's batch are
// skipped with a message naming them and that batch, and the engine's text reaches no box.

#include "base/dados/uDM.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/PostosTeste.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <zip.h>

#include <array>
#include <cstdio>
#include <memory>

namespace {

constexpr int kPostos = 2;

// What a workstation told: its batches, its boxes, whether its run ended well.
struct Relato
{
    QStringList lotes;
    QStringList caixas;
    bool concluida = false;
};

// The entries of an archive.
QStringList entradasZip(const QString &caminho)
{
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    if (!z) {
        ADD_FAILURE() << "cannot open " << caminho.toStdString();
        return {};
    }
    QStringList l;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        l << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_discard(z);
    return l;
}

class ConcorrenciaLotes : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    ConcorrenciaLotes()
        : TesteBanco(Motor::Servidor)
    {
    }

    void SetUp() override
    {
        TesteBanco::SetUp();
        if (HasFatalFailure())
            return;
        // Two client companies (two groups each run), the foreign party with its NIF, and six
        // records of each company, every one a file the registry accepts.
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) "
                "VALUES (1, 1, '12345678000199', 'CLIENTE BR')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) "
                "VALUES (3, 1, '98765432000155', 'BETA BR')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, ENDERECO, NUMERO, CIDADE, "
                "ID_PAIS, NIF) VALUES (2, 1, 'ACME', 'Main St', '10', 'Springfield', '249', "
                "'N123')");
        for (int i = 1; i <= 12; ++i) {
            const QString id = QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'));
            m_registros << id;
            executa(QStringLiteral("INSERT INTO RAS (ID_RAS, ENV_REFCLI, ID_ADQUIRENTE, "
                                   "ID_VENDEDOR, ID_MOEDA) VALUES ('%1', 0, %2, 2, '220')")
                        .arg(id)
                        .arg(i <= 6 ? 1 : 3));
            executa(QStringLiteral("INSERT INTO RAS_OPERACAO (ID_RAS, ID_OPERACAO, ID_NBS, "
                                   "ID_PAIS, MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR) "
                                   "VALUES ('%1', 1, '111111111', '249', 1, '2026-01-05', "
                                   "'2026-02-05', 100)")
                        .arg(id));
        }
    }

    QString pastaPosto(int i) const { return arquivo(QStringLiteral("posto%1").arg(i)); }

    // Both workstations read their lists; then they run together, or one after the other.
    std::array<Relato, kPostos> rodaPostos(bool juntas);

    QStringList m_registros;
};

std::array<Relato, kPostos> ConcorrenciaLotes::rodaPostos(bool juntas)
{
    PostosTeste postos;
    for (int i = 0; i < kPostos; ++i) {
        // Each workstation has the program folder of its own: its INI (the server's account)
        // and its batch folder.
        QDir().mkpath(pastaPosto(i));
        QFile::copy(arquivo(QStringLiteral("PRAVENTO.INI")),
                    pastaPosto(i) + QStringLiteral("/PRAVENTO.INI"));
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("PRAVENTUM_HOME"), pastaPosto(i));
        postos.inicia(QStringLiteral(PRAVENTUM_POSTO_LOTES),
                      {enderecoBanco(), arquivo(QStringLiteral("posto%1.txt").arg(i))},
                      amb,
                      arquivo(QStringLiteral("posto%1.err").arg(i)));
    }
    // Every list read before any run starts.
    postos.esperaProntos();
    if (juntas) {
        postos.larga();
        postos.termina();
    } else {
        for (int i = 0; i < kPostos; ++i) {
            postos.larga(i);
            postos.termina(i);
        }
    }

    std::array<Relato, kPostos> r;
    for (int i = 0; i < kPostos; ++i) {
        for (const QString &linha :
             PostosTeste::linhas(arquivo(QStringLiteral("posto%1.txt").arg(i)))) {
            if (linha.startsWith(QLatin1String("lote ")))
                r[i].lotes << linha.mid(5);
            else if (linha.startsWith(QLatin1String("caixa ")))
                r[i].caixas << linha.mid(6);
            else if (linha == QLatin1String("concluida 1"))
                r[i].concluida = true;
        }
    }
    return r;
}

TEST_P(ConcorrenciaLotes, cadaRegistroEmUmSoLoteEOOutroPostoDizOQuePulou)
{
    const std::array<Relato, kPostos> relatos = rodaPostos(GetParam());

    // Where each record went: the ZIPs in the workstations' batch folders, each with its row.
    static const QRegularExpression xml(QStringLiteral("^RAS(R\\d\\d)\\d{16,17}\\.xml$"));
    QHash<QString, QString> zipDoRegistro;
    QHash<QString, int> vezes;
    std::array<QSet<QString>, kPostos> registrosDoPosto;
    QStringList zips;
    for (int i = 0; i < kPostos; ++i) {
        SCOPED_TRACE(i);
        const Relato &r = relatos[i];
        EXPECT_TRUE(r.concluida);
        const QString pasta = pastaPosto(i) + QStringLiteral("/RAS/");
        const QStringList naPasta =
            QDir(pasta).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_EQ(QSet<QString>(naPasta.cbegin(), naPasta.cend()),
                  QSet<QString>(r.lotes.cbegin(), r.lotes.cend()));
        for (const QString &zip : r.lotes) {
            zips << zip;
            EXPECT_EQ(contaLinhas("RAS_LOTE", QStringLiteral("LOTE = '%1'").arg(zip)), 1)
                << zip.toStdString();
            for (const QString &entrada : entradasZip(pasta + zip)) {
                const QRegularExpressionMatch m = xml.match(entrada);
                ASSERT_TRUE(m.hasMatch()) << entrada.toStdString();
                zipDoRegistro.insert(m.captured(1), zip);
                ++vezes[m.captured(1)];
                registrosDoPosto[i].insert(m.captured(1));
            }
        }
    }
    // Every batch row has its ZIP, and every record is in exactly one of them, the one its
    // stamp names.
    EXPECT_EQ(contaLinhas("RAS_LOTE"), zips.size());
    for (const QString &id : std::as_const(m_registros)) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(vezes.value(id), 1);
        QSqlQuery q(banco());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT L.LOTE FROM RAS R JOIN RAS_LOTE L ON "
                                          "L.ID_LOTE = R.ID_LOTE WHERE R.ID_RAS = '%1'")
                               .arg(id)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString().trimmed(), zipDoRegistro.value(id));
    }

    // Each workstation's boxes: the records the other took, each naming it and the other's
    // batch, in one window however many (a single one in its own box); nothing else, and never
    // the engine's words.
    for (int i = 0; i < kPostos; ++i) {
        SCOPED_TRACE(i);
        QStringList linhas;
        for (const QString &id : std::as_const(m_registros))
            if (!registrosDoPosto[i].contains(id))
                linhas << QStringLiteral("RAS %1: gerado por outro usuário no lote %2")
                              .arg(id, zipDoRegistro.value(id));
        const QStringList esperadas =
            linhas.size() < 2
                ? linhas
                : QStringList{
                      (QStringList{QStringLiteral("%1 linhas da lista não foram incluídas no lote:")
                                       .arg(linhas.size())} +
                       linhas)
                          .join(QLatin1Char('|'))};
        EXPECT_EQ(relatos[i].caixas, esperadas);
        for (const QString &caixa : relatos[i].caixas)
            for (const char *motor : {"deadlock", "conflict", "concurrent", "lock"})
                EXPECT_FALSE(caixa.contains(QLatin1String(motor), Qt::CaseInsensitive))
                    << caixa.toStdString();
    }
    // How the records fell, and how often a run met the other's (its engine text is logged).
    int conflitos = 0;
    for (int i = 0; i < kPostos; ++i) {
        QFile log(pastaPosto(i) + QStringLiteral("/ERRO.LOG"));
        if (log.open(QIODevice::ReadOnly))
            conflitos += int(log.readAll().count("Banco de dados - ERRO: "));
    }
    std::printf("%s: %lld and %lld records, %d conflicts met\n",
                GetParam() ? "together" : "one after the other",
                qlonglong(registrosDoPosto[0].size()),
                qlonglong(registrosDoPosto[1].size()),
                conflitos);
    // One after the other: the first took everything, the second's stale list gave nothing.
    if (!GetParam()) {
        EXPECT_EQ(registrosDoPosto[0].size(), m_registros.size());
        EXPECT_TRUE(relatos[1].lotes.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Postos,
                         ConcorrenciaLotes,
                         testing::Values(false, true),
                         [](const auto &i) { return i.param ? "juntas" : "umaAposAOutra"; });

} // namespace
