#include "acquisition/listas/uRAS_Duplicar.h"
#include "acquisition/listas/uRAS_Excl.h"
#include "acquisition/listas/uRAS_Inativos.h"
#include "acquisition/listas/uRAS_RP_Excl.h"
#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/CaixaDataPeriodo.h"
#include "base/filtro/uFiltrarSelecao.h"
#include "db/dataset/DataSet.h"
#include "platform/Ambiente.h"
#include "sales/listas/uRVS_Duplicar.h"
#include "sales/listas/uRVS_Excl.h"
#include "sales/listas/uRVS_Inativos.h"
#include "sales/listas/uRVS_RF_Excl.h"
#include "tests/base/filtro/AtendeFiltro.h"
#include "tests/testsupport/DigitacaoData.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The forms of one side, made directly (as the launcher does) by the side's own classes.
struct FormsLado
{
    const char *nome;
    const LadoLote &(*lado)();
    std::function<FormListaMarcada *(const QList<int> &)> exclusao;
    std::function<FormListaMarcada *(const QList<int> &)> exclusaoPagamento;
    std::function<FormArquivo *(int, const QList<int> &)> arquivo;
    std::function<FormDuplicacao *()> duplicacao;
    QList<int> permissoesArquivar; // the menu item's id and those of the menus above it
    QList<int> permissoesRecuperar;
};
void PrintTo(const FormsLado &f, std::ostream *os)
{
    *os << f.nome;
}

const FormsLado kRAS{
    "RAS",
    &ladoRAS,
    [](const QList<int> &p) { return new TfrmRAS_Excl(p); },
    [](const QList<int> &p) { return new TfrmRAS_RP_Excl(p); },
    [](int modo, const QList<int> &p) { return new TfrmRAS_Inativos(modo, p); },
    [] { return new TfrmRAS_Duplicar; },
    {87, 85, 84, 9},
    {88, 85, 84, 9},
};
const FormsLado kRVS{
    "RVS",
    &ladoRVS,
    [](const QList<int> &p) { return new TfrmRVS_Excl(p); },
    [](const QList<int> &p) { return new TfrmRVS_RF_Excl(p); },
    [](int modo, const QList<int> &p) { return new TfrmRVS_Inativos(modo, p); },
    [] { return new TfrmRVS_Duplicar; },
    {89, 86, 84, 9},
    {90, 86, 84, 9},
};

class Listas : public TesteBanco, public testing::WithParamInterface<FormsLado>
{
protected:
    const LadoLote &lado() const { return GetParam().lado(); }
    void SetUp() override
    {
        TesteBanco::SetUp();
        sessao() = Sessao{};
        PeriodoFiltro::instancia().setInicial({});
        PeriodoFiltro::instancia().setFinal({});
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME) VALUES (1, 'ACME')");
        executa("INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$')");
        const LadoLote &l = lado();
        for (const char *r : {"R5", "R3", "R1", "R4", "R2"})
            executa(QStringLiteral("INSERT INTO %1 (%2, ID_ADQUIRENTE, ID_VENDEDOR, ID_MOEDA, "
                                   "VR_TOTAL) VALUES ('%3', 1, 1, '220', 10)")
                        .arg(l.registro, l.chave, QLatin1String(r)));
    }
    template<class F> static std::unique_ptr<F> cria(F *f) { return std::unique_ptr<F>(f); }
    // The list as the filter fills it when the form shows.
    static void enche(FormListaMarcada &f)
    {
        AtendeFiltro atende;
        f.recarrega();
        ASSERT_EQ(atende.vezes, 1);
    }
    static QString contador(FormListaMarcada &f)
    {
        return f.findChild<QLabel *>("lbNumSel")->text();
    }
    static void tecla(FormListaMarcada &f, Qt::Key k)
    {
        QTest::keyClick(f.findChild<QTableView *>(f.configuracao().nomeGrade), k);
    }
    static QStringList coluna(FormListaMarcada &f, const QString &campo)
    {
        QStringList r;
        const int c = f.lista().indiceCampo(campo);
        for (int i = 0; i < f.lista().recordCount(); ++i)
            r << f.lista().valorEm(i, c).toString();
        return r;
    }
    void sim() { roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Sim)}; }
};

