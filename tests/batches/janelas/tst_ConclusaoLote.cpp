// The end of a generation run: the skipped rows (one window however many) and the failure, the box
// naming the batches, the folder opened through the environment's URL opener, the batches handed
// over in order and what a failure does.
#include "batches/janelas/ConclusaoLote.h"

#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport/TestePasta.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString Suporte =
    QStringLiteral("OCORREU UM ERRO AO ABRIR O ARQUIVO / PASTA\rPor favor entre "
                   "em contato com o suporte técnico\rERRO: ");

class ConclusaoLote : public TestePasta
{
protected:
    // Batches of one run of the kind, in one folder of the program folder.
    ResultadoExecucao execucao(TipoArquivo tipo, const QStringList &zips) const
    {
        ResultadoExecucao r;
        r.concluida = true;
        int id = 7;
        for (const QString &zip : zips) {
            r.lotes << LoteGerado{tipo,
                                  id++,
                                  arquivo(QStringLiteral("RAS/")),
                                  zip,
                                  QStringLiteral("1234567800019%1").arg(id),
                                  {zip.chopped(4) + QStringLiteral(".xml")}};
            ++r.gravados;
        }
        return r;
    }

    // What the hand-off received, by ZIP name.
    EntregaLote anota(const QString &falhaEm = {})
    {
        return [this, falhaEm](const LoteGerado &l) {
            entregues << l.zip;
            if (l.zip == falhaEm)
                throw Erro(QStringLiteral("  o portal não respondeu  \r\n"));
        };
    }

