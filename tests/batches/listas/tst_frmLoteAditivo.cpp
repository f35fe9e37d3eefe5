// The amendment batch forms of both sides as the user works them, offscreen: opened through the
// launcher, one row per amendment operation filled by the selection filter, the runs they
// refuse and the run they hand to the amendment generator, the operations handed to the portal,
// and the manual amendment-rectification mark. The side's names are written with {reg},
// {chave}, {parte}, {contra}, {op}, {nr} and {S}.
#include "batches/listas/uRAS_Aditivo_XML10.h"
#include "batches/listas/uRVS_Aditivo_XML10.h"
#include "batches/nucleo/ListaAditivo.h"
#include "batches/nucleo/NomesLote.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "base/filtro/uFiltrarSelecao.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "tests/base/filtro/AtendeFiltro.h"
#include "tests/batches/apoio/ValidadorLote.h"
#include "tests/batches/listas/ApoioFormLote.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct LadoAditivo
{
    const char *nome;
    const LadoLote &(*lado)();
    std::function<FormLoteAditivo *()> cria;
    const char *chaveForm;
    std::vector<const char *> itensMenu;
    int permissao;
    int tipoRegistro;    // "&Registrar" of an amendment
    int tipoRetificacao; // and of an amendment rectification
};
void PrintTo(const LadoAditivo &l, std::ostream *os)
{
    *os << l.nome;
}

const LadoAditivo kRAS{"RAS",
                       &ladoRAS,
                       [] { return new TfrmRAS_Aditivo_XML10; },
                       "TfrmRAS_Aditivo_XML10",
                       {"RASAditivoGerarArquivoXML1", "LoteAditivoRAS1"},
                       21,
                       16,
                       18};
const LadoAditivo kRVS{"RVS",
                       &ladoRVS,
                       [] { return new TfrmRVS_Aditivo_XML10; },
                       "TfrmRVS_Aditivo_XML10",
                       {"RVSGerarLoteAditivo1", "LoteAditivoRVS1"},
                       42,
                       17,
                       19};

class FormLoteAditivoTeste : public TesteFormLote, public testing::WithParamInterface<LadoAditivo>
{
protected:
    const LadoLote &lado() const override { return GetParam().lado(); }
    QString chaveForm() const override { return QLatin1String(GetParam().chaveForm); }

    void SetUp() override
    {
        TesteFormLote::SetUp();
        executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES "
                               "(3, 1, '98765432000155', 'BETA BR')"));
        // R1 (CLIENTE BR): operations 2 and 3 amendments to register, 4 an amendment
        // rectification, 1 registered long ago (not listed). B1 (BETA BR): operation 2 an
        // amendment. N1 has no registry number: its amendment is not listed.
        registro("R1", 1, "'2612345678'");
        registro("B1", 3, "'2600000001'");
        registro("N1", 1, "NULL");
        operacao("R1", 1, "0", "NULL", 100);
        operacao("R1", 2, "-1", "NULL", 1234.5);
        operacao("R1", 3, "-1", "NULL", 20);
        operacao("R1", 4, "0", "-1", 30);
        operacao("B1", 2, "-1", "NULL", 40);
        operacao("N1", 2, "-1", "NULL", 50);
    }
    void registro(const char *id, int parte, const char *nr)
    {
        executaNoLado(QStringLiteral("INSERT INTO {reg} ({chave}, REFERENCIA, ENV_REFCLI, {parte}, "
                                     "{contra}, ID_MOEDA, VR_TOTAL, {nr}) VALUES "
                                     "('%1', 'REF-%1', 0, %2, 2, '220', 100, %3)")
                          .arg(QLatin1String(id))
                          .arg(parte)
                          .arg(QLatin1String(nr)));
    }
    void operacao(const char *id, int op, const char *aditivo, const char *retif, double valor)
    {
        executaNoLado(
            QStringLiteral("INSERT INTO {op} ({chave}, ID_OPERACAO, ID_NBS, ID_PAIS, "
                           "MODO_PRESTACAO, DATA_INICIO, DATA_CONCLUSAO, VALOR, ADITIVO, "
                           "NR_ADITIVO, RETIF_ADITIVO) VALUES ('%1', %2, '111111111', '249', 1, "
                           "'2026-01-05', '2026-02-05', %3, %4, %5, %6)")
                .arg(QLatin1String(id))
                .arg(op)
                .arg(valor)
                .arg(QLatin1String(aditivo),
                     QLatin1String(QByteArray(retif) == "-1" ? "'001'" : "NULL"),
                     QLatin1String(retif)));
    }

    // The form made as the launcher makes it, shown, its list filled by the filter.
    std::unique_ptr<FormLoteAditivo> abre() { return abreForm(GetParam().cria()); }

    // The rows as "ID_RAS/ID_OPERACAO", in list order.
    QStringList linhas(FormListaMarcada &f, bool soMarcadas = false) const
    {
        return linhasDaLista(f, QStringLiteral("ID_OPERACAO"), soMarcadas);
    }
    int linhaDe(FormListaMarcada &f, const QString &chave) const
    {
        return linhas(f).indexOf(chave);
    }
    void marca(FormListaMarcada &f, const QStringList &chaves) const
    {
        for (const QString &c : chaves)
            f.alternaLinha(linhaDe(f, c));
    }
};