// The counter always equals the ticked rows: clicks and keys on rows, Marcar and Desmarcar
// Todos, and a reload that starts again from nothing ticked.
TEST_P(Listas, contadorSegueAsMarcas)
{
    auto frm = cria(GetParam().exclusao({}));
    enche(*frm);
    EXPECT_EQ(coluna(*frm, lado().chave), QStringList({"R1", "R2", "R3", "R4", "R5"}));
    EXPECT_EQ(contador(*frm), "0");

    auto *grade = frm->findChild<QTableView *>("dbg" + lado().sigla);
    ASSERT_TRUE(grade);
    frm->show(); // already filled: a second show does not reload
    QTest::mouseClick(grade->viewport(),
                      Qt::LeftButton,
                      {},
                      grade->visualRect(grade->model()->index(1, 0)).center());
    EXPECT_EQ(contador(*frm), "1");
    tecla(*frm, Qt::Key_Space); // the same row again
    EXPECT_EQ(contador(*frm), "0");
    tecla(*frm, Qt::Key_Return);
    frm->alternaLinha(3);
    EXPECT_EQ(contador(*frm), "2");
    tecla(*frm, Qt::Key_Insert);
    tecla(*frm, Qt::Key_F2);
    EXPECT_EQ(contador(*frm), "2");
    EXPECT_EQ(frm->lista().recordCount(), 5);

    QTest::mouseClick(frm->findChild<QPushButton *>("btnMarcar"), Qt::LeftButton);
    EXPECT_EQ(contador(*frm), "5");
    frm->alternaLinha(0);
    EXPECT_EQ(contador(*frm), "4");
    QTest::mouseClick(frm->findChild<QPushButton *>("btnDesmarcar"), Qt::LeftButton);
    EXPECT_EQ(contador(*frm), "0");

    frm->alternaLinha(2);
    {
        AtendeFiltro atende;
        tecla(*frm, Qt::Key_F5);
        EXPECT_EQ(atende.vezes, 1);
    }
    EXPECT_EQ(contador(*frm), "0");
    EXPECT_EQ(frm->selecionados(), 0);
    EXPECT_EQ(frm->lista().recordCount(), 5);

    // F3 opens the selection filter over the list; selecting refills it and the counter starts
    // again from nothing ticked.
    frm->alternaLinha(1);
    EXPECT_EQ(contador(*frm), "1");
    tecla(*frm, Qt::Key_F3);
    TfrmFiltrarSelecao *filtro = frm->ultimoFiltro();
    ASSERT_TRUE(filtro);
    EXPECT_TRUE(filtro->isVisible());
    ASSERT_TRUE(filtro->btnSelecionarClick());
    EXPECT_EQ(frm->lista().recordCount(), 5);
    EXPECT_EQ(contador(*frm), "0");
    EXPECT_EQ(frm->selecionados(), 0);
    frm->close();
}

// Only the ticked records go, each with its audit row; one deleted elsewhere meanwhile gets
// none; the list is then rebuilt.
TEST_P(Listas, excluirApagaOsMarcados)
{
    const LadoLote &l = lado();
    auto frm = cria(GetParam().exclusao({}));
    EXPECT_EQ(frm->windowTitle(), " Exclusão em Massa - " + l.sigla);
    enche(*frm);
    for (int i : {0, 2, 4})
        frm->alternaLinha(i); // R1, R3, R5
    executa("DELETE FROM " + l.registro + " WHERE " + l.chave + " = 'R3'");
    sim();
    AtendeFiltro atende;
    QTest::mouseClick(frm->findChild<QPushButton *>("btnExcluir"), Qt::LeftButton);
    EXPECT_EQ(atende.vezes, 1) << roteiro.textos().join(" / ").toStdString();
    ASSERT_FALSE(roteiro.vistas.isEmpty());
    EXPECT_EQ(roteiro.vistas[0].texto,
              "ATENÇÃO!!!\rEste procedimento irá EXCLUIR TODOS OS " + l.sigla +
                  " SELECIONADOS!\rTem certeza que deseja prosseguir?");
    EXPECT_EQ(contaLinhas(l.registro), 2);
    EXPECT_EQ(contaLinhas("LOG", "ACAO = 'Exclusão de " + l.sigla + " em Massa'"), 2);
    EXPECT_EQ(contaLinhas("LOG", "ID_PROC = 'R3'"), 0);
    EXPECT_EQ(coluna(*frm, l.chave), QStringList({"R2", "R4"}));
    EXPECT_EQ(contador(*frm), "0");
}

