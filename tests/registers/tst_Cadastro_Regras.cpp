/*
 * Tests the register controller and its helper rules against the database set up by CadastroTeste.
 * The `roteiro` object feeds queued answers to dialogs and records each dialog it shows, and
 * `status` collects status messages. Each controller test follows the same order: `reinicia`, then
 * `processaCodigo` to reach Vazio, Carregado or Novo, then `altera` on columns, then `salva` or
 * `exclui`. The tests check the resulting state, the dialogs, the rows, the LOG table and the .LOG
 * files. Other tests cover two users taking the same key, zero-padded fixed-width codes, a
 * service's classifications and `flagSim`.
 */
#include "base/dados/uDM.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "registers/base/Cadastro_Regras.h"
#include "registers/partes/Adq_Vend_Regras.h"
#include "registers/servicos/Servico_Regras.h"
#include "registers/tabelas/Tabelas_Regras.h"
#include "registers/textos/Texto_Regras.h"
#include "registers/usuarios/Usuario_Regras.h"
#include "tests/registers/Apoio.h"

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

// Expected text of the first dialog whenever `processaCodigo` meets a code with no row. It is
// compared verbatim, so a change to the prompt's wording must be mirrored here.
const QString perguntaInclusao = QStringLiteral("Código não encontrado!\rDeseja incluir?");

// Fixture where every test starts with country 105 already in PAIS and a country controller that
// has already been through `reinicia`.
class ControlePais : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        // The row is inserted before the controller is built, so "105" loads as Carregado while
        // codes such as 249 or 300 are absent and lead to the inclusion question.
        executa(QStringLiteral("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('105', 'BRASIL')"));
        controle.reset(new ControleCadastro(definicaoPais()));
        controle->reinicia();
    }
    void TearDown() override
    {
        // The controller is destroyed before the base fixture's TearDown runs.
        controle.reset();
        CadastroTeste::TearDown();
    }
    std::unique_ptr<ControleCadastro> controle;
};

// One case of the `processaCodigo` table: a readable name, the typed code, the scripted answers,
// the expected state and the expected number of dialogs.
struct CasoCodigo
{
    const char *nome;
    const char *codigo;
    QList<QVariant> respostas;
    EstadoCadastro estado;
    // Number of dialogs expected in `roteiro.vistas`. It is 0 when the code is blank or already
    // exists, and 1 when the inclusion question is asked.
    int perguntas;
};

class ProcessaCodigo : public ControlePais, public testing::WithParamInterface<CasoCodigo>
{
};

// For each case this checks the returned state and how many dialogs appeared, that any dialog was
// the inclusion question, and that only the Novo state leaves the register marked as changed.
TEST_P(ProcessaCodigo, levaAoEstado)
{
    const CasoCodigo &c = GetParam();
    // Answers are consumed by dialogs in order. An empty list is used where no question may be
    // asked.
    roteiro.respostas = c.respostas;
    EXPECT_EQ(controle->processaCodigo(QString::fromUtf8(c.codigo)), c.estado);
    EXPECT_EQ(roteiro.vistas.size(), c.perguntas);
    if (c.perguntas) {
        EXPECT_EQ(roteiro.vistas.first().texto, perguntaInclusao);
    }
    // Loading an existing row or ending empty leaves nothing pending. Accepting a new code already
    // counts as a change, so it can be saved without editing any field.
    EXPECT_EQ(controle->alterado(), c.estado == EstadoCadastro::Novo);
}