// One row per listed operation: amendments first, then the waiting amendment rectification,
// each by client company's name, record and operation; the titles, the NBS and number masks
// and the colours of the rows.
TEST_P(FormLoteAditivoTeste, listaOrdemTitulosEMascaras)
{
    auto f = abre();
    EXPECT_EQ(linhas(*f), QStringList({"B1/2", "R1/2", "R1/3", "R1/4"}));
    const ModeloListaMarcada &m = f->modelo();
    QStringList titulos;
    QTableView *g = grade(*f);
    for (int v = 0; v < m.columnCount(); ++v) {
        const int c = g->horizontalHeader()->logicalIndex(v);
        if (!g->isColumnHidden(c))
            titulos << m.headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titulos,
              QStringList({"Referência do " + lado().sigla,
                           "Referência Cliente",
                           "Número do " + lado().sigla,
                           lado().parte.titulo,
                           "Operação",
                           "Código NBS",
                           "País",
                           "Valor Operação",
                           "Incluir?"}));
    const int r12 = linhaDe(*f, "R1/2");
    const auto texto = [&](int linha, const char *coluna) {
        return m.index(linha, f->lista().indiceCampo(coluna)).data().toString();
    };
    EXPECT_EQ(texto(r12, "ID_NBS"), "1.1111.11.11");
    EXPECT_EQ(texto(r12, lado().numero.toLatin1()), "26/12345678");
    EXPECT_EQ(texto(r12, "VALOR"), "1.234,50");
    const int id = f->lista().indiceCampo(lado().chave);
    EXPECT_EQ(m.index(linhaDe(*f, "R1/4"), id).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::red));
    EXPECT_EQ(m.index(r12, id).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));

    // The legends tick their kind only; F2 and Insert do nothing.
    QTest::mouseDClick(f->findChild<QLabel *>("lbRegistrar"), Qt::LeftButton);
    EXPECT_EQ(linhas(*f, true), QStringList({"B1/2", "R1/2", "R1/3"}));
    QTest::mouseDClick(f->findChild<QLabel *>("lbRetificar"), Qt::LeftButton);
    EXPECT_EQ(linhas(*f, true), QStringList({"R1/4"}));
    QTest::keyClick(grade(*f), Qt::Key_F2);
    QTest::keyClick(grade(*f), Qt::Key_Insert);
    EXPECT_EQ(linhas(*f, true), QStringList({"R1/4"}));
    EXPECT_EQ(linhas(*f).size(), 4);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_EQ(contador(*f), "1");
}