// A ticked record that leaves a batch typed in processing: the batch follows the records it
// keeps, here one already numbered, so it is processed.
TEST_P(Listas, excluirFechaOLoteDeixado)
{
    const LadoLote &l = lado();
    const EstadoLinha &e = l.estadoRegistro;
    executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, PROTOCOLO, STATUS) VALUES (1, "
                           "'IP2026000050', 'EP')")
                .arg(l.lote));
    executa(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 IN ('R1', 'R2')")
                .arg(l.registro, e.loteRegistro.idLote, l.chave));
    executa(QStringLiteral("UPDATE %1 SET %2 = '2600000002', %3 = '2026-03-10' WHERE %4 = 'R2'")
                .arg(l.registro, e.numero, e.dataNumero, l.chave));
    auto frm = cria(GetParam().exclusao({}));
    enche(*frm);
    ASSERT_EQ(coluna(*frm, l.chave).value(0), "R1");
    frm->alternaLinha(0);
    sim();
    AtendeFiltro atende;
    QTest::mouseClick(frm->findChild<QPushButton *>("btnExcluir"), Qt::LeftButton);
    EXPECT_EQ(contaLinhas(l.registro, l.chave + " = 'R1'"), 0);
    EXPECT_EQ(contaLinhas(l.lote, "ID_LOTE = 1 AND STATUS = 'PS'"), 1);
}

// A double click on a row ticks it once, as a single click does.
TEST_P(Listas, duploCliqueMarcaUmaVez)
{
    auto frm = cria(GetParam().exclusao({}));
    enche(*frm);
    frm->show();
    auto *grade = frm->findChild<QTableView *>("dbg" + lado().sigla);
    const QPoint linha = grade->visualRect(grade->model()->index(2, 0)).center();
    // As the window system delivers it: a click, then a press that makes it a double click.
    const auto duploClique = [&] {
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, linha);
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, linha);
    };
    duploClique();
    EXPECT_EQ(contador(*frm), "1");
    EXPECT_EQ(frm->lista().valorEm(2, frm->lista().indiceCampo("EXCLUIR")).toBool(), true);
    duploClique();
    EXPECT_EQ(contador(*frm), "0");
    frm->close();
}

// "Excluir" with nothing ticked says so and asks nothing; the list stays as it is.
TEST_P(Listas, excluirSemMarcadosAvisa)
{
    for (bool pagamento : {false, true}) {
        auto frm = cria(pagamento ? GetParam().exclusaoPagamento({}) : GetParam().exclusao({}));
        executa("INSERT INTO " + lado().pagamento + " (" + lado().chave + ", " +
                lado().chavePagamento + ") VALUES ('R" + QString::number(int(pagamento) + 1) +
                "', 'P1')");
        enche(*frm);
        ASSERT_GT(frm->lista().recordCount(), 0);
        roteiro.vistas.clear();
        QTest::mouseClick(frm->findChild<QPushButton *>("btnExcluir"), Qt::LeftButton);
        const QString sigla = pagamento ? lado().siglaPagamento : lado().sigla;
        EXPECT_EQ(roteiro.textos(),
                  QStringList{"Selecione pelo menos um " + sigla + " para excluir!"});
        EXPECT_EQ(roteiro.vistas.value(0).tipo, "aviso");
        EXPECT_EQ(contaLinhas(lado().registro), 5);
        EXPECT_GT(frm->lista().recordCount(), 0);
    }
}

// "Não" deletes nothing; an empty list asks nothing.
TEST_P(Listas, naoOuListaVaziaNaoApagam)
{
    auto frm = cria(GetParam().exclusao({}));
    enche(*frm);
    frm->marcaTodos();
    roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Nao)};
    {
        AtendeFiltro atende;
        QTest::mouseClick(frm->findChild<QPushButton *>("btnExcluir"), Qt::LeftButton);
    }
    EXPECT_EQ(contaLinhas(lado().registro), 5);
    EXPECT_EQ(roteiro.vistas.size(), 1);

    frm->lista().criaDataSet();
    QTest::mouseClick(frm->findChild<QPushButton *>("btnExcluir"), Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.size(), 1);
}

