// The guarded report run over a real database: what the preview receives, the layout from the
// program folder only, nulls and logo per run, and every failure leaving nothing open or bound.
#include "reports/base/ExecucaoRelatorio.h"

#include "base/dados/uDM.h"
#include "base/janelas/uRelat.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// What the preview was handed, copied while it was open.
struct Visto
{
    PaginasPreparadas paginas;
    QString nomeArquivo;
    QStringList pontes;
    QHash<QString, QString> variaveis;
    bool converteNulos = true;
    bool logotipoCarregado = false;
    bool janelaAberta = false; // the wait window still there when the preview opened
    // Whether andamento's progress bar was open at the moment the preview was handed the report.
    bool barraAberta = false;
};

// A missing or unreadable file gives an empty string, so contains() checks on it simply fail.
QString textoArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool janelaDeEsperaVisivel()
{
    // Deferred deletes are flushed first so a window closed with deleteLater no longer counts. Any
    // visible TfrmRelat, or a frmRelat pointer still set, counts as open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmRelat *>(w) && w->isVisible())
            return true;
    return frmRelat != nullptr;
}

class ExecucaoRelatorioTeste : public TesteBanco
{
public:
    // Public so the failure cases' prepara lambdas, which receive the fixture, can overwrite the
    // layout.
    void trocaLayout(const QByteArray &json) const
    {
        escreve(QStringLiteral("Relatórios/Partes.json"), json);
    }

protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        // Each test gets a fresh copy of the model layout and eight parties. Only party 1 has a
        // short name (P1); 2 to 8 keep NULL.
        QFile modelo(QStringLiteral(PRAVENTUM_LAYOUT_TESTE));
        ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
        escreve(QStringLiteral("Relatórios/Partes.json"), modelo.readAll());
        for (int i = 1; i <= 8; ++i)
            executa(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, NOME_RESUMIDO) "
                                   "VALUES (%1, 'PARTE %1', %2)")
                        .arg(i)
                        .arg(i == 1 ? QStringLiteral("'P1'") : QStringLiteral("NULL")));
    }

    PedidoRelatorio pedido() const
    {
        PedidoRelatorio p;
        p.layout = QStringLiteral("Partes");
        p.nomeArquivo = QStringLiteral("PARTES_01012024");
        p.unidade = QStringLiteral("uRelat_Teste");
        p.variaveis = {{QStringLiteral("TITULO"), QStringLiteral("de teste")}};
        // The bound 8 brings all eight parties ordered by id into bridge 1. The first test checks
        // that this gives two pages.
        p.preenche = [](DadosRelatorio &d) {
            d.consulta(DadosRelatorio::ponte(1),
                       QStringLiteral("SELECT ID_ADQ_VEND, NOME, NOME_RESUMIDO FROM ADQ_VEND "
                                      "WHERE ID_ADQ_VEND <= ? ORDER BY ID_ADQ_VEND"),
                       {8});
        };
        return p;
    }

    // Runs with the preview replaced by a recorder.
    bool roda(const PedidoRelatorio &p)
    {
        // Reset first: a run that never reaches the preview leaves visto empty, which the failure
        // tests check.
        visto.reset();
        // troca is scoped to this call, around executaRelatorio. The window and bar states are
        // sampled at the moment the report is handed over.
        const TrocaVisualizador troca([this](const RelatorioPronto &r) {
            visto = Visto{r.paginas,
                          r.nomeArquivo,
                          r.dados.pontes(),
                          r.variaveis,
                          r.converteNulos,
                          r.logotipoCarregado,
                          janelaDeEsperaVisivel(),
                          andamento.barraAberta()};
        });
        return executaRelatorio(banco(), p);
    }

    // Nothing of a run stays: no window, no bar, no bridge bound.
    void nadaFicou()
    {
        EXPECT_FALSE(janelaDeEsperaVisivel());
        EXPECT_FALSE(andamento.barraAberta());
        EXPECT_TRUE(pontesVinculadas().isEmpty());
    }

    std::optional<Visto> visto;
};