// Cases traced: "   " is blank and gives Vazio with no question; " 105 " still finds the seeded
// row, so the code is trimmed; "249" with Sim gives Novo and with Nao gives Vazio; "1'" behaves
// like any other missing code.
INSTANTIATE_TEST_SUITE_P(
    Casos,
    ProcessaCodigo,
    testing::Values(
        CasoCodigo{"vazio", "   ", {}, EstadoCadastro::Vazio, 0},
        CasoCodigo{"existente", " 105 ", {}, EstadoCadastro::Carregado, 0},
        CasoCodigo{"novoSim", "249", {QVariant::fromValue(R::Sim)}, EstadoCadastro::Novo, 1},
        CasoCodigo{"novoNao", "249", {QVariant::fromValue(R::Nao)}, EstadoCadastro::Vazio, 1},
        // The code is a bound value: a quote is just a character of it.
        CasoCodigo{"aspas", "1'", {QVariant::fromValue(R::Nao)}, EstadoCadastro::Vazio, 1}),
    [](const auto &i) { return i.param.nome; });

// Full life of one row: include 249, save, change and save again, refuse the deletion, then accept
// it. It checks the audit actions, the status messages and EXCLUSAO.LOG at each step.
TEST_F(ControlePais, incluiAlteraEExcluiComAuditoria)
{
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    ASSERT_EQ(controle->processaCodigo(QStringLiteral("249")), EstadoCadastro::Novo);
    controle->altera(QStringLiteral("DESCRICAO"), QStringLiteral("ESTADOS UNIDOS"));
    ASSERT_TRUE(controle->salva());
    EXPECT_EQ(controle->estado(), EstadoCadastro::Carregado);
    EXPECT_FALSE(controle->alterado());
    // After the first save, `UltimaChaveGravada` holds the key just written.
    EXPECT_EQ(UltimaChaveGravada.toString(), QStringLiteral("249"));
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = '249'")),
              QVariant(QStringLiteral("ESTADOS UNIDOS")));

    // A change after a save marks the register as changed again. This second save is logged as an
    // alteration, not an inclusion.
    controle->altera(QStringLiteral("DESCRICAO"), QStringLiteral("EUA"));
    EXPECT_TRUE(controle->alterado());
    ASSERT_TRUE(controle->salva());
    EXPECT_EQ(
        acoesLog(QStringLiteral("PAIS"), QStringLiteral("249")),
        QStringList({QStringLiteral("Inclusão de País"), QStringLiteral("Alteração de País")}));
    // Each save adds one success message, and the message is the same for the insert and for the
    // update.
    EXPECT_EQ(status,
              QStringList({QStringLiteral("País gravado com êxito!"),
                           QStringLiteral("País gravado com êxito!")}));

    // Answering Nao to the warning-icon confirmation makes `exclui` return false. The row stays
    // and nothing is written to EXCLUSAO.LOG.
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    EXPECT_FALSE(controle->exclui());
    EXPECT_EQ(roteiro.vistas.last().texto,
              QStringLiteral("Excluir o País 249\rConfirma Exclusão?"));
    EXPECT_EQ(roteiro.vistas.last().icone, Mensagens::Icone::Aviso);
    EXPECT_EQ(contaLinhas(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS = '249'")), 1);
    EXPECT_TRUE(linhasLog(QStringLiteral("EXCLUSAO.LOG")).isEmpty());

    // With Sim the row is deleted and the controller returns to Vazio. The deletion shows up in
    // three places: EXCLUSAO.LOG, the LOG table and the status messages.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    EXPECT_TRUE(controle->exclui());
    EXPECT_EQ(controle->estado(), EstadoCadastro::Vazio);
    EXPECT_EQ(contaLinhas(QStringLiteral("PAIS"), QStringLiteral("ID_PAIS = '249'")), 0);
    EXPECT_EQ(linhasLog(QStringLiteral("EXCLUSAO.LOG")),
              QStringList(QStringLiteral("Exclusão de País: 249")));
    EXPECT_EQ(acoesLog(QStringLiteral("PAIS"), QStringLiteral("249")).last(),
              QStringLiteral("Exclusão de País"));
    EXPECT_EQ(status.last(), QStringLiteral("País 249 excluído com êxito!"));
}

// Saving a new key is logged as an alteration when LOG already holds any action for the same
// TIPO_PROC and key. Key 300 has a PAIS entry, so it is logged as an alteration; 301 has only a
// MOEDA entry, so it stays an inclusion.
TEST_F(ControlePais, chaveComLogAnteriorGravaAlteracao)
{
    // Even an earlier exclusion counts; another process type with the same key does not.
    executa(QStringLiteral("INSERT INTO LOG (TIPO_PROC, ID_PROC, ACAO) "
                           "VALUES ('PAIS', '300', 'Exclusão de País')"));
    executa(QStringLiteral("INSERT INTO LOG (TIPO_PROC, ID_PROC, ACAO) "
                           "VALUES ('MOEDA', '301', 'Inclusão de Moeda')"));
    // Both codes take the same path: the inclusion question, the answer Sim, then a save with no
    // field changed.
    for (const char *codigo : {"300", "301"}) {
        roteiro.respostas = {QVariant::fromValue(R::Sim)};
        ASSERT_EQ(controle->processaCodigo(QLatin1String(codigo)), EstadoCadastro::Novo);
        ASSERT_TRUE(controle->salva());
    }
    EXPECT_EQ(acoesLog(QStringLiteral("PAIS"), QStringLiteral("300")).last(),
              QStringLiteral("Alteração de País"));
    EXPECT_EQ(acoesLog(QStringLiteral("PAIS"), QStringLiteral("301")),
              QStringList(QStringLiteral("Inclusão de País")));
}

// Deleting a row still in Novo only discards it. There is no confirmation, no log line, no LOG row
// and no status message, and PAIS keeps only the seeded 105.
TEST_F(ControlePais, excluirNoEstadoNovoNaoEscreveNada)
{
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    ASSERT_EQ(controle->processaCodigo(QStringLiteral("249")), EstadoCadastro::Novo);
    EXPECT_TRUE(controle->exclui());
    EXPECT_EQ(controle->estado(), EstadoCadastro::Vazio);
    EXPECT_EQ(roteiro.vistas.size(), 1); // only the inclusion question
    EXPECT_TRUE(linhasLog(QStringLiteral("EXCLUSAO.LOG")).isEmpty());
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);
    EXPECT_TRUE(status.isEmpty());
    EXPECT_EQ(contaLinhas(QStringLiteral("PAIS")), 1);
}