// The right is asked again of the profile when a run starts (mass deletion of records and of
// payments, archive, recovery): taken away after login, the run does not start.
TEST_P(Listas, permissaoConferidaAoRodar)
{
    const LadoLote &l = lado();
    executa("INSERT INTO PERFIL (ID_PERFIL, DESCRICAO, PERMISSOES) VALUES (7, 'OPER', '77;')");
    executa("INSERT INTO USUARIO (ID_USUARIO, NOME, ID_PERFIL) VALUES (7, 'JOAO', 7)");
    sessao().sUsuario = "JOAO";
    sessao().sPermissoes = "77;78;"; // as it was at login
    executa("INSERT INTO " + l.pagamento + " (" + l.chave + ", " + l.chavePagamento +
            ") VALUES ('R1', 'P1')");
    const QList<int> ids{78, 77};
    std::vector<std::pair<std::unique_ptr<FormListaMarcada>, const char *>> forms;
    forms.emplace_back(GetParam().exclusao(ids), "btnExcluir");
    forms.emplace_back(GetParam().exclusaoPagamento(ids), "btnExcluir");
    forms.emplace_back(GetParam().arquivo(1, ids), "btnArquivar");
    for (auto &[frm, botao] : forms) {
        enche(*frm);
        frm->marcaTodos();
        const qsizetype vistas = roteiro.vistas.size();
        QTest::mouseClick(frm->findChild<QPushButton *>(botao), Qt::LeftButton);
        ASSERT_EQ(roteiro.vistas.size(), vistas + 1) << frm->windowTitle().toStdString();
        EXPECT_EQ(roteiro.vistas.last().tipo, "aviso");
    }
    EXPECT_EQ(contaLinhas(l.registro), 5);
    EXPECT_EQ(contaLinhas(l.pagamento), 1);
    EXPECT_EQ(contaLinhas(l.registroInativo), 0);

    executa("UPDATE PERFIL SET PERMISSOES = '77;78;'");
    for (auto &[frm, botao] : forms) {
        roteiro.respostas = {QVariant::fromValue(Mensagens::Resposta::Nao)};
        AtendeFiltro atende;
        QTest::mouseClick(frm->findChild<QPushButton *>(botao), Qt::LeftButton);
        EXPECT_EQ(roteiro.vistas.last().tipo, "pergunta");
    }
}

// The payment (invoicing) form deletes by (record, payment) and leaves the paid (invoiced)
// value of the record right.
TEST_P(Listas, exclusaoDePagamentoAcertaOValorPago)
{
    const LadoLote &l = lado();
    executa("UPDATE " + l.registro + " SET " + l.valorPagamentos + " = 30 WHERE " + l.chave +
            " = 'R1'");
    for (const char *p : {"P1", "P2"})
        executa("INSERT INTO " + l.pagamento + " (" + l.chave + ", " + l.chavePagamento +
                ") VALUES ('R1', '" + p + "')");
    const QString linha = "INSERT INTO " + l.dadosPagamento + " (" + l.chave + ", " +
                          l.chavePagamento + ", ID_OPERACAO, " + l.chaveLinhaPagamento + ", " +
                          l.valorLinhaPagamento + ") VALUES ";
    executa(linha + "('R1', 'P1', 1, 1, 10)");
    executa(linha + "('R1', 'P2', 1, 1, 20)");
    auto frm = cria(GetParam().exclusaoPagamento({}));
    EXPECT_EQ(frm->windowTitle(), " Exclusão em Massa - " + l.siglaPagamento);
    enche(*frm);
    ASSERT_EQ(coluna(*frm, l.chavePagamento), QStringList({"P1", "P2"}));
    frm->alternaLinha(1);
    sim();
    AtendeFiltro atende;
    QTest::mouseClick(frm->findChild<QPushButton *>("btnExcluir"), Qt::LeftButton);
    EXPECT_EQ(contaLinhas(l.pagamento, l.chavePagamento + " = 'P1'"), 1);
    EXPECT_EQ(contaLinhas(l.pagamento, l.chavePagamento + " = 'P2'"), 0);
    EXPECT_EQ(contaLinhas(l.registro, l.chave + " = 'R1' AND " + l.valorPagamentos + " = 10"), 1);
    EXPECT_EQ(contaLinhas("LOG", "TIPO_PROC = '" + l.siglaPagamento + "' AND ID_PROC = 'R1 - P2'"),
              1);
}

// A run with a conflict moves the others and names the one left where it was.
TEST_P(Listas, arquivoNomeiaOsNaoMovidos)
{
    const LadoLote &l = lado();
    executa("INSERT INTO " + l.registroInativo + " (" + l.chave + ") VALUES ('R2')");
    auto frm = cria(GetParam().arquivo(1, {}));
    EXPECT_EQ(frm->findChild<QPushButton *>("btnArquivar")->text(), "&Arquivar");
    EXPECT_EQ(frm->windowTitle(), " Processos Inativos - " + l.sigla);
    enche(*frm);
    for (int i : {0, 1, 2})
        frm->alternaLinha(i);
    sim();
    {
        AtendeFiltro atende;
        QTest::mouseClick(frm->findChild<QPushButton *>("btnArquivar"), Qt::LeftButton);
        EXPECT_EQ(atende.vezes, 1);
    }
    EXPECT_EQ(contaLinhas(l.registroInativo), 3);
    EXPECT_EQ(contaLinhas(l.registro, l.chave + " IN ('R1', 'R3')"), 0);
    EXPECT_EQ(contaLinhas(l.registro, l.chave + " = 'R2'"), 1);
    EXPECT_EQ(contaLinhas("LOG"), 2);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas[1].texto,
              "Processos selecionados arquivados com êxito!\rNão arquivados, já existentes na "
              "base de processos inativos: R2");

    // Recovery lists the archive.
    auto rec = cria(GetParam().arquivo(0, {}));
    EXPECT_EQ(rec->findChild<QPushButton *>("btnArquivar")->text(), "&Recuperar");
    enche(*rec);
    EXPECT_EQ(coluna(*rec, l.chave), QStringList({"R1", "R2", "R3"}));
    rec->alternaLinha(0);
    sim();
    AtendeFiltro atende;
    QTest::mouseClick(rec->findChild<QPushButton *>("btnArquivar"), Qt::LeftButton);
    EXPECT_EQ(contaLinhas(l.registro, l.chave + " = 'R1'"), 1);
    EXPECT_EQ(roteiro.vistas.last().texto, "Processos selecionados recuperados com êxito!");
}

