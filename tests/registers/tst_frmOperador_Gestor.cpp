/*
 * Drives the operator/manager register form through the keyboard and mouse, then checks the
 * OPERADOR_GESTOR table, the LOG table, EXCLUSAO.LOG and the status messages against what the form
 * did. Each test opens a fresh form that deletes itself on close. The scripted answers in
 * roteiro.respostas are consumed by the form's questions, and roteiro.vistas records every message
 * shown. The parameterised suite saves each combination of the three role boxes, then reloads the
 * row to prove the boxes come back as stored.
 */
#include "registers/operadores/uOperador_Gestor.h"
#include "tests/registers/Apoio.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = Mensagens::Resposta;

class FormOperador : public CadastroTeste
{
protected:
    // Opens the form directly rather than through the menu; WA_DeleteOnClose means the test never
    // deletes it, and waiting for activation makes later focus checks meaningful.
    TfrmOperador_Gestor *abre()
    {
        auto *f = new TfrmOperador_Gestor;
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    // Returns the stored role flags of one name in the fixed order GESTOR, OPERADOR,
    // CLASSIFICADOR, so it compares directly with CasoPapeis::esperado; a missing row or a NULL
    // column reads as 0 through toInt.
    QList<int> papeis(const QString &nome)
    {
        QList<int> l;
        for (const char *c : {"GESTOR", "OPERADOR", "CLASSIFICADOR"})
            l << valorBanco(QStringLiteral("SELECT %1 FROM OPERADOR_GESTOR WHERE NOME = '%2'")
                                .arg(QLatin1String(c), nome))
                     .toInt();
        return l;
    }
};

struct CasoPapeis
{
    const char *nome;
    bool gestor, operador, classificador;
    // Stored values as the cases show them: -1 for a ticked box, 0 for an unticked one, so
    // "gestor" expects {-1, 0, 0}.
    QList<int> esperado; // GESTOR, OPERADOR, CLASSIFICADOR
};

class PapeisOperador : public FormOperador, public testing::WithParamInterface<CasoPapeis>
{
};

TEST_P(PapeisOperador, nomeEmMaiusculasEPapeisMarcados)
{
    const CasoPapeis &c = GetParam();
    TfrmOperador_Gestor *f = abre();
    // The operator form has no clear button, unlike the country register.
    EXPECT_FALSE(f->findChild<QPushButton *>(QStringLiteral("btnLimpar")));
    // One Sim answers the "not found, include?" question; a second question would find no scripted
    // answer.
    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    digitaEConfirma(f->dbeNome, QStringLiteral("maria silva"));
    EXPECT_EQ(f->dbeNome->text(), QStringLiteral("MARIA SILVA"));
    EXPECT_EQ(roteiro.vistas.first().texto,
              QStringLiteral("Operador / Gestor não encontrado!\rDeseja incluir?"));
    EXPECT_TRUE(f->cbGestor->hasFocus());
    f->cbGestor->setChecked(c.gestor);
    f->cbOperador->setChecked(c.operador);
    f->cbClassificador->setChecked(c.classificador);
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(papeis(QStringLiteral("MARIA SILVA")), c.esperado);
    EXPECT_EQ(status.last(), QStringLiteral("Operador / Gestor gravado com êxito!"));
    EXPECT_EQ(UltimaChaveGravada.toString(), QStringLiteral("MARIA SILVA"));

    // Looked up in capitals too, with the boxes of the stored row.
    QTest::mouseClick(f->btnIncluir, Qt::LeftButton);
    EXPECT_FALSE(f->cbGestor->isChecked() || f->cbOperador->isChecked() ||
                 f->cbClassificador->isChecked());
    digitaEConfirma(f->dbeNome, QStringLiteral("maria silva"));
    EXPECT_EQ(f->estado(), EstadoCadastro::Carregado);
    EXPECT_EQ(f->cbGestor->isChecked(), c.gestor);
    EXPECT_EQ(f->cbOperador->isChecked(), c.operador);
    EXPECT_EQ(f->cbClassificador->isChecked(), c.classificador);
    // Still only the inclusion question: finding the existing name asks nothing.
    EXPECT_EQ(roteiro.vistas.size(), 1);
}

// The last argument names each instance after CasoPapeis::nome, for example
// Casos/PapeisOperador.nomeEmMaiusculasEPapeisMarcados/gestor.
INSTANTIATE_TEST_SUITE_P(Casos,
                         PapeisOperador,
                         testing::Values(CasoPapeis{"nenhum", false, false, false, {0, 0, 0}},
                                         CasoPapeis{"gestor", true, false, false, {-1, 0, 0}},
                                         CasoPapeis{"operador", false, true, false, {0, -1, 0}},
                                         CasoPapeis{
                                             "classificador", false, false, true, {0, 0, -1}},
                                         CasoPapeis{"todos", true, true, true, {-1, -1, -1}}),
                         [](const auto &i) { return i.param.nome; });

TEST_F(FormOperador, alteraEExcluiComAsAcoesDoLog)
{
    // CLASSIFICADOR is NULL, and the LOG row makes this record's first save count as an alteration
    // rather than an inclusion.
    executa(QStringLiteral("INSERT INTO OPERADOR_GESTOR (NOME, OPERADOR, GESTOR, CLASSIFICADOR) "
                           "VALUES ('ANA', -1, 0, NULL)"));
    executa(QStringLiteral("INSERT INTO LOG (TIPO_PROC, ID_PROC, ACAO) "
                           "VALUES ('OPERADOR_GESTOR', 'ANA', 'Inclusão de Operador / Gestor')"));
    TfrmOperador_Gestor *f = abre();
    digitaEConfirma(f->dbeNome, QStringLiteral("ana"));
    EXPECT_TRUE(f->cbOperador->isChecked());
    EXPECT_FALSE(f->cbGestor->isChecked());
    EXPECT_FALSE(f->cbClassificador->isChecked());
    // Ticking Gestor on a loaded record must mark the controller as changed before Salvar is
    // pressed; without that flag the save would have nothing to write.
    f->cbGestor->click();
    EXPECT_TRUE(f->controle().alterado());
    QTest::mouseClick(f->btnSalvar, Qt::LeftButton);
    EXPECT_EQ(papeis(QStringLiteral("ANA")), QList<int>({-1, -1, 0}));

    roteiro.respostas = {QVariant::fromValue(R::Sim)};
    QTest::mouseClick(f->btnExcluir, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto,
              QStringLiteral("Excluir o Operador / Gestor ANA\rConfirma Exclusão?"));
    EXPECT_EQ(contaLinhas(QStringLiteral("OPERADOR_GESTOR")), 0);
    // The inclusion entry here is the one inserted above, followed by the alteration and the
    // exclusion written by the form.
    EXPECT_EQ(acoesLog(QStringLiteral("OPERADOR_GESTOR"), QStringLiteral("ANA")),
              QStringList({QStringLiteral("Inclusão de Operador / Gestor"),
                           QStringLiteral("Alteração de Operador / Gestor"),
                           QStringLiteral("Exclusão de Operador/Gestor")}));
    EXPECT_EQ(linhasLog(QStringLiteral("EXCLUSAO.LOG")),
              QStringList(QStringLiteral("Exclusão de Operador / Gestor: ANA")));
    EXPECT_EQ(status.last(), QStringLiteral("Operador / Gestor ANA excluído com êxito!"));
    EXPECT_FALSE(f->cbOperador->isChecked() || f->cbGestor->isChecked());
    EXPECT_TRUE(f->dbeNome->hasFocus());
}

// Answering Nao to the inclusion question returns the form to the empty state with the role boxes
// and Salvar disabled.
TEST_F(FormOperador, naoNaPerguntaDeixaVazioComFocoNoNome)
{
    TfrmOperador_Gestor *f = abre();
    roteiro.respostas = {QVariant::fromValue(R::Nao)};
    digitaEConfirma(f->dbeNome, QStringLiteral("ninguem"));
    EXPECT_EQ(f->estado(), EstadoCadastro::Vazio);
    EXPECT_TRUE(f->dbeNome->hasFocus());
    EXPECT_FALSE(f->cbGestor->isEnabled());
    EXPECT_FALSE(f->btnSalvar->isEnabled());
}

} // namespace
