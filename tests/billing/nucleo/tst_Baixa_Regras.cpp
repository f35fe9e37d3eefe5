#include "base/dados/uDM.h"
#include "billing/nucleo/Baixa_Regras.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QFile>
#include <QSqlError>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// One client's August 2025 on either side. The window ends on Friday 29 (31 is a Sunday).
// Client 1 pays 100 per record and 30 per payment; client 2 the same.
//   A1 registered 05/08, no invoice; A2 10/08 on invoice 10 "N10"; A3 registered Saturday
//   30/08 (September's window); A4 client 2; A5 not registered; A6 07/08 with ID_NF 0;
//   A7 July, on invoice 10.
//   P1 of A1 (lines 10 + 5); P2 of A4 (client 2); P3 of A1 without lines; P4 of A2 on
//   invoice 10.
// Invoices: 10 "N10" and 11 "N11" of client 1, 12 "N10" of client 2; all start worth 999.
class BaixaLado : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    const PerfilBaixa &perfil() const { return GetParam() ? perfilBaixaRVS() : perfilBaixaRAS(); }
    const LadoLote &lado() const { return *perfil().lado; }

    void SetUp() override
    {
        TesteBanco::SetUp();
        const LadoLote &l = lado();
        for (const char *sql :
             {"INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, VALOR_PROCESSO, VALOR_PROCESSO_PAGTO) "
              "VALUES (1, 'UM', 100, 30)",
              "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, VALOR_PROCESSO, VALOR_PROCESSO_PAGTO) "
              "VALUES (2, 'DOIS', 100, 30)",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, VALOR) VALUES (10, 'N10', 1, 999)",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, VALOR) VALUES (11, 'N11', 1, 999)",
              "INSERT INTO NF (ID_NF, NR_NF, ID_CLIENTE, VALOR) VALUES (12, 'N10', 2, 999)"})
            executa(QString::fromUtf8(sql));
        registro("A1", 1, "1", "2025-08-05", "NULL");
        registro("A2", 1, "2", "2025-08-10", "10");
        registro("A3", 1, "3", "2025-08-30", "NULL");
        registro("A4", 2, "4", "2025-08-06", "NULL");
        registro("A5", 1, nullptr, "2025-08-06", "NULL");
        registro("A6", 1, "6", "2025-08-07", "0");
        registro("A7", 1, "7", "2025-07-10", "10");
        pagamento("A1", "P1", "11", "NULL", {10, 5});
        pagamento("A4", "P2", "12", "NULL", {7});
        pagamento("A1", "P3", "13", "NULL", {});
        pagamento("A2", "P4", "14", "10", {8});
        preparaListasBaixa(l, regs, pags);
    }

    void registro(const char *id, int cliente, const char *nr, const char *data, const char *nf)
    {
        const LadoLote &l = lado();
        executa(
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, REFERENCIA, ID_NF) VALUES "
                           "('%6', %7, %8, '%9', 'REF %6', %10)")
                .arg(l.registro, l.chave, l.parte.coluna, l.numero, l.dataRegistro)
                .arg(QLatin1String(id))
                .arg(cliente)
                .arg(nr ? QStringLiteral("'%1'").arg(QLatin1String(nr)) : QStringLiteral("NULL"))
                .arg(QLatin1String(data), QLatin1String(nf)));
    }
    void pagamento(const char *reg,
                   const char *id,
                   const char *nr,
                   const char *nf,
                   std::initializer_list<int> linhas)
    {
        const LadoLote &l = lado();
        executa(
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, ID_NF) VALUES ('%6', '%7', '%8', "
                           "'2025-08-12', %9)")
                .arg(l.pagamento,
                     l.chave,
                     l.chavePagamento,
                     l.numeroPagamento,
                     l.dataRegistroPagamento)
                .arg(QLatin1String(reg), QLatin1String(id), QLatin1String(nr), QLatin1String(nf)));
        int n = 0;
        for (int v : linhas)
            executa(QStringLiteral("INSERT INTO %1 (%2, %3, ID_OPERACAO, %4, %5) VALUES ('%6', "
                                   "'%7', 1, %8, %9)")
                        .arg(l.dadosPagamento,
                             l.chave,
                             l.chavePagamento,
                             l.chaveLinhaPagamento,
                             l.valorLinhaPagamento)
                        .arg(QLatin1String(reg), QLatin1String(id))
                        .arg(++n)
                        .arg(v));
    }

    void carrega(bool faturados)
    {
        carregaBaixa(banco(), perfil(), {1, 2025, 8, faturados}, regs, pags);
    }
    QStringList coluna(const ClientDataSet &lista, const QString &campo) const
    {
        QStringList l;
        for (int i = 0; i < lista.recordCount(); ++i)
            l << lista.valorEm(i, lista.indiceCampo(campo)).toString();
        return l;
    }
    void poeNF(ClientDataSet &lista, const QString &campo, const QString &chave, const char *nf)
    {
        ASSERT_TRUE(lista.locate(campo, chave));
        lista.edit();
        lista.setValor(QStringLiteral("NF"), QLatin1String(nf));
        lista.post();
    }
    QVariant nfRegistro(const char *id) const { return nfDe(lado().registro, lado().chave, id); }
    QVariant nfPagamento(const char *id) const
    {
        return nfDe(lado().pagamento, lado().chavePagamento, id);
    }
    QVariant nfDe(const QString &tabela, const QString &chave, const char *id) const
    {
        Consulta c(banco(),
                   QStringLiteral("SELECT ID_NF FROM %1 WHERE %2 = :k").arg(tabela, chave));
        c.bind(QStringLiteral("k"), QLatin1String(id));
        return c.escalar();
    }
    double valorNF(int nf) const
    {
        Consulta c(banco(), QStringLiteral("SELECT VALOR FROM NF WHERE ID_NF = :nf"));
        c.bind(QStringLiteral("nf"), nf);
        return c.escalar().toDouble();
    }
    ResultadoBaixa aplica(const DialogoNFBaixa &dialogo = {})
    {
        return aplicaComo(banco(), regs, pags, dialogo);
    }
    // The apply of one user: on a connection and with lists of their own.
    ResultadoBaixa aplicaComo(QSqlDatabase db,
                              const ClientDataSet &r,
                              const ClientDataSet &p,
                              const DialogoNFBaixa &dialogo = {})
    {
        return aplicaBaixa(
            db, perfil(), 1, r, p, pergunta, dialogo ? dialogo : [](const QString &) {
                ADD_FAILURE() << "dialog not expected";
                return std::optional<qint64>();
            });
    }
    ResultadoApagar apaga(QSqlDatabase db, const ClientDataSet &r, const ClientDataSet &p)
    {
        return apagaNumerosNF(db, perfil(), 1, r, p, pergunta);
    }
    // The questions go to the scripted message box, as the form shows them.
    const PerguntaBaixa pergunta = [](const QString &texto) {
        return mensagens().pergunta(texto) == R::Sim;
    };

    // Another workstation: a connection of its own to the same database.
    QSqlDatabase outroUsuario()
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(banco(), QStringLiteral("outroUsuario"));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        return db;
    }
    void TearDown() override
    {
        if (QSqlDatabase::contains(QStringLiteral("outroUsuario"))) {
            QSqlDatabase::database(QStringLiteral("outroUsuario"), false).close();
            QSqlDatabase::removeDatabase(QStringLiteral("outroUsuario"));
        }
        TesteBanco::TearDown();
    }

    ClientDataSet regs, pags;
};

