#include "tests/app/principal/Apoio.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include "app/dados/uDM.h"
#include "app/principal/Login_Regras.h"
#include "app/principal/Senha.h"
#include "app/principal/uPrincipal.h"
#include "db/Banco.h"
#include "platform/PastaPrograma.h"

#include <QFile>
#include <QLabel>
#include <QSqlQuery>

namespace {

// --- version gate ----------------------------------------------------------------------------

struct CasoVersao
{
    const char *nome;
    QString banco;
    QString programa;
    PortaoVersao portao;
};

class Versao : public testing::TestWithParam<CasoVersao>
{
};

TEST_P(Versao, portao)
{
    EXPECT_EQ(portaoVersao(GetParam().banco, GetParam().programa), GetParam().portao);
}

INSTANTIATE_TEST_SUITE_P(
    Casos,
    Versao,
    testing::Values(CasoVersao{"vazia", "", "4.5.8", PortaoVersao::Grava},
                    CasoVersao{"brancos", "   ", "4.5.8", PortaoVersao::Grava},
                    CasoVersao{"bancoMaisAntigo", "4.5.7", "4.5.8", PortaoVersao::Grava},
                    CasoVersao{"igual", "4.5.8", "4.5.8", PortaoVersao::Igual},
                    CasoVersao{"igualComBrancos", " 4.5.8 ", "4.5.8", PortaoVersao::Igual},
                    CasoVersao{"bancoMaisNovo", "4.5.8", "4.5.7", PortaoVersao::Desatualizado},
                    CasoVersao{"menorDoisDigitos", "4.9", "4.10", PortaoVersao::Grava},
                    CasoVersao{"maiorDoisDigitos", "4.10", "4.9", PortaoVersao::Desatualizado},
                    CasoVersao{
                        "releaseDoisDigitos", "4.5.10", "4.5.9", PortaoVersao::Desatualizado},
                    CasoVersao{"parteAusenteEhZero", "4.5", "4.5.0", PortaoVersao::Igual}),
    [](const auto &i) { return i.param.nome; });

// --- preparation on a database ------------------------------------------------------------------

class Preparacao : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        limpaSessao();
        Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("Database"), caminhoBanco());
        executa(QStringLiteral("UPDATE CONFIG SET NOME_CLIENTE = 'ACME'"));
    }
    void TearDown() override
    {
        limpaSessao();
        TesteBanco::TearDown();
    }
    QString versaoBanco()
    {
        QSqlQuery q(banco());
        q.exec(QStringLiteral("SELECT VERSAO FROM CONFIG"));
        return q.next() ? q.value(0).toString().trimmed() : QStringLiteral("<none>");
    }
};

TEST_F(Preparacao, versaoMaisNovaNoBancoEncerraSemTocarNaVersao)
{
    executa(QStringLiteral("UPDATE CONFIG SET VERSAO = '9.9.9'"));
    EXPECT_FALSE(preparaBanco(dm(), QStringLiteral("4.5.8")));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_EQ(
        roteiro.vistas[0].texto,
        QStringLiteral("Versão do Praventum desatualizada, por favor atualize o Praventum.\n"
                       "Versão do Sistema no terminal: 4.5.8\nVersão do Sistema atual: 9.9.9"));
    EXPECT_EQ(versaoBanco(), QStringLiteral("9.9.9"));
}

TEST_F(Preparacao, versaoMaisAntigaEhRegravada)
{
    executa(QStringLiteral("UPDATE CONFIG SET VERSAO = '4.9.0', TIPOCOMP = '2'"));
    EXPECT_TRUE(preparaBanco(dm(), QStringLiteral("4.10.0")));
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_EQ(versaoBanco(), QStringLiteral("4.10.0"));
    EXPECT_EQ(sessao().sTipoComp, QStringLiteral("2"));
}