TEST_F(ExecucaoRelatorioTeste, preparaDuasPaginasComVariavelEMostraOArquivoProposto)
{
    PedidoRelatorio p = pedido();
    // The wrapper notes whether the wait window was showing during the query, then runs the
    // original fill.
    bool esperaDuranteConsulta = false;
    const auto preencheOriginal = p.preenche;
    p.preenche = [&](DadosRelatorio &d) {
        esperaDuranteConsulta = frmRelat && frmRelat->isVisible();
        preencheOriginal(d);
    };
    ASSERT_TRUE(roda(p));
    ASSERT_TRUE(visto);
    EXPECT_TRUE(esperaDuranteConsulta);
    EXPECT_FALSE(visto->janelaAberta); // closed before the preview
    EXPECT_EQ(visto->nomeArquivo, QStringLiteral("PARTES_01012024"));
    EXPECT_EQ(visto->pontes, QStringList(QStringLiteral("frxDBDataset")));
    EXPECT_EQ(visto->variaveis.value(QStringLiteral("TITULO")), QStringLiteral("de teste"));
    // Eight parties fill two pages. The title joins the TITULO variable, and each page ends with
    // its "Página n de 2" footer.
    ASSERT_EQ(visto->paginas.quantas(), 2);
    const QStringList p1 = visto->paginas.paginas[0].textos();
    EXPECT_EQ(p1.first(), QStringLiteral("Partes de teste"));
    EXPECT_TRUE(p1.contains(QStringLiteral("1 PARTE 1")));
    EXPECT_EQ(p1.last(), QStringLiteral("Página 1 de 2"));
    EXPECT_TRUE(visto->paginas.paginas[1].textos().contains(QStringLiteral("8 PARTE 8")));
    EXPECT_EQ(visto->paginas.paginas[1].textos().last(), QStringLiteral("Página 2 de 2"));
    // An empty roteiro means no message was shown to the user.
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    nadaFicou();
}

TEST_F(ExecucaoRelatorioTeste, valoresPosicionaisLigadosForaDoTextoEntreAspas)
{
    PedidoRelatorio p = pedido();
    // The ? inside 'a?b' is quoted text, not a placeholder. Only the two outside quotes take 2 and
    // 3, so parties 2 and 3 print and party 1 does not.
    p.preenche = [](DadosRelatorio &d) {
        d.consulta(DadosRelatorio::ponte(1),
                   QStringLiteral("SELECT ID_ADQ_VEND, NOME, NOME_RESUMIDO FROM ADQ_VEND "
                                  "WHERE NOME <> 'a?b' AND ID_ADQ_VEND BETWEEN ? AND ?"),
                   {2, 3});
        // A value that would break a statement written by hand stays a value.
        d.consulta(DadosRelatorio::ponte(2),
                   QStringLiteral("SELECT NOME FROM ADQ_VEND WHERE NOME = ?"),
                   {QStringLiteral("x' OR '1'='1")});
    };
    ASSERT_TRUE(roda(p));
    ASSERT_TRUE(visto);
    // The second bridge is named frxDBDataset2.
    EXPECT_EQ(visto->pontes, QStringList({"frxDBDataset", "frxDBDataset2"}));
    const QStringList t = visto->paginas.paginas[0].textos();
    EXPECT_TRUE(t.contains(QStringLiteral("2 PARTE 2")));
    EXPECT_TRUE(t.contains(QStringLiteral("3 PARTE 3")));
    EXPECT_FALSE(t.contains(QStringLiteral("1 PARTE 1")));
}