    QString erroLog() const
    {
        QFile f(arquivo(QStringLiteral("ERRO.LOG")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QStringList entregues;
};

// No box when the run wrote no batch. A run that failed after writing batches announces them
// after its failure, with the same buttons: they can still be handed to the portal.
TEST_F(ConclusaoLote, semLoteNadaComFalhaAnunciaOsLotes)
{
    ResultadoExecucao vazia;
    vazia.concluida = true;
    vazia.recusados = 2; // every ticked row skipped: no batch
    EXPECT_EQ(concluiExecucao(vazia, anota()), EscolhaConclusao::Nenhuma);
    EXPECT_TRUE(roteiro.vistas.isEmpty());

    ResultadoExecucao falhou = execucao(
        TipoArquivo::RegistroRAS,
        {QStringLiteral("RASACME11122026031542.zip"), QStringLiteral("RASBETA11122026031542.zip")});
    falhou.concluida = false;
    falhou.falha = QStringLiteral("OCORREU UM ERRO AO GERAR O ARQUIVO DE LOTE - RAS\rPor favor "
                                  "entre em contato com o suporte técnico\rERRO: falhou");
    roteiro.respostas << 2; // "&Enviar Lote"
    EXPECT_EQ(concluiExecucao(falhou, anota()), EscolhaConclusao::EnviarLote);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas.at(0).texto,
              falhou.falha + "\r\rArquivo(s) de Lote \rRASACME11122026031542.zip\r"
                             "RASBETA11122026031542.zip\r gravado(s) com êxito!");
    EXPECT_EQ(roteiro.vistas.at(0).botoes, QStringList({"&OK", "&Abrir Pasta", "&Enviar Lote"}));
    EXPECT_EQ(entregues, QStringList({"RASACME11122026031542.zip", "RASBETA11122026031542.zip"}));
}

// The rows the run skipped come first, in one window listing them in the order of their rows;
// then the failure alone when no batch was written, or the box naming the batches (after the
// failure).
TEST_F(ConclusaoLote, recusasAntesDaFalhaEDosLotes)
{
    const QString falha = QStringLiteral("OCORREU UM ERRO AO GERAR O ARQUIVO DE LOTE - RAS\rPor "
                                         "favor entre em contato com o suporte técnico\rERRO: x");
    const QString lotes =
        QStringLiteral("Arquivo(s) de Lote \rRASACME11122026031542.zip\r gravado(s) com êxito!");
    const QStringList recusas = {QStringLiteral("RAS R1 não encontrado!"),
                                 QStringLiteral("RAS R4 - Operação 1: Data de Início não "
                                                "informada!\rsegunda linha")};
    const struct
    {
        const char *nome;
        bool comLote;
        bool falhou;
        EscolhaConclusao escolha;
        QStringList depois; // "tipo: texto" of the boxes after the skipped rows
    } casos[] = {
        {"skips only", false, false, EscolhaConclusao::Nenhuma, {}},
        {"failure, no batch", false, true, EscolhaConclusao::Nenhuma, {"erro: " + falha}},
        {"batch", true, false, EscolhaConclusao::Ok, {"mensagem: " + lotes}},
        {"failure after a batch",
         true,
         true,
         EscolhaConclusao::Ok,
         {"mensagem: " + falha + "\r\r" + lotes}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        ResultadoExecucao r =
            c.comLote ? execucao(TipoArquivo::RegistroRAS, {"RASACME11122026031542.zip"})
                      : ResultadoExecucao{};
        r.concluida = !c.falhou;
        r.falha = c.falhou ? falha : QString();
        r.recusas = recusas;
        r.recusados = int(recusas.size());
        roteiro.vistas.clear();
        roteiro.respostas = {0}; // "&OK" when the box is shown
        EXPECT_EQ(concluiExecucao(r, anota()), c.escolha);
        QStringList vistas;
        for (const auto &v : std::as_const(roteiro.vistas)) {
            EXPECT_EQ(v.titulo, "Praventum");
            vistas << v.tipo + ": " + v.texto;
        }
        EXPECT_EQ(vistas,
                  QStringList({"recusas: 2 linhas da lista não foram incluídas no lote:"}) +
                      c.depois);
        ASSERT_FALSE(roteiro.vistas.isEmpty());
        EXPECT_EQ(roteiro.vistas.first().linhas, recusas);
        EXPECT_EQ(roteiro.vistas.first().icone, Mensagens::Icone::Erro);
    }
    EXPECT_TRUE(entregues.isEmpty());
}

// A second workstation whose list met 2,000 rows another run had just batched: the end of its
// run shows ONE window listing the 2,000 rows, in their order, then the box naming its batch.
// One skipped row keeps its own error box; none shows nothing.
TEST_F(ConclusaoLote, recusasDeUmaExecucaoNumaSoJanela)
{
    for (const int quantas : {0, 1, 2, 2000}) {
        SCOPED_TRACE(quantas);
        ResultadoExecucao r = execucao(TipoArquivo::RegistroRAS, {"RASACME11122026031542.zip"});
        for (int i = 1; i <= quantas; ++i)
            r.recusas << QStringLiteral("RAS R%1: gerado por outro usuário no lote "
                                        "RASBETA11122026031541.zip")
                             .arg(i, 4, 10, QLatin1Char('0'));
        r.recusados = quantas;
        roteiro.vistas.clear();
        roteiro.respostas = {0}; // "&OK" of the box naming the batch
        EXPECT_EQ(concluiExecucao(r, anota()), EscolhaConclusao::Ok);

        QStringList tipos;
        for (const auto &v : std::as_const(roteiro.vistas))
            tipos << v.tipo;
        const QStringList antes = quantas == 0   ? QStringList{}
                                  : quantas == 1 ? QStringList{"erro"}
                                                 : QStringList{"recusas"};
        EXPECT_EQ(tipos, antes + QStringList{"mensagem"});
        if (quantas == 1) {
            EXPECT_EQ(roteiro.vistas.first().texto, r.recusas.first());
        }
        if (quantas < 2)
            continue;
        const auto &janela = roteiro.vistas.first();
        EXPECT_EQ(janela.titulo, "Praventum");
        EXPECT_EQ(janela.texto,
                  QString::number(quantas) + " linhas da lista não foram incluídas no lote:");
        EXPECT_EQ(janela.linhas, r.recusas);
    }
    EXPECT_TRUE(entregues.isEmpty());
}

// The box names every batch, one per line, in creation order; "&OK" (or closing the box) does
// nothing more: no folder, no hand-off.
TEST_F(ConclusaoLote, caixaNomeiaOsLotesEOkNadaMais)
{
    int aberturas = 0;
    ambiente().abridorUrl = [&](const QUrl &) {
        return ++aberturas > 0;
    };
    for (int resposta : {0, 3}) {
        SCOPED_TRACE(resposta);
        roteiro.vistas.clear();
        roteiro.respostas = {resposta};
        const ResultadoExecucao r = execucao(
            TipoArquivo::RegistroRAS, {"RASACME11122026031542.zip", "RASBETA11122026031543.zip"});
        EXPECT_EQ(concluiExecucao(r, anota()), EscolhaConclusao::Ok);
        ASSERT_EQ(roteiro.vistas.size(), 1);
        const auto &caixa = roteiro.vistas[0];
        EXPECT_EQ(caixa.tipo, "mensagem");
        EXPECT_EQ(caixa.titulo, "Praventum");
        EXPECT_EQ(caixa.texto,
                  "Arquivo(s) de Lote \rRASACME11122026031542.zip\rRASBETA11122026031543.zip\r "
                  "gravado(s) com êxito!");
        EXPECT_EQ(caixa.botoes, QStringList({"&OK", "&Abrir Pasta", "&Enviar Lote"}));
    }
    EXPECT_EQ(aberturas, 0);
    EXPECT_TRUE(entregues.isEmpty());
    EXPECT_TRUE(erroLog().isEmpty());
}

// "&Abrir Pasta" asks the environment's URL opener for the batch folder; an opener that fails
// shows the folder box and logs it under the kind's name. Nothing is handed over either way.
TEST_F(ConclusaoLote, abrirPastaPeloAbridorDoAmbiente)
{
    for (bool abre : {true, false}) {
        SCOPED_TRACE(abre);
        RestauraAmbiente ambienteDoCaso;
        QList<QUrl> pedidas;
        ambiente().abridorUrl = [&](const QUrl &u) {
            pedidas << u;
            return abre;
        };
        roteiro.vistas.clear();
        roteiro.respostas = {1};
        const ResultadoExecucao r = execucao(TipoArquivo::RegistroRF, {"RFACME11122026031542.zip"});
        EXPECT_EQ(concluiExecucao(r, anota()), EscolhaConclusao::AbrirPasta);
        EXPECT_EQ(pedidas, QList<QUrl>{QUrl::fromLocalFile(arquivo("RAS/"))});
        EXPECT_TRUE(entregues.isEmpty());
        if (abre) {
            EXPECT_EQ(roteiro.vistas.size(), 1);
            EXPECT_TRUE(erroLog().isEmpty());
            continue;
        }
        ASSERT_EQ(roteiro.vistas.size(), 2);
        EXPECT_EQ(roteiro.vistas[1].tipo, "erro");
        EXPECT_EQ(roteiro.vistas[1].titulo, "Praventum");
        EXPECT_EQ(roteiro.vistas[1].texto,
                  Suporte + "Não foi possível abrir a pasta " + arquivo("RAS/"));
        const QString unidade = definicaoArquivo(TipoArquivo::RegistroRF).unidade;
        ASSERT_FALSE(unidade.isEmpty());
        EXPECT_TRUE(erroLog().startsWith(unidade + " - ERRO: Não foi possível abrir a pasta " +
                                         arquivo("RAS/") + " | "))
            << erroLog().toStdString();
    }
}

// "&Enviar Lote" hands every batch over in creation order; a failure on one shows the folder
// box with its trimmed text, logs it, and the batches after it stay where they are.
TEST_F(ConclusaoLote, enviarLoteEntregaEmOrdemEParaNaFalha)
{
    const QStringList zips = {
        "RARA11122026031542.zip", "RARB11122026031542.zip", "RARC11122026031542.zip"};
    const ResultadoExecucao r = execucao(TipoArquivo::RetificacaoRAS, zips);
    ambiente().abridorUrl = [](const QUrl &) -> bool {
        ADD_FAILURE() << "no folder is opened";
        return false;
    };

    roteiro.respostas = {2};
    EXPECT_EQ(concluiExecucao(r, anota()), EscolhaConclusao::EnviarLote);
    EXPECT_EQ(entregues, zips);
    EXPECT_EQ(roteiro.vistas.size(), 1);
    EXPECT_TRUE(erroLog().isEmpty());

    entregues.clear();
    roteiro.vistas.clear();
    roteiro.respostas = {2};
    EXPECT_EQ(concluiExecucao(r, anota(zips[1])), EscolhaConclusao::EnviarLote);
    EXPECT_EQ(entregues, zips.first(2));
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].tipo, "erro");
    EXPECT_EQ(roteiro.vistas[1].texto, Suporte + "o portal não respondeu");
    const QString unidade = definicaoArquivo(TipoArquivo::RetificacaoRAS).unidade;
    EXPECT_TRUE(erroLog().startsWith(unidade + " - ERRO: o portal não respondeu | "))
        << erroLog().toStdString();
}

} // namespace