TEST_F(ControlePais, falhaAoGravarAvisaRegistraEMantemPendente)
{
    // The key is set beforehand so the test can see a failed save clear it (`isValid` becomes
    // false).
    UltimaChaveGravada = QStringLiteral("105");
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    ASSERT_EQ(controle->processaCodigo(QStringLiteral("249")), EstadoCadastro::Novo);
    controle->altera(QStringLiteral("DESCRICAO"), QString(101, QLatin1Char('X'))); // too long
    EXPECT_FALSE(controle->salva());
    EXPECT_FALSE(UltimaChaveGravada.isValid());
    // Two dialogs appear: the inclusion question, then an "erro" window whose text starts with the
    // fixed header and continues with the database's error after "ERRO: ".
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].tipo, QStringLiteral("erro"));
    EXPECT_TRUE(roteiro.vistas[1].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO GRAVAR O REGISTRO NA TABELA\rPor favor entre em "
                       "contato com o suporte técnico\rERRO: ")));
    const QStringList erros = linhasLog(QStringLiteral("ERRO.LOG"));
    ASSERT_EQ(erros.size(), 1);
    // The same failure is also written to ERRO.LOG as a single line prefixed "uPais - ERRO: ".
    EXPECT_TRUE(erros.first().startsWith(QStringLiteral("uPais - ERRO: ")));
    // After the failure the row stays Novo and changed, and no audit action is written, so the
    // user can correct the field and save again.
    EXPECT_EQ(controle->estado(), EstadoCadastro::Novo);
    EXPECT_TRUE(controle->alterado());
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);

    // The row is still pending: fixed, it saves.
    controle->altera(QStringLiteral("DESCRICAO"), QStringLiteral("EUA"));
    EXPECT_TRUE(controle->salva());
    // Two rows: the seeded 105 plus the corrected 249.
    EXPECT_EQ(contaLinhas(QStringLiteral("PAIS")), 2);
}