// The null option starts from the engine's default on every run; kept nulls are for that run
// only.
TEST_F(ExecucaoRelatorioTeste, nulosMantidosSoNaExecucaoQueOsPede)
{
    PedidoRelatorio p = pedido();
    p.nulosMantidos = true;
    ASSERT_TRUE(roda(p));
    ASSERT_TRUE(visto);
    EXPECT_FALSE(visto->converteNulos);
    QStringList t = visto->paginas.paginas[0].textos();
    EXPECT_EQ(t.count(QStringLiteral("nulo")), 5); // parties 2..6 have no short name
    EXPECT_EQ(t.count(QStringLiteral("valor")), 1);

    // The second run must not inherit the first run's kept nulls. With nulls converted, all six
    // rows on page 1 print "valor".
    p.nulosMantidos = false;
    ASSERT_TRUE(roda(p));
    ASSERT_TRUE(visto);
    EXPECT_TRUE(visto->converteNulos);
    t = visto->paginas.paginas[0].textos();
    EXPECT_EQ(t.count(QStringLiteral("nulo")), 0);
    EXPECT_EQ(t.count(QStringLiteral("valor")), 6);
}

// A program folder of its own (PRAVENTUM_HOME) starts without Relatórios/: the layout delivered
// beside the executable is used, and one the folder holds wins over it.
TEST_F(ExecucaoRelatorioTeste, layoutEntregueAoLadoDoExecutavelQuandoAPastaNaoTem)
{
    // The process id keeps the name apart from other test processes writing beside the same
    // executable.
    const QString nome = QStringLiteral("Entregue_%1").arg(QCoreApplication::applicationPid());
    const QString relativo = QStringLiteral("Relatórios/") + nome + QStringLiteral(".json");
    const QString entregue = QDir(QCoreApplication::applicationDirPath()).filePath(relativo);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(entregue).path()));
    // The destructor removes the file on every exit from the test, including an ASSERT's early
    // return.
    struct Remove
    {
        QString caminho;
        ~Remove() { QFile::remove(caminho); }
    } remove{entregue};
    {
        QFile f(entregue);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(textoArquivo(arquivo("Relatórios/Partes.json")).toUtf8());
    }
    PedidoRelatorio p = pedido();
    p.layout = nome;

    // With no copy in the program folder, the path resolves beside the executable.
    EXPECT_EQ(caminhoLayout(nome), entregue);
    EXPECT_TRUE(roda(p)) << roteiro.textos().join('\n').toStdString();
    EXPECT_TRUE(visto);
    EXPECT_TRUE(roteiro.vistas.isEmpty());

    // Once the program folder holds the same relative path, that file is chosen instead.
    escreve(relativo, textoArquivo(entregue).toUtf8());
    EXPECT_EQ(caminhoLayout(nome), arquivo(relativo));
}

TEST_F(ExecucaoRelatorioTeste, layoutAusenteAvisaENaoAbreVisualizacao)
{
    // A layout beside the program folder's Relatórios/ does not count.
    escreve(QStringLiteral("Ausente.json"),
            textoArquivo(arquivo("Relatórios/Partes.json")).toUtf8());
    PedidoRelatorio p = pedido();
    p.layout = QStringLiteral("Ausente");
    // Only Relatórios/ is searched, so Ausente.json at the folder root is ignored. The run fails
    // with one error naming the relative path.
    EXPECT_FALSE(roda(p));
    EXPECT_FALSE(visto);
    EXPECT_EQ(roteiro.textos(),
              QStringList(QStringLiteral("Layout Relatórios/Ausente.json não encontrado")));
    EXPECT_EQ(roteiro.vistas.value(0).tipo, QStringLiteral("erro"));
    nadaFicou();
}

// nome names the test instance. comProgresso goes into the request. prepara alters the request or
// the fixture before the run.
struct CasoFalha
{
    const char *nome;
    bool comProgresso;
    std::function<void(ExecucaoRelatorioTeste &, PedidoRelatorio &)> prepara;
};

// Lets gtest print a case by its name.
void PrintTo(const CasoFalha &c, std::ostream *os)
{
    *os << c.nome;
}