TEST_F(Preparacao, nomeDoClientePerguntadoUmaVez)
{
    executa(QStringLiteral("UPDATE CONFIG SET NOME_CLIENTE = NULL"));
    roteiro.respostas = {QStringLiteral("  Empresa Exemplo Ltda ")};
    EXPECT_TRUE(preparaBanco(dm(), versaoPrograma()));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto, QStringLiteral("Por favor informe sua Razão Social:"));
    EXPECT_EQ(dm().config(QStringLiteral("NOME_CLIENTE")).toString(),
              QStringLiteral("Empresa Exemplo Ltda"));

    roteiro.vistas.clear();
    EXPECT_TRUE(preparaBanco(dm(), versaoPrograma()));
    EXPECT_TRUE(roteiro.vistas.isEmpty());
}

TEST_F(Preparacao, nomeDoClienteEmBrancoEncerra)
{
    executa(QStringLiteral("UPDATE CONFIG SET NOME_CLIENTE = NULL"));
    roteiro.respostas = {QStringLiteral("   ")};
    EXPECT_FALSE(preparaBanco(dm(), versaoPrograma()));
}

TEST_F(Preparacao, caminhoEmBrancoPerguntaECancelarEncerra)
{
    Ajustes::grava(QStringLiteral("GERAL"), QStringLiteral("Database"), QStringLiteral("   "));
    roteiro.respostas = {QVariant()};
    EXPECT_FALSE(preparaBanco(dm(), versaoPrograma()));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].titulo, QStringLiteral("Caminho do Banco de Dados"));
    EXPECT_TRUE(Ajustes::database().isEmpty());
}

TEST_F(Preparacao, bancoQueNaoAbreMostraOErroENaoSegue)
{
    Ajustes::grava(QStringLiteral("GERAL"),
                   QStringLiteral("Database"),
                   arquivo(QStringLiteral("NAOEXISTE.FDB")));
    EXPECT_FALSE(preparaBanco(dm(), versaoPrograma()));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith(QStringLiteral("Ocorreu o seguinte erro: \n")));
    EXPECT_TRUE(QFile::exists(arquivo(QStringLiteral("ERRO.LOG"))));
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("NAOEXISTE.FDB"))));
}

// --- ATUATAB.TXT -------------------------------------------------------------------------------