TEST_P(BaixaLado, cargaDoClienteEDoMes)
{
    const QString k = lado().chave;
    const QString p = lado().chavePagamento;
    carrega(false);
    // Without invoice only; A6 (ID_NF 0) counts as without; A3 belongs to September; P2 is
    // another client's, P3 has no lines.
    EXPECT_EQ(coluna(regs, k), QStringList({"A1", "A6"}));
    EXPECT_EQ(coluna(pags, p), QStringList({"P1"}));
    EXPECT_EQ(coluna(pags, QStringLiteral("VR_TOTAL")), QStringList({"15"}));
    EXPECT_EQ(coluna(regs, QStringLiteral("NF")), QStringList({"", ""}));
    EXPECT_FALSE(andamento.barraAberta());
    EXPECT_TRUE(andamento.resumo(QStringLiteral("inicia"))
                    .contains(QStringLiteral("0/2 ") + perfil().progressoRegistros));

    carrega(true);
    // With the invoiced rows, empty numbers first.
    EXPECT_EQ(coluna(regs, k), QStringList({"A1", "A6", "A2"}));
    EXPECT_EQ(coluna(regs, QStringLiteral("NF")), QStringList({"", "", "N10"}));
    EXPECT_EQ(coluna(pags, p), QStringList({"P1", "P4"}));

    // September holds the Saturday after August's last working day.
    carregaBaixa(banco(), perfil(), {1, 2025, 9, true}, regs, pags);
    EXPECT_EQ(coluna(regs, k), QStringList({"A3"}));
}