class FalhaNaExecucao : public ExecucaoRelatorioTeste, public testing::WithParamInterface<CasoFalha>
{
};

// Whatever fails, the user sees the error once, ERRO.LOG gets its line, and no window, bar or
// bridge is left behind.
TEST_P(FalhaNaExecucao, avisaRegistraENadaFicaAberto)
{
    PedidoRelatorio p = pedido();
    p.comProgresso = GetParam().comProgresso;
    // comProgresso is set before prepara, so prepara sees it and can still change the request.
    GetParam().prepara(*this, p);
    EXPECT_FALSE(roda(p));
    EXPECT_FALSE(visto);
    // Exactly one message: the error is not shown twice.
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas[0].tipo, QStringLiteral("erro"));
    EXPECT_TRUE(
        roteiro.vistas[0].texto.startsWith(QStringLiteral("OCORREU UM ERRO AO GERAR O RELATÓRIO")))
        << roteiro.vistas[0].texto.toStdString();
    // The log line carries the request's unit name, uRelat_Teste.
    EXPECT_TRUE(textoArquivo(arquivo(QStringLiteral("ERRO.LOG")))
                    .contains(QStringLiteral("uRelat_Teste - ERRO: ")));
    nadaFicou();
}

INSTANTIATE_TEST_SUITE_P(
    Execucao,
    FalhaNaExecucao,
    testing::Values(
        CasoFalha{"consultaRecusada",
                  false,
                  [](ExecucaoRelatorioTeste &, PedidoRelatorio &p) {
                      // Bridge 1 is bound before the second query fails, so the run must still
                      // unbind it.
                      p.preenche = [](DadosRelatorio &d) {
                          d.consulta(DadosRelatorio::ponte(1),
                                     QStringLiteral("SELECT ID_ADQ_VEND, NOME FROM ADQ_VEND"));
                          d.consulta(DadosRelatorio::ponte(2),
                                     QStringLiteral("SELECT * FROM TABELA_QUE_NAO_EXISTE"));
                      };
                  }},
        CasoFalha{"consultaRecusadaComBarraAberta",
                  true,
                  [](ExecucaoRelatorioTeste &, PedidoRelatorio &p) {
                      p.preenche = [](DadosRelatorio &d) {
                          // A three-step bar is opened inside the fill; the failure must leave it
                          // closed.
                          progresso().inicia(3, QStringLiteral("Gerando Relatório, aguarde..."));
                          d.consulta(DadosRelatorio::ponte(1),
                                     QStringLiteral("SELECT * FROM TABELA_QUE_NAO_EXISTE"));
                      };
                  }},
        CasoFalha{"valoresAMenos",
                  false,
                  [](ExecucaoRelatorioTeste &, PedidoRelatorio &p) {
                      // Two placeholders and one value.
                      p.preenche = [](DadosRelatorio &d) {
                          d.consulta(DadosRelatorio::ponte(1),
                                     QStringLiteral("SELECT NOME FROM ADQ_VEND WHERE "
                                                    "ID_ADQ_VEND = ? AND NOME = ?"),
                                     {1});
                      };
                  }},
        CasoFalha{"layoutIlegivel",
                  false,
                  [](ExecucaoRelatorioTeste &t, PedidoRelatorio &) {
                      // Truncated JSON that the layout load cannot read.
                      t.trocaLayout("{\"bandas\": [");
                  }},
        CasoFalha{"campoQueAConsultaNaoTraz",
                  false,
                  [](ExecucaoRelatorioTeste &, PedidoRelatorio &p) {
                      // The query returns only ID_ADQ_VEND.
                      p.preenche = [](DadosRelatorio &d) {
                          d.consulta(DadosRelatorio::ponte(1),
                                     QStringLiteral("SELECT ID_ADQ_VEND FROM ADQ_VEND"));
                      };
                  }},
        CasoFalha{"detalheLigadoAPonteSemLinhas",
                  false,
                  [](ExecucaoRelatorioTeste &, PedidoRelatorio &p) {
                      const auto original = p.preenche;
                      // The original fill binds bridge 1. Bridge 2 is then linked as its detail on
                      // ID_ADQ_VEND although no query ever filled it.
                      p.preenche = [original](DadosRelatorio &d) {
                          original(d);
                          d.ligaDetalhe(DadosRelatorio::ponte(2),
                                        DadosRelatorio::ponte(1),
                                        {QStringLiteral("ID_ADQ_VEND")},
                                        {QStringLiteral("ID_ADQ_VEND")});
                      };
                  }}),
    [](const testing::TestParamInfo<CasoFalha> &i) { return std::string(i.param.nome); });