TEST_F(Preparacao, atuatabComUmaLinhaQueFalha)
{
    escreve(QStringLiteral("ATUATAB.TXT"),
            "INSERT INTO PERMISSAO (ID_PERMISSAO, DESCRICAO) VALUES (201, 'A')\r\n"
            "\r\n"
            "INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1)\r\n"
            "   \r\n"
            "INSERT INTO PERMISSAO (ID_PERMISSAO, DESCRICAO) VALUES (202, 'B')\r\n");
    const ResultadoAtuatab r = executaAtuatab(banco());
    EXPECT_TRUE(r.existia);
    EXPECT_EQ(r.executadas, 2);
    EXPECT_EQ(r.falhas,
              QStringList{QStringLiteral("INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1)")});
    EXPECT_EQ(
        contaLinhas(QStringLiteral("PERMISSAO"), QStringLiteral("ID_PERMISSAO IN (201, 202)")), 2);
    // Blank lines are not counted in the running number but are in the total.
    EXPECT_EQ(andamento.resumo(QStringLiteral("inicia")),
              QStringList{QStringLiteral("0/5 Atualizando Tabelas, Aguarde...")});
    EXPECT_EQ(andamento.resumo(QStringLiteral("avanca")),
              (QStringList{QStringLiteral("1/5 Atualizando Tabelas, Linha 1 de 5"),
                           QStringLiteral("2/5 Atualizando Tabelas, Linha 2 de 5"),
                           QStringLiteral("3/5 Atualizando Tabelas, Linha 3 de 5")}));
    EXPECT_FALSE(andamento.barraAberta());
    EXPECT_FALSE(QFile::exists(arquivoAtuatab()));

    QFile falhas(arquivoAtuatabFalhas());
    ASSERT_TRUE(falhas.open(QIODevice::ReadOnly));
    EXPECT_EQ(falhas.readAll(), QByteArray("INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1)\r\n"));
    QFile log(arquivo(QStringLiteral("ERRO.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString linha = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(linha.contains(QStringLiteral("ATUATAB.TXT - ERRO: linha 3")));
    EXPECT_TRUE(linha.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
}

TEST_F(Preparacao, atuatabComFalhaAvisaOUsuario)
{
    escreve(QStringLiteral("ATUATAB.TXT"), "DELETE FROM TABELA_QUE_NAO_EXISTE\n");
    EXPECT_TRUE(preparaBanco(dm(), versaoPrograma()));
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("aviso"));
    EXPECT_TRUE(roteiro.vistas[0].texto.contains(QStringLiteral("ATUATAB_ERRO.TXT")));
    EXPECT_FALSE(QFile::exists(arquivoAtuatab()));
}

TEST_F(Preparacao, semAtuatabNadaAcontece)
{
    const ResultadoAtuatab r = executaAtuatab(banco());
    EXPECT_FALSE(r.existia);
    EXPECT_FALSE(QFile::exists(arquivoAtuatabFalhas()));
}

// --- first start on an empty program folder ----------------------------------------------------

class PrimeiroInicio : public TestePasta
{
protected:
    void SetUp() override
    {
        TestePasta::SetUp();
        limpaSessao();
    }
    void TearDown() override
    {
        if (m_dm) {
            m_dm->sqlCon.fecha();
            m_dm.reset();
        }
        limpaSessao();
        TestePasta::TearDown();
    }
    std::unique_ptr<TDM> m_dm = std::make_unique<TDM>();
};

TEST_F(PrimeiroInicio, criaBancoEAdministradorEEntra)
{
    const QString padrao = arquivo(QStringLiteral("PRAVENTO.FDB"));
    roteiro.respostas = {padrao,                          // database path, as offered
                         QStringLiteral("Acme Serviços"), // client name
                         QStringLiteral(" admin "),       // administrator
                         QStringLiteral("s3nha"),
                         QStringLiteral("outra"), // typed twice, differ
                         QStringLiteral("s3nha"),
                         QStringLiteral("s3nha")};
    TfrmPrincipal frm;
    bool mostrouLogin = false;
    frm.mostraLogin = [&] {
        return mostrouLogin = true;
    };
    ASSERT_TRUE(frm.inicia({}));

    EXPECT_FALSE(mostrouLogin); // the administrator just typed the password twice
    EXPECT_TRUE(QFile::exists(padrao));
    EXPECT_EQ(Ajustes::database(), padrao);
    EXPECT_TRUE(sessao().lLogado);
    EXPECT_EQ(sessao().sUsuario, QStringLiteral("ADMIN"));
    EXPECT_EQ(sessao().sPermissoes, QStringLiteral("TOTAL"));
    EXPECT_TRUE(roteiro.viu(QStringLiteral("As senhas não conferem.")));
    EXPECT_TRUE(roteiro.respostas.isEmpty());

    QSqlQuery q(m_dm->sqlCon.banco());
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT U.SENHA, P.DESCRICAO FROM USUARIO U "
                       "JOIN PERFIL P ON P.ID_PERFIL = U.ID_PERFIL WHERE U.NOME = 'ADMIN'")));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(confereSenha(QStringLiteral("s3nha"), q.value(0).toString()));
    EXPECT_FALSE(q.value(0).toString().contains(QStringLiteral("s3nha")));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(m_dm->config(QStringLiteral("NOME_CLIENTE")).toString(),
              QStringLiteral("Acme Serviços"));
    EXPECT_EQ(frm.textoPainel(0), QStringLiteral("Usuário: ADMIN"));

    // The next start finds the user and goes through the login dialog.
    TfrmPrincipal segunda;
    segunda.mostraLogin = [&] {
        return mostrouLogin = true;
    };
    limpaSessao();
    EXPECT_FALSE(segunda.inicia({})); // the scripted login did not log anyone in
    EXPECT_TRUE(mostrouLogin);
}

TEST_F(PrimeiroInicio, desistirDoAdministradorEncerra)
{
    roteiro.respostas = {
        arquivo(QStringLiteral("PRAVENTO.FDB")), QStringLiteral("Acme"), QVariant()};
    TfrmPrincipal frm;
    EXPECT_FALSE(frm.inicia({}));
    EXPECT_FALSE(sessao().lLogado);
}

} // namespace