// A deletion that fails keeps the register loaded with its code. It writes only the error dialog
// and ERRO.LOG: nothing goes to EXCLUSAO.LOG, the LOG table or the status messages.
TEST_F(ControlePais, exclusaoRecusadaAvisaENaoLimpa)
{
    ASSERT_EQ(controle->processaCodigo(QStringLiteral("105")), EstadoCadastro::Carregado);
    // Another station deleted it in between: the delete finds no row and fails.
    executa(QStringLiteral("DELETE FROM PAIS"));
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    EXPECT_FALSE(controle->exclui());
    // The first dialog is the delete confirmation and the second is the error.
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].tipo, QStringLiteral("erro"));
    EXPECT_TRUE(roteiro.vistas[1].texto.startsWith(
        QStringLiteral("OCORREU UM ERRO AO EXCLUIR O REGISTRO DA TABELA\rPor favor entre em "
                       "contato com o suporte técnico\rERRO: ")));
    ASSERT_EQ(linhasLog(QStringLiteral("ERRO.LOG")).size(), 1);
    EXPECT_TRUE(
        linhasLog(QStringLiteral("ERRO.LOG")).first().startsWith(QStringLiteral("uPais - ERRO: ")));
    EXPECT_EQ(controle->estado(), EstadoCadastro::Carregado);
    EXPECT_EQ(controle->codigo(), QStringLiteral("105"));
    EXPECT_TRUE(linhasLog(QStringLiteral("EXCLUSAO.LOG")).isEmpty());
    EXPECT_EQ(contaLinhas(QStringLiteral("LOG")), 0);
    EXPECT_TRUE(status.isEmpty());
}

// A code typed by two users at once: the second save says so plainly, not in the engine's
// words, and the first user's row stays.
TEST_F(ControlePais, codigoIncluidoPorOutroUsuarioAoMesmoTempo)
{
    // The controller is in Novo for 249 when the other user's row is inserted directly, so the
    // conflict only appears at `salva`.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    ASSERT_EQ(controle->processaCodigo(QStringLiteral("249")), EstadoCadastro::Novo);
    controle->altera(QStringLiteral("DESCRICAO"), QStringLiteral("EUA"));
    executa(QStringLiteral("INSERT INTO PAIS (ID_PAIS, DESCRICAO) VALUES ('249', 'OUTRO')"));
    EXPECT_FALSE(controle->salva());
    ASSERT_EQ(roteiro.vistas.size(), 2);
    // Only the end of the message is fixed, because it follows the generic error header. The full
    // text is printed if the check fails.
    EXPECT_TRUE(roteiro.vistas[1].texto.endsWith(
        QStringLiteral("ERRO: Código 249 já foi incluído por outro usuário!\rGrave novamente.")))
        << roteiro.vistas[1].texto.toStdString();
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT DESCRICAO FROM PAIS WHERE ID_PAIS = '249'")),
              QVariant(QStringLiteral("OUTRO")));
    // The state stays Novo, so a later save can retry.
    EXPECT_EQ(controle->estado(), EstadoCadastro::Novo);
}

// Registers whose code is the next free number: two users add a row at once; the one who
// saves second gets the next free number instead of the engine's refusal, and the other's row
// stays. Each register saves the way its form does (the party in one transaction with its
// marks).
struct CasoNumeroTomado
{
    const char *nome;
    // Factory for the register definition; it is called once per test.
    DefinicaoCadastro (*definicao)();
    // Text column that receives "MEU" on the new row and "OUTRO" on the other user's row.
    const char *coluna;      // a text column set on the new row
    const char *insereOutro; // the other user's row under number 7
    // When true, the test saves through `salvaEmTransacao({}, {})` instead of `salva`.
    bool emTransacao;
};