// pedido goes into p.logotipo, arquivo sets up the configured file, and carregado is the expected
// outcome.
struct CasoLogo
{
    const char *nome;
    bool pedido;
    enum class Arquivo { Nenhum, Ausente, Ilegivel, Png } arquivo;
    bool carregado;
};

void PrintTo(const CasoLogo &c, std::ostream *os)
{
    *os << c.nome;
}

class Logotipo : public ExecucaoRelatorioTeste, public testing::WithParamInterface<CasoLogo>
{
};

// A logo that cannot be had leaves the report without it and the run goes on.
TEST_P(Logotipo, carregadoSoQuandoPedidoELegivel)
{
    const CasoLogo &c = GetParam();
    QString caminho;
    // Nenhum leaves the path empty, so the setting holds only the surrounding blanks.
    switch (c.arquivo) {
    case CasoLogo::Arquivo::Nenhum:
        break;
    case CasoLogo::Arquivo::Ausente:
        caminho = arquivo(QStringLiteral("Imagens/nao_existe.png"));
        break;
    case CasoLogo::Arquivo::Ilegivel:
        caminho = escreve(QStringLiteral("Imagens/logo.png"), "isto não é uma figura");
        break;
    case CasoLogo::Arquivo::Png: {
        QImage img(8, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        // The PNG is encoded in memory, then written through escreve, which returns the path used
        // as the setting.
        img.save(&b, "PNG");
        caminho = escreve(QStringLiteral("Imagens/logo.png"), png);
        break;
    }
    }
    // Stored with blanks around it, as a typed path may be.
    executa(QStringLiteral("UPDATE CONFIG SET LOGOTIPO = '  %1  '").arg(caminho));
    PedidoRelatorio p = pedido();
    p.logotipo = c.pedido;
    ASSERT_TRUE(roda(p));
    ASSERT_TRUE(visto);
    EXPECT_TRUE(roteiro.vistas.isEmpty());
    EXPECT_EQ(visto->logotipoCarregado, c.carregado);
    bool figura = false;
    // A "Picture" item with a non-null figure on page 1 must exist exactly when the logo was
    // loaded.
    for (const ItemPreparado &i : visto->paginas.paginas[0].itens)
        if (i.nome == QLatin1String("Picture") && !i.figura.isNull())
            figura = true;
    EXPECT_EQ(figura, c.carregado);
}

INSTANTIATE_TEST_SUITE_P(
    Execucao,
    Logotipo,
    testing::Values(CasoLogo{"semCaminho", true, CasoLogo::Arquivo::Nenhum, false},
                    CasoLogo{"arquivoAusente", true, CasoLogo::Arquivo::Ausente, false},
                    CasoLogo{"arquivoIlegivel", true, CasoLogo::Arquivo::Ilegivel, false},
                    CasoLogo{"png", true, CasoLogo::Arquivo::Png, true},
                    CasoLogo{"naoPedido", false, CasoLogo::Arquivo::Png, false}),
    [](const testing::TestParamInfo<CasoLogo> &i) { return std::string(i.param.nome); });

} // namespace
