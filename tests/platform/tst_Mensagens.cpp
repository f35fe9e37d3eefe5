#include "platform/Ambiente.h"
#include "platform/Mensagens.h"
#include "tests/testsupport/Impressao.h"

#include <gtest/gtest.h>

namespace {

// A service that only counts: it stands for the shell's window implementation.
class Contador : public Mensagens
{
public:
    int chamadas = 0;
    void informacao(const QString &, const QString &) override { ++chamadas; }
    void aviso(const QString &, const QString &) override { ++chamadas; }
    void erro(const QString &, const QString &) override { ++chamadas; }
    Resposta pergunta(const QString &, Resposta, const QString &, bool, Icone) override
    {
        ++chamadas;
        return Resposta::Cancelar;
    }
    int mensagem(const QString &, const QString &, const QStringList &, const QString &) override
    {
        return ++chamadas, 0;
    }
    bool entrada(const QString &, const QString &, QString &, bool) override
    {
        return ++chamadas, true;
    }
    QString abreArquivo(const QString &, const QString &, const QString &) override { return {}; }
    QString salvaArquivo(const QString &, const QString &, const QString &) override { return {}; }
    QString escolhePasta(const QString &, const QString &) override { return {}; }
};

} // namespace

// With no service set and no window implementation in place (a core library used from a tool
// or a test without a script), nothing waits for a user: every question takes its default.
TEST(Mensagens, semServicoNemJanelaNadaEsperaEAsPerguntasTomamOPadrao)
{
    RestauraAmbiente restaura;
    ambiente().mensagens = nullptr;
    definePadraoMensagens(nullptr);
    mensagens().informacao(QStringLiteral("texto"));
    EXPECT_EQ(mensagens().pergunta(QStringLiteral("?"), Mensagens::Resposta::Nao),
              Mensagens::Resposta::Nao);
    EXPECT_EQ(mensagens().pergunta(QStringLiteral("?"), Mensagens::Resposta::Sim),
              Mensagens::Resposta::Sim);
    EXPECT_EQ(mensagens().mensagem(QStringLiteral("t"), QStringLiteral("x"), {"A", "B"}), 3);
    QString valor = QStringLiteral("antes");
    EXPECT_FALSE(mensagens().entrada(QStringLiteral("t"), QStringLiteral("r"), valor));
    EXPECT_EQ(valor, QStringLiteral("antes"));
    EXPECT_TRUE(mensagens().abreArquivo({}, {}, {}).isEmpty());
}

// The shell's implementation serves when the Ambiente has none; a service set in the Ambiente
// (a test's script) comes first.
TEST(Mensagens, padraoDefinidoServeQuandoOAmbienteNaoTemServico)
{
    RestauraAmbiente restaura;
    Contador padrao, roteiro;
    definePadraoMensagens(&padrao);
    ambiente().mensagens = nullptr;
    mensagens().aviso(QStringLiteral("a"));
    EXPECT_EQ(padrao.chamadas, 1);
    ambiente().mensagens = &roteiro;
    mensagens().aviso(QStringLiteral("b"));
    EXPECT_EQ(padrao.chamadas, 1);
    EXPECT_EQ(roteiro.chamadas, 1);
    definePadraoMensagens(nullptr);
}