// "&Gerar Lote": amendments and rectifications together are refused with the ticks kept;
// nothing ticked writes nothing and says nothing; amendments alone (rectifications alone) go
// to the amendment (amendment-rectification) generator with every row, keyed by record and
// operation, and the list is selected again without the dialog.
TEST_P(FormLoteAditivoTeste, gerarLote)
{
    auto f = abre();
    QList<Movimento> movimentos;
    QList<QVariantList> gerados;
    f->defineGerador([&](const LadoLote &l, Movimento m) -> GeradorRegistro {
        EXPECT_EQ(&l, &lado());
        movimentos << m;
        return [&](QSqlDatabase, const LinhaExecucao &linha) {
            gerados << linha.chave;
            return ResultadoRegistro{};
        };
    });

    AtendeFiltro atende;
    f->btnGerarXMLClick();
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_TRUE(gerados.isEmpty());
    EXPECT_EQ(contaLinhas(lado().lote), 0);

    marca(*f, {"R1/2", "R1/4"});
    f->btnGerarXMLClick();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto,
              "Por favor selecione Aditivos para Registro e \rRetificação em Lotes diferentes!");
    EXPECT_EQ(roteiro.vistas[0].tipo, "erro");
    EXPECT_EQ(linhas(*f, true), QStringList({"R1/2", "R1/4"}));
    EXPECT_EQ(contador(*f), "2");
    EXPECT_TRUE(gerados.isEmpty());
    EXPECT_EQ(contaLinhas(lado().lote), 0);

    f->alternaLinha(linhaDe(*f, "R1/4"));
    f->alternaLinha(linhaDe(*f, "B1/2"));
    f->btnGerarXMLClick();
    EXPECT_EQ(movimentos, QList<Movimento>({Movimento::Registro}));
    EXPECT_EQ(gerados, QList<QVariantList>({{"B1", 2}, {"R1", 2}}));

    f->alternaLinha(linhaDe(*f, "R1/4"));
    f->btnGerarXMLClick();
    EXPECT_EQ(movimentos, QList<Movimento>({Movimento::Registro, Movimento::Retificacao}));
    EXPECT_EQ(gerados.last(), QVariantList({"R1", 4}));
    EXPECT_EQ(atende.vezes, 0);
    EXPECT_EQ(roteiro.vistas.size(), 1);
    EXPECT_TRUE(linhas(*f, true).isEmpty());
}

// The form's own amendment run over three ticked operations, two of one record: one batch per
// client company, each accepted by the registry's layout, every operation in a file of its own
// and stamped with that file's name; the end box is shown once.
TEST_P(FormLoteAditivoTeste, gerarLoteGravaUmArquivoPorOperacao)
{
    auto f = abre();
    marca(*f, {"B1/2", "R1/2", "R1/3"});
    roteiro.respostas << 0; // "&OK"
    AtendeFiltro atende;
    f->btnGerarXMLClick();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_TRUE(roteiro.vistas[0].texto.startsWith("Arquivo(s) de Lote "));
    EXPECT_EQ(contaLinhas(lado().lote), 2);
    const QDir pasta(pastaArquivosLote(lado().venda));
    const QStringList zips = pasta.entryList({"*.zip"}, QDir::Files);
    ASSERT_EQ(zips.size(), 2);
    for (const QString &z : zips) {
        SCOPED_TRACE(z.toStdString());
        EXPECT_TRUE(zipLoteAceito(pasta.filePath(z), {}));
    }
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT ARQ_XML_ADITIVO) FROM {op} WHERE ID_LOTE_ADITIVO IS "
                    "NOT NULL AND DH_XML_ADITIVO IS NOT NULL"),
              "3");
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT ID_LOTE_ADITIVO) FROM {op} WHERE {chave} = 'R1'"), "1");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM {op} WHERE ID_LOTE_ADITIVO IS NOT NULL AND NOT "
                    "({chave} = 'R1' AND ID_OPERACAO IN (2, 3) OR {chave} = 'B1')"),
              "0");
    EXPECT_TRUE(linhas(*f, true).isEmpty());
}