// gtest prints only the case name for this struct instead of its raw bytes.
void PrintTo(const CasoNumeroTomado &c, std::ostream *os)
{
    *os << c.nome;
}

class NumeroTomado : public CadastroTeste, public testing::WithParamInterface<CasoNumeroTomado>
{
};

// Number 7 is accepted as new, another row then takes 7, and the save must still succeed. The
// controller moves to 8 and both rows keep their own text.
TEST_P(NumeroTomado, tomaOProximoLivre)
{
    const CasoNumeroTomado &c = GetParam();
    const DefinicaoCadastro d = c.definicao();
    ControleCadastro controle(d);
    controle.reinicia();
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    ASSERT_EQ(controle.processaCodigo(QStringLiteral("7")), EstadoCadastro::Novo);
    controle.altera(QLatin1String(c.coluna), QStringLiteral("MEU"));
    executa(QString::fromUtf8(c.insereOutro));
    const bool ok = c.emTransacao ? controle.salvaEmTransacao({}, {}) : controle.salva();
    // On failure, every dialog text joined by '|' is printed to show what the save reported.
    EXPECT_TRUE(ok) << roteiro.textos().join(QLatin1Char('|')).toStdString();
    // The controller's code now reports the number actually used: 7 was taken, so 8.
    EXPECT_EQ(controle.codigo(), QStringLiteral("8"));
    // The table and key column come from the definition, so the same queries serve TEXTO and
    // ADQ_VEND.
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 7")
                             .arg(QLatin1String(c.coluna), d.tabela, d.campoChave)),
              QVariant(QStringLiteral("OUTRO")));
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 8")
                             .arg(QLatin1String(c.coluna), d.tabela, d.campoChave)),
              QVariant(QStringLiteral("MEU")));
}

INSTANTIATE_TEST_SUITE_P(
    Cadastros,
    NumeroTomado,
    testing::Values(CasoNumeroTomado{"texto",
                                     definicaoTexto,
                                     "DESCR_RES",
                                     "INSERT INTO TEXTO (ID_TEXTO, DESCR_RES) VALUES (7, 'OUTRO')",
                                     false},
                    CasoNumeroTomado{"parte",
                                     definicaoAdqVend,
                                     "NOME",
                                     "INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (7, 'OUTRO')",
                                     true}),
    [](const auto &i) { return i.param.nome; });

// A new account whose number another administrator used meanwhile takes the next free one;
// the other account is neither renamed nor given this one's password.
TEST_F(CadastroTeste, usuarioNovoNaoSobrescreveOutro)
{
    // `proximo` is the next free id, MAX+1 or 1 on an empty table. For example, with max 3 the
    // other row takes 4, and the new account must land on 5.
    const int proximo = valorBanco(QStringLiteral("SELECT COALESCE(MAX(ID_USUARIO), 0) + 1 "
                                                  "FROM USUARIO"))
                            .toInt();
    executa(QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, NOME, ID_PERFIL) VALUES (%1, "
                           "'OUTRO', 2)")
                .arg(proximo));
    // The new account is given the id the other row already holds.
    DadosUsuario d{proximo, QStringLiteral("MEU"), QStringLiteral("segredo"), 2, true};
    EXPECT_EQ(gravaUsuario(bancoConectado(), d), ResultadoUsuario::Gravado);
    // `gravaUsuario` writes the id it actually used back into `d.id`.
    EXPECT_EQ(d.id.toInt(), proximo + 1);
    EXPECT_EQ(
        valorBanco(QStringLiteral("SELECT NOME FROM USUARIO WHERE ID_USUARIO = %1").arg(proximo)),
        QVariant(QStringLiteral("OUTRO")));
    EXPECT_EQ(
        valorBanco(
            QStringLiteral("SELECT NOME FROM USUARIO WHERE ID_USUARIO = %1").arg(proximo + 1)),
        QVariant(QStringLiteral("MEU")));
}