// Several rows a bulk run leaves where they were (deleted elsewhere since the list was built,
// already in the other base) end in ONE window that says how many and lists each with its
// reason, never a box each: the mass deletions of records and of payments, and the archive.
TEST_P(Listas, naoProcessadosNumaSoJanela)
{
    const LadoLote &l = lado();
    const QString &s = l.sigla;
    const QString &p = l.siglaPagamento;
    struct Caso
    {
        const char *nome;
        std::function<FormListaMarcada *()> cria;
        const char *botao;
        QList<int> marcar;
        QStringList antes; // what happens elsewhere after the list was built
        QString cabecalho;
        QStringList linhas;
        QStringList tipos; // of the boxes after the question
    };
    // In this order: each case works on what the one before left (R1's payments go with it).
    const Caso casos[] = {
        {"payments deleted",
         [&] { return GetParam().exclusaoPagamento({}); },
         "btnExcluir",
         {0, 1, 2},
         {"DELETE FROM " + l.pagamento + " WHERE " + l.chavePagamento + " <> 'P2'"},
         "Os 2 " + p + "s abaixo não foram excluídos:",
         {p + " R1 - P1 não encontrado!", p + " R1 - P3 não encontrado!"},
         {"recusas"}},
        {"archive",
         [&] { return GetParam().arquivo(1, {}); },
         "btnArquivar",
         {0, 1, 3, 4},
         {"INSERT INTO " + l.registroInativo + " (" + l.chave + ") VALUES ('R2')",
          "INSERT INTO " + l.registroInativo + " (" + l.chave + ") VALUES ('R4')",
          "DELETE FROM " + l.registro + " WHERE " + l.chave + " = 'R5'"},
         "Os 3 processos abaixo não foram arquivados:",
         {"Arquivar: " + s + " R2 já existe na base de processos inativos",
          "Arquivar: " + s + " R4 já existe na base de processos inativos",
          s + " R5 não encontrado!"},
         {"recusas", "informacao"}},
        {"records deleted",
         [&] { return GetParam().exclusao({}); },
         "btnExcluir",
         {0, 1, 2},
         {"DELETE FROM " + l.registro + " WHERE " + l.chave + " IN ('R2', 'R4')"},
         "Os 2 " + s + " abaixo não foram excluídos:",
         {s + " R2 não encontrado!", s + " R4 não encontrado!"},
         {"recusas"}},
    };
    for (const char *pg : {"P1", "P2", "P3"})
        executa("INSERT INTO " + l.pagamento + " (" + l.chave + ", " + l.chavePagamento +
                ") VALUES ('R1', '" + pg + "')");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<FormListaMarcada> frm(c.cria());
        enche(*frm);
        for (int i : c.marcar)
            frm->alternaLinha(i);
        for (const QString &sql : c.antes)
            executa(sql);
        roteiro.vistas.clear();
        sim();
        AtendeFiltro atende;
        QTest::mouseClick(frm->findChild<QPushButton *>(c.botao), Qt::LeftButton);
        QStringList tipos;
        for (const auto &v : std::as_const(roteiro.vistas))
            tipos << v.tipo;
        EXPECT_EQ(tipos, QStringList{"pergunta"} + c.tipos);
        ASSERT_GE(roteiro.vistas.size(), 2);
        const auto &janela = roteiro.vistas[1];
        EXPECT_EQ(janela.titulo, "Praventum");
        EXPECT_EQ(janela.texto, c.cabecalho);
        EXPECT_EQ(janela.linhas, c.linhas);
        if (c.tipos.size() > 1) {
            EXPECT_EQ(roteiro.vistas.last().texto, "Processos selecionados arquivados com êxito!");
        }
    }
}