TEST_P(BaixaLado, aplicarDuasNotasRecalculaAmbas)
{
    carrega(false);
    poeNF(regs, lado().chave, QStringLiteral("A1"), "N11");
    poeNF(pags, lado().chavePagamento, QStringLiteral("P1"), "N10");
    const ResultadoBaixa r = aplica();
    EXPECT_TRUE(r.naoBaixados.isEmpty());
    EXPECT_EQ(r.recalculadas, QList<qint64>({10, 11}));
    EXPECT_EQ(nfRegistro("A1").toInt(), 11);
    EXPECT_TRUE(nfRegistro("A6").isNull()); // an empty number leaves no link (0 included)
    EXPECT_EQ(nfPagamento("P1").toInt(), 10);
    EXPECT_EQ(valorNF(11), 100.0);
    EXPECT_EQ(valorNF(10), 100.0 + 100.0 + 30.0 + 30.0); // A2, A7, P4 and now P1
    EXPECT_EQ(valorNF(12), 999.0);                       // the other client's "N10" is never taken
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

TEST_P(BaixaLado, numeroApagadoDesvinculaERecalcula)
{
    carrega(true);
    poeNF(regs, lado().chave, QStringLiteral("A2"), "");
    const ResultadoBaixa r = aplica();
    EXPECT_TRUE(nfRegistro("A2").isNull());
    EXPECT_EQ(nfPagamento("P4").toInt(), 10);
    EXPECT_EQ(r.recalculadas, QList<qint64>({10}));
    EXPECT_EQ(valorNF(10), 100.0 + 30.0); // A7 and P4
}

// A number with no invoice of the client: the question, then the dialog or nothing.
struct CasoNFNova
{
    const char *nome;
    R resposta;
    std::optional<qint64> criada; // what the dialog hands back
    QVariant nfA2;                // A2's link afterwards
    bool naoBaixado;
};

class NFNova : public BaixaLado
{
};

TEST_P(NFNova, perguntaEDialogo)
{
    for (const CasoNFNova &c :
         {CasoNFNova{"recusada", R::Nao, std::nullopt, QVariant(10), true},
          CasoNFNova{"dialogoSemNota", R::Sim, std::nullopt, QVariant(10), true},
          CasoNFNova{"criadaNoDialogo", R::Sim, qint64(11), QVariant(11), false}}) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("UPDATE %1 SET ID_NF = 10 WHERE %2 = 'A2'")
                    .arg(lado().registro, lado().chave));
        carrega(true);
        // Two rows with the new number: one question for both.
        poeNF(regs, lado().chave, QStringLiteral("A2"), "NOVA");
        poeNF(pags, lado().chavePagamento, QStringLiteral("P4"), "NOVA");
        roteiro.vistas.clear();
        roteiro.respostas = {QVariant::fromValue(c.resposta)};
        int dialogos = 0;
        const ResultadoBaixa r = aplica([&](const QString &numero) {
            ++dialogos;
            EXPECT_EQ(numero, QStringLiteral("NOVA"));
            return c.criada;
        });
        ASSERT_EQ(roteiro.vistas.size(), 1);
        EXPECT_EQ(roteiro.vistas[0].texto,
                  QStringLiteral("Nota Fiscal NOVA não cadastrada, deseja incluir agora?"));
        EXPECT_EQ(dialogos, c.resposta == R::Sim ? 1 : 0);
        EXPECT_EQ(nfRegistro("A2"), c.nfA2);
        EXPECT_EQ(r.naoBaixados.contains(lado().sigla + QStringLiteral(" A2")), c.naoBaixado);
        EXPECT_EQ(r.naoBaixados.contains(lado().siglaPagamento + QStringLiteral(" 14")),
                  c.naoBaixado);
    }
}

TEST_P(BaixaLado, falhaNoMeioNaoMudaNenhumVinculo)
{
    const LadoLote &l = lado();
    executa(QStringLiteral("CREATE EXCEPTION FALHA_TESTE 'falha injetada'"));
    executa(QStringLiteral("CREATE TRIGGER FALHA_PAGTO FOR %1 BEFORE UPDATE AS BEGIN IF "
                           "(NEW.%2 = 'P1') THEN EXCEPTION FALHA_TESTE; END")
                .arg(l.pagamento, l.chavePagamento));
    carrega(false);
    poeNF(regs, l.chave, QStringLiteral("A1"), "N11");
    poeNF(pags, l.chavePagamento, QStringLiteral("P1"), "N11");
    EXPECT_ANY_THROW(aplica());
    EXPECT_TRUE(nfRegistro("A1").isNull());
    EXPECT_TRUE(nfPagamento("P1").isNull());
    EXPECT_EQ(valorNF(11), 999.0);
}