// The codes of a fixed width a register row holds (a party's country, a service's country and
// currency) are written padded with zeros ("23" is "023"); a stored row kept unpadded by an older
// version is loaded and saved without being seen as changed by another user, and keeps its code
// unless the user changed it to another one.
struct CasoCodigoCadastro
{
    const char *nome;
    DefinicaoCadastro (*definicao)();
    const char *coluna;
    const char *texto;    // another text column the save changes
    const char *guardado; // the code stored before (nullptr: a new row)
    const char *digitado; // the code typed (nullptr: left as loaded)
    const char *esperado; // the code stored after
};

void PrintTo(const CasoCodigoCadastro &c, std::ostream *os)
{
    *os << c.nome;
}

class CodigoCadastro : public CadastroTeste, public testing::WithParamInterface<CasoCodigoCadastro>
{
};

// Optionally seeds row 7 with the stored code and 'ANTES', loads or creates 7, optionally types a
// code, changes the text column and saves. It then compares the stored code and text.
TEST_P(CodigoCadastro, guardadoComZeros)
{
    const CasoCodigoCadastro &c = GetParam();
    const DefinicaoCadastro d = c.definicao();
    const QString coluna = QLatin1String(c.coluna);
    const QString texto = QLatin1String(c.texto);
    // Only seeded cases get a row. Cases with a null stored code go through the inclusion question
    // instead.
    if (c.guardado)
        executa(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('7', '%5', 'ANTES')")
                    .arg(d.tabela, d.campoChave, coluna, texto, QLatin1String(c.guardado)));
    ControleCadastro controle(d);
    controle.reinicia();
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    ASSERT_EQ(controle.processaCodigo(QStringLiteral("7")),
              c.guardado ? EstadoCadastro::Carregado : EstadoCadastro::Novo);
    if (c.digitado)
        controle.altera(coluna, QLatin1String(c.digitado));
    // The text column always changes, so every case really writes the row, including the seeded
    // ones whose code is left alone.
    controle.altera(texto, QStringLiteral("DEPOIS"));
    EXPECT_TRUE(controle.salva()) << roteiro.textos().join(QLatin1Char('|')).toStdString();
    const QString onde = QStringLiteral(" FROM %1 WHERE %2 = '7'").arg(d.tabela, d.campoChave);
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT ") + coluna + onde).toString(),
              QLatin1String(c.esperado));
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT ") + texto + onde).toString(), "DEPOIS");
}

// Traced cases: a new "23" is stored "023" and "023" stays "023"; an empty code stays empty; a
// stored "23" left alone or retyped as "023" keeps "23"; changing it to "5" stores "005"; " 5 " is
// trimmed and then padded to "005".
INSTANTIATE_TEST_SUITE_P(
    Casos,
    CodigoCadastro,
    testing::Values(
        CasoCodigoCadastro{"parteNova", definicaoAdqVend, "ID_PAIS", "NOME", nullptr, "23", "023"},
        CasoCodigoCadastro{
            "parteNovaJaComZeros", definicaoAdqVend, "ID_PAIS", "NOME", nullptr, "023", "023"},
        CasoCodigoCadastro{
            "parteNovaSemPais", definicaoAdqVend, "ID_PAIS", "NOME", nullptr, "", ""},
        CasoCodigoCadastro{
            "parteAntigaIntocada", definicaoAdqVend, "ID_PAIS", "NOME", "23", nullptr, "23"},
        CasoCodigoCadastro{
            "parteAntigaMesmoCodigo", definicaoAdqVend, "ID_PAIS", "NOME", "23", "023", "23"},
        CasoCodigoCadastro{
            "parteAntigaOutroCodigo", definicaoAdqVend, "ID_PAIS", "NOME", "23", "5", "005"},
        CasoCodigoCadastro{
            "servicoNovoMoeda", definicaoServico, "ID_MOEDA", "DESCRICAO", nullptr, "20", "020"},
        CasoCodigoCadastro{
            "servicoNovoPais", definicaoServico, "ID_PAIS", "DESCRICAO", nullptr, " 5 ", "005"},
        CasoCodigoCadastro{
            "servicoAntigoIntocado", definicaoServico, "ID_PAIS", "DESCRICAO", "5", nullptr, "5"}),
    [](const auto &i) { return i.param.nome; });