TEST_P(Listas, duplicarConfereODestinoECopia)
{
    const LadoLote &l = lado();
    const QString &s = l.sigla;
    auto frm = cria(GetParam().duplicacao());
    EXPECT_EQ(frm->windowTitle(), " Duplicação de " + s);
    auto *fonte = frm->findChild<QLineEdit *>("edID_" + s + "_Fonte");
    auto *destino = frm->findChild<QLineEdit *>("edID_" + s + "_Destino");
    auto *duplicar = frm->findChild<QPushButton *>("btnDuplicar");
    auto *pagamentos = frm->findChild<QCheckBox *>("cb" + l.siglaPagamento);
    ASSERT_TRUE(fonte && destino && duplicar && pagamentos);
    EXPECT_EQ(pagamentos->text(), " Duplicar " + l.siglaPagamento + "'s");
    EXPECT_FALSE(destino->isEnabled());

    fonte->setText("NADA");
    frm->carregaFonte();
    EXPECT_EQ(roteiro.vistas.last().texto, s + " NADA não encontrado!");
    EXPECT_FALSE(destino->isEnabled());

    executa("UPDATE " + l.registro + " SET ID_VENDEDOR = NULL WHERE " + l.chave + " = 'R1'");
    fonte->setText("R1");
    frm->carregaFonte();
    EXPECT_EQ(frm->findChild<QLineEdit *>("edAdquirente")->text(), "1 - ACME");
    EXPECT_EQ(frm->findChild<QLineEdit *>("edVendedor")->text(), "");
    EXPECT_EQ(frm->findChild<QLineEdit *>("edMoeda")->text(), "220 - DOLAR");
    EXPECT_EQ(frm->findChild<QLabel *>("lbVr_Total")->text(), "Valor Total: US$");
    EXPECT_EQ(frm->findChild<QLabel *>(l.venda ? "lbVR_Fatura" : "lbVR_Pago")->text(),
              (l.venda ? "Valor Faturado: " : "Valor Pago: ") + QString("US$"));
    destino->setText("R2");
    frm->confereDestino();
    EXPECT_EQ(roteiro.vistas.last().texto, s + " R2 já cadastrado!");
    EXPECT_TRUE(destino->text().isEmpty());
    EXPECT_FALSE(duplicar->isEnabled());

    destino->setText("R9");
    frm->confereDestino();
    ASSERT_TRUE(duplicar->isEnabled());
    QTest::mouseClick(duplicar, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto, s + " duplicado com êxito!\rRef. Novo " + s + ": R9");
    EXPECT_EQ(contaLinhas(l.registro, l.chave + " = 'R9' AND VR_TOTAL = 10"), 1);
    QTest::mouseClick(duplicar, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto, s + " Destino já existente!");
    EXPECT_EQ(andamento.resumo("inicia").size(), 2);

    // The source deleted since it was shown: refused, nothing written.
    executa("DELETE FROM " + l.registro + " WHERE " + l.chave + " = 'R1'");
    destino->setText("R8");
    frm->confereDestino();
    QTest::mouseClick(duplicar, Qt::LeftButton);
    EXPECT_EQ(roteiro.vistas.last().texto, s + " R1 não encontrado!");
    EXPECT_EQ(contaLinhas(l.registro, l.chave + " = 'R8'"), 0);
}

INSTANTIATE_TEST_SUITE_P(Lados, Listas, testing::Values(kRAS, kRVS), [](const auto &i) {
    return std::string(i.param.nome);
});

class MenuListas : public Listas
{
protected:
    void SetUp() override
    {
        Listas::SetUp();
        registraFormsAquisicao();
        registraFormsVendas();
    }
    void TearDown() override
    {
        // A form closed by the case is deleted now: the launcher would show it again to the
        // next case in place of a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString &f : nomes())
            removeForm(f);
        removeForm("TfrmRAS_Dados");
        Listas::TearDown();
    }
    QStringList nomes() const
    {
        const QString t = "Tfrm" + lado().sigla + '_';
        return {t + "Excl", t + lado().siglaPagamento + "_Excl", t + "Inativos", t + "Duplicar"};
    }
};