// A failure while the invoices' values are recomputed: neither the links nor the values move.
TEST_P(BaixaLado, falhaNoRecalculoNaoMudaVinculosNemValor)
{
    executa(QStringLiteral("CREATE EXCEPTION FALHA_TESTE 'falha injetada'"));
    executa(QStringLiteral("CREATE TRIGGER FALHA_VALOR FOR NF BEFORE UPDATE AS BEGIN IF "
                           "(NEW.ID_NF = 10) THEN EXCEPTION FALHA_TESTE; END"));
    carrega(true);
    poeNF(regs, lado().chave, QStringLiteral("A1"), "N11");
    poeNF(regs, lado().chave, QStringLiteral("A2"), "N11"); // leaves invoice 10
    EXPECT_ANY_THROW(aplica());
    EXPECT_TRUE(nfRegistro("A1").isNull());
    EXPECT_EQ(nfRegistro("A2").toInt(), 10);
    EXPECT_EQ(valorNF(10), 999.0);
    EXPECT_EQ(valorNF(11), 999.0);

    // The same for "Apagar Números de NF", which recomputes invoice 10 after unlinking A2.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    EXPECT_ANY_THROW(apaga(banco(), regs, pags));
    EXPECT_EQ(nfRegistro("A2").toInt(), 10);
    EXPECT_EQ(nfPagamento("P4").toInt(), 10);
    EXPECT_EQ(valorNF(10), 999.0);
}

// Two users load the same month; each settles A1 and P1 on an invoice of their own. Whoever
// applies second finds those rows changed: they stay as the first saved them and are listed,
// and the untouched row (A6) is no conflict. Both orders.
TEST_P(BaixaLado, aplicarNaoDesfazOutroUsuario)
{
    const LadoLote &l = lado();
    QSqlDatabase outro = outroUsuario();
    for (const bool euPrimeiro : {true, false}) {
        SCOPED_TRACE(euPrimeiro ? "eu primeiro" : "outro primeiro");
        executa(QStringLiteral("UPDATE %1 SET ID_NF = NULL WHERE %2 IN ('A1', 'A6')")
                    .arg(l.registro, l.chave));
        executa(QStringLiteral("UPDATE %1 SET ID_NF = NULL WHERE %2 = 'P1'")
                    .arg(l.pagamento, l.chavePagamento));
        executa(QStringLiteral("UPDATE NF SET VALOR = 999"));
        ClientDataSet regs2, pags2;
        carrega(false);
        carregaBaixa(outro, perfil(), {1, 2025, 8, false}, regs2, pags2);
        poeNF(regs, l.chave, QStringLiteral("A1"), "N11");
        poeNF(pags, l.chavePagamento, QStringLiteral("P1"), "N11");
        poeNF(regs2, l.chave, QStringLiteral("A1"), "N10");
        poeNF(pags2, l.chavePagamento, QStringLiteral("P1"), "N10");

        const ResultadoBaixa primeiro = euPrimeiro ? aplica() : aplicaComo(outro, regs2, pags2);
        const ResultadoBaixa segundo = euPrimeiro ? aplicaComo(outro, regs2, pags2) : aplica();
        EXPECT_TRUE(primeiro.alterados.isEmpty());
        EXPECT_EQ(segundo.alterados,
                  QStringList(
                      {l.sigla + QStringLiteral(" A1"), l.siglaPagamento + QStringLiteral(" 11")}));
        EXPECT_EQ(segundo.gravados, 1); // A6, empty on both lists
        const int venceu = euPrimeiro ? 11 : 10;
        EXPECT_EQ(nfRegistro("A1").toInt(), venceu);
        EXPECT_EQ(nfPagamento("P1").toInt(), venceu);
        // The winner's invoice is worth its rows (A2, A7 and P4 are on 10 already); the
        // loser's is not touched.
        EXPECT_EQ(valorNF(venceu), euPrimeiro ? 130.0 : 230.0 + 130.0);
        EXPECT_EQ(valorNF(euPrimeiro ? 10 : 11), 999.0);
        EXPECT_EQ(textoAlteradoPorOutroUsuario(segundo.alterados[0]),
                  l.sigla + QStringLiteral(" A1 - alterado por outro usuário"));
    }
}