// A service's classifications: linked padded, listed and unlinked whichever way either the
// link or the register keeps the code.
TEST_F(CadastroTeste, enquadramentoDoServicoComZeros)
{
    // ENQUADRAMENTO holds one padded code ('023') and one unpadded code ('5'), while the existing
    // link holds the padded '005'.
    executa(QStringLiteral("INSERT INTO SERVICO (ID_SERVICO) VALUES ('S1')"));
    executa(QStringLiteral("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, "
                           "MOD_AQUISICAO) VALUES ('023', 'VINTE E TRES', -1)"));
    executa(QStringLiteral("INSERT INTO ENQUADRAMENTO (ID_ENQUADRAMENTO, DESCRICAO, "
                           "MOD_AQUISICAO) VALUES ('5', 'CINCO', -1)"));
    executa(QStringLiteral("INSERT INTO SERVICO_ENQUAD (ID_SERVICO, ID_ENQUADRAMENTO) "
                           "VALUES ('S1', '005')"));
    // A lookup matches either width: "23" finds '023', and "005" finds '5' with its description.
    EXPECT_TRUE(checaEnquadramento(QStringLiteral("23")).aceito);
    EXPECT_EQ(checaEnquadramento(QStringLiteral("005")).texto, "CINCO");
    // Linking with "23" stores the padded '023'.
    gravaEnquadramentoServico(QStringLiteral("S1"), QStringLiteral("23"));
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT COUNT(*) FROM SERVICO_ENQUAD "
                                        "WHERE ID_ENQUADRAMENTO = '023'"))
                  .toInt(),
              1);
    QStringList lista;
    for (const EnquadServico &e : enquadramentosDoServico(QStringLiteral("S1")))
        lista << e.codigo + QLatin1Char('=') + e.descricao;
    // The list shows padded codes with descriptions taken from the register, even where the
    // register keeps '5' unpadded.
    EXPECT_EQ(lista, QStringList({"005=CINCO", "023=VINTE E TRES"}));
    // Unlinking by the unpadded codes "23" and "5" removes both links, which are stored as '023'
    // and '005'.
    excluiEnquadramentoServico(QStringLiteral("S1"), QStringLiteral("23"));
    excluiEnquadramentoServico(QStringLiteral("S1"), QStringLiteral("5"));
    EXPECT_EQ(valorBanco(QStringLiteral("SELECT COUNT(*) FROM SERVICO_ENQUAD")).toInt(), 0);
}

struct CasoFlag
{
    const char *nome;
    QVariant valor;
    bool sim;
};

class Flag : public testing::TestWithParam<CasoFlag>
{
};

// `flagSim` is true only for integer -1. Zero, 1, -2, a null int and an invalid QVariant are all
// false.
TEST_P(Flag, simSoComMenosUm)
{
    EXPECT_EQ(flagSim(GetParam().valor), GetParam().sim);
}

INSTANTIATE_TEST_SUITE_P(Casos,
                         Flag,
                         testing::Values(CasoFlag{"menosUm", QVariant(-1), true},
                                         CasoFlag{"zero", QVariant(0), false},
                                         CasoFlag{"um", QVariant(1), false},
                                         CasoFlag{"menosDois", QVariant(-2), false},
                                         CasoFlag{
                                             "nulo", QVariant(QMetaType(QMetaType::Int)), false},
                                         CasoFlag{"invalido", QVariant(), false}),
                         [](const auto &i) { return i.param.nome; });

} // namespace