// Each item opens its form once; the archive items open one window per mode.
TEST_P(MenuListas, itensAbremOsForms)
{
    const LadoLote &l = lado();
    const QStringList n = nomes();
    AtendeFiltro atende(false);
    ModoForm arquivar, recuperar;
    arquivar.modoArquivamento = 1;
    recuperar.modoArquivamento = 0;
    QWidget *excl = lancaForm(n[0]);
    QWidget *pag = lancaForm(n[1]);
    auto *arq = qobject_cast<FormArquivo *>(lancaForm(n[2], arquivar));
    auto *rec = qobject_cast<FormArquivo *>(lancaForm(n[2], recuperar));
    QWidget *dup = lancaForm(n[3]);
    ASSERT_TRUE(excl && pag && arq && rec && dup);
    const QList<QWidget *> abertos{excl, pag, arq, dup};
    for (int i = 0; i < n.size(); ++i)
        EXPECT_EQ(QString(abertos[i]->metaObject()->className()), n[i]);
    EXPECT_EQ(atende.vezes, 4); // each list form asked for its selection when it showed
    EXPECT_EQ(lancaForm(n[0]), excl);
    EXPECT_EQ(lancaForm(n[2], arquivar), arq);
    EXPECT_EQ(atende.vezes, 4);
    EXPECT_NE(arq, rec);
    EXPECT_TRUE(arq->modoArquivamento());
    EXPECT_FALSE(rec->modoArquivamento());
    EXPECT_EQ(excl->windowTitle(), " Exclusão em Massa - " + l.sigla);
    EXPECT_EQ(pag->windowTitle(), " Exclusão em Massa - " + l.siglaPagamento);
    EXPECT_EQ(arq->windowTitle(), " Processos Inativos - " + l.sigla);
    EXPECT_EQ(dup->windowTitle(), " Duplicação de " + l.sigla);
    EXPECT_EQ(arq->configuracao().permissoes, GetParam().permissoesArquivar);
    EXPECT_EQ(rec->configuracao().permissoes, GetParam().permissoesRecuperar);
    for (QWidget *w : {excl, pag, static_cast<QWidget *>(arq), static_cast<QWidget *>(rec), dup})
        w->close();
}

