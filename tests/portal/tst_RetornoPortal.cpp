/*
 * Tests importaArquivoRetorno as the portal window and the protocol forms call it, with a
 * PedidoPortal giving the return file, the action number and whether messages are shown. SetUp
 * fixes the clock and seeds record R1 with payment P1, which return entries are matched to by file
 * name. Results are read from the messages in roteiro, the progress steps in andamento and the
 * ERRO_BROWSER.LOG file.
 */
#include "base/dados/uDM.h"
#include "batches/nucleo/RetornoArquivo.h"
#include "platform/Ambiente.h"
#include "portal/RetornoPortal.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QFile>

// The return-file import (batches/nucleo) as the portal window and the protocol forms run it:
// progress, summary, and the failure's box and log line.

namespace {

const QDate Hoje(2026, 12, 11);
const QDate DataRetorno(2015, 3, 27);

// Every entry gets the same generation date; only the file name and the status vary.
RegistroRetorno entrada(const QString &nome, const QString &status)
{
    RegistroRetorno r;
    r.nomeArquivo = nome;
    r.status = status;
    r.dataGeracao = DataRetorno;
    return r;
}

class Retorno : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // A fixed clock, so anything stamped with the current time is predictable.
        ambiente().relogio = [] {
            return QDateTime(Hoje, QTime(10, 30));
        };
        executa(QStringLiteral("INSERT INTO RAS (ID_RAS) VALUES ('R1')"));
        executa(QStringLiteral("INSERT INTO RAS_RP (ID_RAS, ID_RP) VALUES ('R1', 'P1')"));
    }
};

// ---------------------------------------------------------------------------------------------
// The import as the window and the protocol forms run it.

TEST_F(Retorno, importacaoMostraAndamentoEResumo)
{
    // Links P1 to RPP1R1.xml, so the PS entry matches it. X.xml matches no record and counts as an
    // entry without one.
    executa(QStringLiteral("UPDATE RAS_RP SET ARQ_XML = 'RPP1R1.xml'"));
    RegistroRetorno ps = entrada(QStringLiteral("RPP1R1.xml"), QStringLiteral("PS"));
    ps.idPagamento = QStringLiteral("1");
    PedidoPortal p;
    p.nTipoAcao = 6;
    p.sArqRetorno =
        escreve(QStringLiteral("Protocolo_RAS/r.xml"),
                escreveRetorno({ps, entrada(QStringLiteral("X.xml"), QStringLiteral("EP"))}));
    p.lMsg = true;

    EXPECT_TRUE(importaArquivoRetorno(p));

    // One summary message is shown. Progress advances once per entry, and the second step has an
    // empty id because X.xml matched nothing.
    EXPECT_EQ(roteiro.textos(),
              QStringList{QStringLiteral(
                  "Consulta de Lote concluída, por favor verifique os "
                  "Pagamentos.\rPagamentos Registrados: 1\rPagamentos com "
                  "Erro: 0\rEm Processamento: 0\rEntradas sem registro: 1\rX.xml: nenhum "
                  "registro com este arquivo")});
    EXPECT_EQ(andamento.resumo(QStringLiteral("avanca")),
              (QStringList{QStringLiteral("1/2 Extraindo retorno do RP/RAS R1, aguarde..."),
                           QStringLiteral("2/2 Extraindo retorno do RP/RAS , aguarde...")}));
    EXPECT_FALSE(andamento.barraAberta());

    // Without the message switch nothing is shown.
    roteiro.vistas.clear();
    p.lMsg = false;
    EXPECT_TRUE(importaArquivoRetorno(p));
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

TEST_F(Retorno, falhaMostraErroEGravaLog)
{
    PedidoPortal p;
    p.nTipoAcao = 2;
    // A file with an external DTD reference is reported as an invalid return file.
    p.sArqRetorno = escreve(QStringLiteral("Protocolo_RVS/r.xml"),
                            "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/x.dtd\"><r/>");
    p.lMsg = true;

    EXPECT_FALSE(importaArquivoRetorno(p));

    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO NA AUTOMAÇÃO DO PROCESSO\rPor favor entre em contato com "
                       "o suporte técnico\rERRO: Arquivo de retorno inválido")));
    QFile log(arquivo(QStringLiteral("ERRO_BROWSER.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString linha = QString::fromUtf8(log.readAll());
    // The log line opens with the request's action number in parentheses and names the file.
    EXPECT_TRUE(linha.startsWith(QStringLiteral("uBrowser (2) - ERRO: Arquivo de retorno")));
    EXPECT_TRUE(linha.contains(p.sArqRetorno));
}

} // namespace