// The operations "&Registrar" hands to the portal: the ticked rows in list order, the kind by
// side and by row, the client company's CNPJ/CPF and the record's number read again; an
// operation gone since the list was made is left out.
TEST_P(FormLoteAditivoTeste, pedidosDoRegistrar)
{
    auto f = abre();
    marca(*f, {"B1/2", "R1/3", "R1/4"});
    executaNoLado("DELETE FROM {op} WHERE {chave} = 'R1' AND ID_OPERACAO = 3");
    const QList<PedidoAditivoPortal> p =
        pedidosAditivoPortal(banco(), lado(), f->lista(), QStringLiteral("INCLUIR"));
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].nTipoAcao, GetParam().tipoRegistro);
    EXPECT_EQ(p[0].cnpjCpf, "98765432000155");
    EXPECT_EQ(p[0].id, "B1");
    EXPECT_EQ(p[0].numero, "2600000001");
    EXPECT_EQ(p[0].operacao, "2");
    EXPECT_FALSE(p[0].retificacao);
    EXPECT_EQ(p[1].nTipoAcao, GetParam().tipoRetificacao);
    EXPECT_EQ(p[1].cnpjCpf, "12345678000199");
    EXPECT_EQ(p[1].id, "R1");
    EXPECT_EQ(p[1].numero, "2612345678");
    EXPECT_EQ(p[1].operacao, "4");
    EXPECT_TRUE(p[1].retificacao);

    // Answered "Não": nothing is sent, the list is selected again.
    roteiro.respostas << QVariant::fromValue(Mensagens::Resposta::Nao);
    f->btnRegistrarClick();
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].texto,
              "Enviar o(s) Aditivo(s) selecionado(s) para registro \rvia preenchimento no site?");
    EXPECT_EQ(roteiro.vistas[0].icone, Mensagens::Icone::Pergunta);
    EXPECT_EQ(contador(*f), "0");
    EXPECT_EQ(linhas(*f), QStringList({"B1/2", "R1/2", "R1/4"}));
}

// The counter tells the ticked rows the grid shows behind a run's boxes and after the list is
// selected again (by the run, whose uploaded amendments leave it, and by F5), in the window the
// menu opens.
TEST_P(FormLoteAditivoTeste, contadorContaOQueAGradeMostra)
{
    RestauraAmbiente restaura;
    MensagensOlhadas mensagens;
    ambiente().mensagens = &mensagens;
    FormLoteBase *f = abrePeloMenu();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->lista().recordCount(), 4);
    const QList<PassoContador> passos{
        {"Marcar Todos, lote misto recusado",
         clica("btnMarcar"),
         clica("btnGerarXML"),
         {},
         {"4/4/4"},
         "4/4/4"},
        {"cliques, lote gerado e enviado",
         [this](FormLoteBase &form) {
             clica("btnDesmarcar")(form);
             for (const char *op : {"B1/2", "R1/2", "R1/3"})
                 clicaLinha(form, linhaDe(form, QLatin1String(op)));
         },
         clica("btnGerarXML"),
         {0},
         {"4/3/3"},
         "1/0/0",
         [this](FormLoteBase &) {
             enviaLotes();
         }},
        {"clique, F5",
         [this](FormLoteBase &form) { clicaLinha(form, linhaDe(form, "R1/4")); },
         [](FormLoteBase &form) {
             AtendeFiltro atende;
             QTest::keyClick(grade(form), Qt::Key_F5);
         },
         {},
         {},
         "1/0/0"},
    };
    percorre(*f, mensagens, passos);
}

struct CasoRetificacao
{
    const char *nome;
    const char *linha;
    QVariant resposta; // the text typed; invalid: cancelled
    bool pergunta;     // the date box is shown
    bool grava;
    QString mensagem; // shown after the box
};