// The period typed into the selection filter that the exclusion form opens through the launcher,
// as a user types it: both boxes entered by Tab or by a click anywhere (also on a box that has
// the focus), the date offered typed again or another one, one key at a time or in a burst, over
// blank boxes or over dates they hold, left by Tab, Enter or the click on "S&elecionar". The
// list holds the records included in the period the boxes show: a whole date typed wherever the
// click put the cursor, the month or the year alone after a click on it, no period where a box
// was emptied by Ctrl+A and BackSpace or Delete or its date offered rubbed out. No warning from
// the boxes on the way.
TEST_P(MenuListas, periodoDigitadoNoFiltro)
{
    struct Caso
    {
        const char *nome;
        EntradaData entrada;
        bool rajada;
        QString inicial, final;
        SaidaData saida;
        QStringList chaves;
        QDate antesInicial = {}, antesFinal = {}; // what the boxes hold before; invalid: blank
        // What each box holds after ("dd/MM/yyyy", "" blank); null: the date the digits name.
        const char *ficaInicial = nullptr, *ficaFinal = nullptr;
    };
    const QStringList todas{"R1", "R2", "R3", "R4", "R5"};
    const Caso casos[] = {
        {"tabADataOferecida",
         EntradaData::Tab,
         false,
         "15122026",
         "15122026",
         SaidaData::Botao,
         {"R2"}},
        {"cliqueNoAnoOutraData",
         EntradaData::CliqueNoAno,
         false,
         "01122026",
         "15122026",
         SaidaData::Enter,
         {"R1", "R2"}},
        {"cliqueNoMeioDataOferecida",
         EntradaData::CliqueNoMeio,
         false,
         "15122026",
         "31122026",
         SaidaData::Tab,
         {"R2", "R3"}},
        {"cliqueAposOTextoEmRajada",
         EntradaData::CliqueAposTexto,
         true,
         "10112026",
         "15122026",
         SaidaData::Botao,
         {"R1", "R2", "R4"}},
        {"tabEHomeEmRajada",
         EntradaData::TabEHome,
         true,
         "15122026",
         "01012027",
         SaidaData::Enter,
         {"R2", "R3", "R5"}},
        // Data Final offers 15/12/2026 with its day selected; the click puts the cursor in the
        // year of the box that has the focus.
        {"tabECliqueNoAnoDaDataOferecida",
         EntradaData::TabECliqueNoAno,
         false,
         "01122026",
         "10122026",
         SaidaData::Botao,
         {"R1"}},
        {"cliqueNoMesDeDatasGuardadas",
         EntradaData::CliqueNoMes,
         false,
         "11",
         "10122026",
         SaidaData::Enter,
         {"R1", "R4"},
         QDate(2026, 1, 1),
         QDate(2026, 12, 15),
         "01/11/2026"},
        {"cliqueNoAnoDeDatasGuardadasEmRajada",
         EntradaData::CliqueNoAno,
         true,
         "2026",
         "2026",
         SaidaData::Tab,
         {"R2", "R3"},
         QDate(2025, 12, 15),
         QDate(2027, 12, 31),
         "15/12/2026",
         "31/12/2026"},
        {"ctrlAEApagarOuSuprimir",
         EntradaData::CliqueNoMeio,
         false,
         SelecionaTudo + Apaga,
         SelecionaTudo + Suprime,
         SaidaData::Botao,
         todas,
         QDate(2026, 12, 1),
         QDate(2026, 12, 15),
         "",
         ""},
        {"dataOferecidaApagada",
         EntradaData::Tab,
         false,
         "01122026",
         Apaga,
         SaidaData::Enter,
         todas,
         {},
         {},
         nullptr,
         ""},
    };
    const LadoLote &l = lado();
    for (const auto &[chave, data] : {std::pair{"R1", "2026-12-01"},
                                      std::pair{"R2", "2026-12-15"},
                                      std::pair{"R3", "2026-12-31"},
                                      std::pair{"R4", "2026-11-10"},
                                      std::pair{"R5", "2027-01-01"}})
        // The sale side's filter opens on "Vendedor", whose period is the registration date.
        executa(QStringLiteral("UPDATE %1 SET INCLUSAO = '%2', %3 = '%2' WHERE %4 = '%5'")
                    .arg(l.registro,
                         QLatin1String(data),
                         l.dataRegistro,
                         l.chave,
                         QLatin1String(chave)));
    ambiente().relogio = relogioDaDigitacao;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        PeriodoFiltro::instancia().setInicial(c.antesInicial);
        PeriodoFiltro::instancia().setFinal(c.antesFinal);
        const QDate dataInicial = dataQueFica(c.ficaInicial, c.inicial),
                    dataFinal = dataQueFica(c.ficaFinal, c.final);
        const AvisosDasCaixas avisos;
        // The filter opens modally while the form shows: the keys go to it from inside.
        bool digitado = false;
        QTimer passos;
        passos.setInterval(0);
        QObject::connect(&passos, &QTimer::timeout, [&] {
            auto *d = qobject_cast<TfrmFiltrarSelecao *>(QApplication::activeModalWidget());
            if (!d)
                return;
            passos.stop();
            auto *selecionar = d->findChild<QPushButton *>("btnSelecionar");
            auto *inicial = d->findChild<QDateEdit *>("dtDataInicial");
            auto *final = d->findChild<QDateEdit *>("dtDataFinal");
            [&] {
                ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                entraNaCaixa(inicial, d->findChild<QLineEdit *>("edID_Adq_Vend"), c.entrada);
                digitaNaCaixa(c.inicial, c.rajada);
                entraNaCaixa(final, inicial, c.entrada);
                digitaNaCaixa(c.final, c.rajada);
                EXPECT_EQ(dataDaCaixa(inicial), dataInicial);
                saiDaCaixa(c.saida, selecionar);
                for (const auto &[caixa, data] :
                     {std::pair{inicial, dataInicial}, std::pair{final, dataFinal}})
                    EXPECT_EQ(textoDaCaixa(caixa), data.toString(QStringLiteral("dd/MM/yyyy")));
                digitado = true;
            }();
            if (d->isVisible())
                d->reject();
        });
        passos.start();
        auto *frm = qobject_cast<FormListaMarcada *>(lancaForm(nomes()[0]));
        passos.stop();
        ASSERT_NE(frm, nullptr);
        EXPECT_TRUE(digitado);
        EXPECT_EQ(coluna(*frm, l.chave), c.chaves);
        EXPECT_EQ(PeriodoFiltro::instancia().inicial(), dataInicial);
        EXPECT_EQ(PeriodoFiltro::instancia().final(), dataFinal);
        EXPECT_EQ(avisos.avisos(), QStringList());
        frm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANTIATE_TEST_SUITE_P(Lados, MenuListas, testing::Values(kRAS, kRVS), [](const auto &i) {
    return std::string(i.param.nome);
});

} // namespace

namespace {

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// exclusion window saved as a PNG.
TEST_P(Listas, DISABLED_captura)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    auto frm = cria(GetParam().exclusao({}));
    frm->setAttribute(Qt::WA_DeleteOnClose, false);
    {
        AtendeFiltro atende;
        frm->show();
    }
    frm->alternaLinha(1);
    QTest::qWait(200);
    EXPECT_TRUE(frm->grab().save(destino + GetParam().nome + ".png"));
    frm->close();
}

} // namespace