// "Apagar Números de NF" from a list loaded before another user moved A2 to invoice 11: A2
// keeps invoice 11 and is listed; and an apply from a list loaded before another user's
// "Apagar" does not bring the removed links back.
TEST_P(BaixaLado, apagarNaoDesfazOutroUsuario)
{
    const LadoLote &l = lado();
    QSqlDatabase outro = outroUsuario();
    ClientDataSet regs2, pags2;
    carrega(true);
    carregaBaixa(outro, perfil(), {1, 2025, 8, true}, regs2, pags2);
    poeNF(regs2, l.chave, QStringLiteral("A2"), "N11");
    ASSERT_TRUE(aplicaComo(outro, regs2, pags2).alterados.isEmpty());
    ASSERT_EQ(nfRegistro("A2").toInt(), 11);

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    const ResultadoApagar r = apaga(banco(), regs, pags);
    EXPECT_EQ(r.alterados, QStringList({l.sigla + QStringLiteral(" A2")}));
    EXPECT_EQ(nfRegistro("A2").toInt(), 11);
    EXPECT_TRUE(nfPagamento("P4").isNull());
    EXPECT_EQ(valorNF(11), 100.0);

    // The other order: the other user, still on the list of before, applies it again.
    const ResultadoBaixa r2 = aplicaComo(outro, regs2, pags2);
    EXPECT_TRUE(r2.alterados.contains(l.siglaPagamento + QStringLiteral(" 14")));
    EXPECT_TRUE(nfPagamento("P4").isNull());
}

// "Apagar Números de NF" on the invoiced list: the first row's invoice "N10" goes only when
// no row uses it any more.
TEST_P(BaixaLado, apagarComNotaAindaUsadaEmOutroMes)
{
    carrega(true);
    ASSERT_EQ(regs.valorEm(0, regs.indiceCampo(QStringLiteral("NF"))).toString(), QString());
    // The first row carries the number: the list as the user sees it after typing.
    numeroEmTodas(QStringLiteral("N10"), regs, pags);
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    const ResultadoApagar r = apaga(banco(), regs, pags);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto,
              QStringLiteral("Deseja realmente excluir o número de NF destes processos?"));
    EXPECT_TRUE(r.nfAindaEmUso); // A7, of July
    EXPECT_TRUE(r.numeroExcluido.isEmpty());
    EXPECT_TRUE(nfRegistro("A2").isNull());
    EXPECT_TRUE(nfPagamento("P4").isNull());
    EXPECT_EQ(nfRegistro("A7").toInt(), 10);
    EXPECT_EQ(contaLinhas(QStringLiteral("NF"), QStringLiteral("ID_NF = 10")), 1);
    EXPECT_EQ(valorNF(10), 100.0);
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("EXCLUSAO.LOG"))));

    // Once July's record lets go too, the invoice is deleted with its audit.
    executa(QStringLiteral("UPDATE %1 SET ID_NF = NULL WHERE %2 = 'A7'")
                .arg(lado().registro, lado().chave));
    executa(QStringLiteral("UPDATE %1 SET ID_NF = 10 WHERE %2 = 'A2'")
                .arg(lado().registro, lado().chave));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    const ResultadoApagar r2 = apaga(banco(), regs, pags);
    EXPECT_EQ(r2.numeroExcluido, QStringLiteral("N10"));
    EXPECT_EQ(contaLinhas(QStringLiteral("NF"), QStringLiteral("ID_NF = 10")), 0);
    EXPECT_EQ(contaLinhas(QStringLiteral("NF"), QStringLiteral("ID_NF = 12")), 1);
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG"),
                          QStringLiteral("TIPO_PROC = 'NF' AND ID_PROC = 'N10' AND ACAO = "
                                         "'Exclusão de NF'")),
              1);
    QFile f(arquivo(QStringLiteral("EXCLUSAO.LOG")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).startsWith(QStringLiteral("Exclusão de NF: N10")));
}

TEST_P(BaixaLado, apagarRecusadoNaoMudaNada)
{
    carrega(true);
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    EXPECT_FALSE(apaga(banco(), regs, pags).confirmado);
    EXPECT_EQ(nfRegistro("A2").toInt(), 10);
}

INSTANTIATE_TEST_SUITE_P(Lados, BaixaLado, testing::Values(false, true), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});
INSTANTIATE_TEST_SUITE_P(Lados, NFNova, testing::Values(false, true), [](const auto &i) {
    return i.param ? "RVS" : "RAS";
});

TEST(ClienteDaBaixa, somenteNumeroInteiro)
{
    EXPECT_EQ(clienteDaBaixa(QStringLiteral(" 12 ")), 12);
    for (const char *t : {"", "1A", "1.5", "abc"})
        EXPECT_FALSE(clienteDaBaixa(QLatin1String(t))) << t;
}

} // namespace