// "Retif. Manual" on the current row: a date accepted marks that operation alone rectified,
// writes the audit row with it and takes the row out of the list; cancelled or a text that is
// no date writes nothing; an amendment row asks nothing.
TEST_P(FormLoteAditivoTeste, retificacaoManual)
{
    RestauraAmbiente restaura;
    ambiente().relogio = [] {
        return QDateTime(QDate(2026, 12, 13), QTime(10, 0));
    };
    // A second waiting rectification of the same record stays as it is.
    operacao("R1", 5, "0", "-1", 60);
    const QList<CasoRetificacao> casos{
        {"data aceita", "R1/4", QStringLiteral("10/12/2026"), true, true, {}},
        {"cancelada", "R1/4", QVariant(), true, false, {}},
        {"não é data",
         "R1/4",
         QStringLiteral("31/02/2026"),
         true,
         false,
         QStringLiteral("Data inválida, por favor faça a correção.")},
        {"aditivo a registrar", "R1/2", QStringLiteral("10/12/2026"), false, false, {}},
    };
    for (const CasoRetificacao &c : casos) {
        SCOPED_TRACE(c.nome);
        executaNoLado("UPDATE {op} SET RETIF_ADITIVO = -1, DATA_RETIF_ADITIVO = NULL WHERE "
                      "{chave} = 'R1' AND ID_OPERACAO IN (4, 5)");
        executa("DELETE FROM LOG");
        roteiro.vistas.clear();
        auto f = abre();
        f->alternaLinha(linhaDe(*f, c.linha));
        f->lista().setLinha(linhaDe(*f, c.linha));
        roteiro.respostas = {c.resposta};
        f->RetifManual1Click();
        if (c.pergunta) {
            ASSERT_GE(roteiro.vistas.size(), 1);
            EXPECT_EQ(roteiro.vistas[0].tipo, "entrada");
            EXPECT_EQ(roteiro.vistas[0].texto, "Data da Retificação:");
        } else {
            EXPECT_TRUE(roteiro.vistas.isEmpty());
            roteiro.respostas.clear();
        }
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(roteiro.textos().last(), c.mensagem);
        }
        EXPECT_EQ(valor("SELECT LIST(ID_OPERACAO || ':' || RETIF_ADITIVO || ' ' || "
                        "COALESCE(DATA_RETIF_ADITIVO, '-'), ',') FROM (SELECT * FROM {op} "
                        "WHERE {chave} = 'R1' AND ID_OPERACAO IN (4, 5) ORDER BY ID_OPERACAO)"),
                  c.grava ? "4:1 2026-12-10,5:-1 -" : "4:-1 -,5:-1 -");
        EXPECT_EQ(contaLinhas("LOG"), c.grava ? 1 : 0);
        if (c.grava) {
            EXPECT_EQ(valor("SELECT TIPO_PROC || '|' || ID_PROC || '|' || ACAO FROM LOG"),
                      lado().sigla + "|R1 - 4|Retificação de Aditivo em 10/12/2026");
        }
        EXPECT_EQ(linhaDe(*f, c.linha) >= 0, !c.grava);
        EXPECT_GE(linhaDe(*f, "R1/5"), 0);
        EXPECT_EQ(contador(*f), c.grava ? "0" : "1");
        f->close();
    }
}

// The mark by hand without a window: that operation's RETIF_ADITIVO 1 and date, its
// rectification batch left as it is, one audit row; an operation that is gone writes nothing;
// an audit row that fails leaves no mark.
TEST_P(FormLoteAditivoTeste, marcaRetificacaoManualUmaTransacao)
{
    const auto estado = [&] {
        return valor("SELECT RETIF_ADITIVO || ' ' || COALESCE(DATA_RETIF_ADITIVO, '-') || ' ' || "
                     "COALESCE(ID_LOTE_ADITIVO_RETIF, '-') FROM {op} WHERE {chave} = 'R1' AND "
                     "ID_OPERACAO = 4");
    };
    executaNoLado("UPDATE {op} SET ID_LOTE_ADITIVO_RETIF = 7 WHERE {chave} = 'R1' AND "
                  "ID_OPERACAO = 4");
    executa("CREATE EXCEPTION FALHA_TESTE 'falha provocada'");
    executa("CREATE TRIGGER LOG_FALHA FOR LOG BEFORE INSERT AS BEGIN EXCEPTION FALHA_TESTE; END");
    EXPECT_THROW(marcaRetificacaoManualAditivo(
                     banco(), lado(), QStringLiteral("R1"), 4, QDate(2026, 12, 10)),
                 ErroBanco);
    EXPECT_EQ(estado(), "-1 - 7");
    executa("DROP TRIGGER LOG_FALHA");

    EXPECT_TRUE(marcaRetificacaoManualAditivo(
        banco(), lado(), QStringLiteral(" R1 "), 4, QDate(2026, 12, 10)));
    EXPECT_EQ(estado(), "1 2026-12-10 7");
    EXPECT_EQ(contaLinhas("LOG"), 1);
    EXPECT_FALSE(marcaRetificacaoManualAditivo(
        banco(), lado(), QStringLiteral("R1"), 9, QDate(2026, 12, 10)));
    EXPECT_EQ(contaLinhas("LOG"), 1);
}

// Both menu items open the one form through the launcher, with the permission of the menu item
// it is asked for again at each run; a second launch brings the open form forward.
TEST_P(FormLoteAditivoTeste, abrePeloLancador)
{
    registraFormsLotes();
    AtendeFiltro atende;
    const QString chave = QLatin1String(GetParam().chaveForm);
    QWidget *w = lancaForm(chave);
    auto *f = qobject_cast<FormLoteAditivo *>(w);
    ASSERT_TRUE(f);
    EXPECT_EQ(atende.vezes, 1);
    EXPECT_EQ(QString(f->metaObject()->className()), chave);
    EXPECT_EQ(f->windowTitle(), " Geração de Lote - Aditivo " + lado().sigla);
    EXPECT_EQ(f->objectName(), chave.mid(1));
    EXPECT_EQ(f->configuracao().permissoes.value(0), GetParam().permissao);
    EXPECT_EQ(lancaForm(chave), w);
    EXPECT_EQ(atende.vezes, 1);
    for (const char *item : GetParam().itensMenu)
        EXPECT_EQ(QString::fromLatin1(itemMenu(QLatin1String(item))->abre), chave);
    EXPECT_EQ(f->findChild<QLabel *>("lbCodigo")->text(), "Selecione o Aditivo:");
    EXPECT_EQ(f->findChild<QLabel *>("lbRegistrar")->text(), "Aditivo a Registrar");
    EXPECT_EQ(f->findChild<QLabel *>("lbRetificar")->text(), "Aditivo a Retificar");
    EXPECT_EQ(f->findChild<QLabel *>("lbConsulta")->text(),
              "<F3> - Filtrar Seleção / <F5> - Recarregar ");
    EXPECT_EQ(f->popAditivo()->actions().value(0)->text(), "Retif. Manual");
    f->close();
}

// A capture to look at, not a test (scripts/captura.sh runs it). PRAVENTUM_CAPTURA=<prefix>: the
// window of each side with its list saved as a PNG.
TEST_P(FormLoteAditivoTeste, DISABLED_capturaDaJanela)
{
    const QString destino = qEnvironmentVariable("PRAVENTUM_CAPTURA");
    if (destino.isEmpty())
        FAIL() << "PRAVENTUM_CAPTURA: the folder and prefix of the captures";
    auto f = abre();
    marca(*f, {"B1/2", "R1/3"});
    grade(*f)->selectRow(linhaDe(*f, "R1/4"));
    grade(*f)->setFocus();
    QTest::qWait(200);
    EXPECT_TRUE(f->grab().save(destino + "Aditivo" + GetParam().nome + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Lados,
                         FormLoteAditivoTeste,
                         testing::Values(kRAS, kRVS),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
