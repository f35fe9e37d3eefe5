/*
 * Runs a printed report from start to finish. A DadosRelatorio collects the run's rows under
 * bridge names; executaRelatorio fills it through the request's preenche, loads the layout, and
 * binds rows, logo and variables into a fresh Relatorio. It then prepares the pages and hands them
 * to the preview. Each DadosRelatorio sits in one process-wide list from construction to
 * destruction, which pontesVinculadas reads. The preview is a process-wide slot that
 * TrocaVisualizador swaps for a scope, and the modal preview is used while the slot is empty.
 */
#include "reports/base/ExecucaoRelatorio.h"

#include "base/janelas/uRelat.h"
#include "db/dataset/DataSet.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"
#include "platform/Progresso.h"
#include "reports/motor/Layout.h"
#include "reports/visualizacao/Visualizacao.h"

#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QSqlQuery>

#include <optional>

namespace {

// Every run's rows while they are bound: what pontesVinculadas() answers.
QList<const DadosRelatorio *> &dadosVivos()
{
    // Function-local static, so the list exists before any DadosRelatorio registers in it.
    static QList<const DadosRelatorio *> vivos;
    return vivos;
}

// The replaced preview; an empty function means executaRelatorio falls back to visualizadorPadrao.
VisualizadorRelatorio &visualizadorTrocado()
{
    static VisualizadorRelatorio v;
    return v;
}

// The program's preview: modal, over the report form.
void visualizadorPadrao(const RelatorioPronto &r, QWidget *dono)
{
    mostraVisualizacao(r.paginas, r.nomeArquivo, dono);
}

// The statement with each '?' outside quoted text turned into ":P<n>" for the dataset layer.
QString comParametrosNomeados(const QString &sql, int &quantos)
{
    QString r;
    r.reserve(sql.size() + 16);
    quantos = 0;
    const int n = int(sql.size());
    // A quoted run is copied as it is, so a '?' inside it stays literal: "A = ? AND B = '?'"
    // becomes "A = :P1 AND B = '?'" with quantos 1.
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            // An unclosed quote runs j to the end, and the rest of the statement is copied
            // unchanged.
            while (j < n && sql[j] != c)
                ++j;
            r += sql.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('?')) {
            // Pre-increment numbers the markers from 1, matching the "P<n>" names consulta binds.
            r += QStringLiteral(":P%1").arg(++quantos);
            continue;
        }
        r += c;
    }
    return r;
}

// Bridge names match without regard to case; -1 when no bridge has the name.
int indicePonte(const QList<QPair<QString, LinhasRelatorio>> &pontes, const QString &nome)
{
    for (int i = 0; i < pontes.size(); ++i)
        if (pontes[i].first.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// CONFIG.LOGOTIPO, trimmed; read on a query of its own so that the data module's CONFIG
// dataset stays as a form left it.
QString caminhoLogotipo(const QSqlDatabase &db)
{
    Consulta c(db, QStringLiteral("SELECT LOGOTIPO FROM CONFIG"));
    return c.escalar().toString().trimmed();
}

// The layout's place inside the program folder, as the missing-layout message names it.
QString layoutNaPasta(const QString &layout)
{
    // Relative to the program folder: "Conf_RAS" gives "Relatórios/Conf_RAS.json".
    return QStringLiteral("Relatórios/") + layout + QStringLiteral(".json");
}

} // namespace

DadosRelatorio::DadosRelatorio(QSqlDatabase db)
    : m_db(std::move(db))
{
    // Registered here and removed in the destructor; copying is deleted so no second entry can
    // point at the same rows.
    dadosVivos().append(this);
}

DadosRelatorio::~DadosRelatorio()
{
    dadosVivos().removeAll(this);
}

QSqlDatabase DadosRelatorio::banco() const
{
    return m_db;
}

void DadosRelatorio::consulta(const QString &ponte, const QString &sql, const QVariantList &valores)
{
    int quantos = 0;
    const QString nomeado = comParametrosNomeados(sql, quantos);
    // The count is checked before the database is touched: two markers with one value throw
    // "espera 2 valores e recebeu 1".
    if (quantos != valores.size())
        throw ErroBanco(QStringLiteral("A consulta espera %1 valores e recebeu %2")
                            .arg(quantos)
                            .arg(valores.size()),
                        sql);
    // A dataset of the run's own, read whole and dropped: an editor's datasets never move.
    SqlDataSet comando(m_db.connectionName(), nomeado);
    for (int i = 0; i < quantos; ++i)
        comando.setParam(QStringLiteral("P%1").arg(i + 1), valores[i]);
    ClientDataSet cds(QStringLiteral("cds_") + ponte);
    cds.setProvider(&comando);
    cds.open();
    // The rows are copied out before the dataset closes, so the bridge keeps them after cds and
    // comando are gone.
    LinhasRelatorio lidas = LinhasRelatorio::deDataSet(cds);
    cds.close();
    linhas(ponte, std::move(lidas));
}

void DadosRelatorio::linhas(const QString &ponte, LinhasRelatorio linhas)
{
    // A name already bound (in any case) keeps its place and first spelling; only its rows are
    // replaced.
    const int i = indicePonte(m_pontes, ponte);
    if (i >= 0)
        m_pontes[i].second = std::move(linhas);
    else
        m_pontes.append({ponte, std::move(linhas)});
}

void DadosRelatorio::ligaDetalhe(const QString &detalhe,
                                 const QString &mestre,
                                 const QStringList &camposDetalhe,
                                 const QStringList &camposMestre)
{
    m_ligacoes.append({detalhe, mestre, camposDetalhe, camposMestre});
}

const LinhasRelatorio *DadosRelatorio::linhasDe(const QString &ponte) const
{
    const int i = indicePonte(m_pontes, ponte);
    return i >= 0 ? &m_pontes[i].second : nullptr;
}

QStringList DadosRelatorio::pontes() const
{
    QStringList r;
    for (const auto &p : m_pontes)
        r << p.first;
    return r;
}

// Keeps the connection and the registration, so pontesVinculadas no longer lists this run's
// bridges.
void DadosRelatorio::libera()
{
    m_pontes.clear();
    m_ligacoes.clear();
}

void DadosRelatorio::vinculaEm(Relatorio &relatorio) const
{
    // Bridges are bound before the links, so every link is added after the bridges it names.
    for (const auto &p : m_pontes)
        relatorio.vincula(p.first, p.second);
    for (const Ligacao &l : m_ligacoes)
        relatorio.ligaDetalhe(l.detalhe, l.mestre, l.camposDetalhe, l.camposMestre);
}

QString DadosRelatorio::ponte(int n)
{
    // Only 1 drops the number: 3 gives "frxDBDataset3".
    return n == 1 ? QStringLiteral("frxDBDataset") : QStringLiteral("frxDBDataset%1").arg(n);
}

QStringList pontesVinculadas()
{
    QStringList r;
    for (const DadosRelatorio *d : std::as_const(dadosVivos()))
        r << d->pontes();
    return r;
}

// std::exchange installs the new preview and keeps the one it replaced; nested swaps restore in
// reverse order as they leave scope.
TrocaVisualizador::TrocaVisualizador(VisualizadorRelatorio v)
    : m_anterior(std::exchange(visualizadorTrocado(), std::move(v)))
{
}

TrocaVisualizador::~TrocaVisualizador()
{
    visualizadorTrocado() = std::move(m_anterior);
}

QString caminhoLayout(const QString &layout)
{
    return caminhoEntregue(layoutNaPasta(layout));
}

bool executaRelatorio(QSqlDatabase db, const PedidoRelatorio &pedido, QWidget *dono)
{
    DadosRelatorio dados(std::move(db));
    QString semLayout;
    // Everything that can fail runs inside this lambda; completou false means executaComAviso
    // ended it, and no layout message follows.
    const bool completou = executaComAviso(AcaoGerarRelatorio, pedido.unidade, [&] {
        QPointer<TfrmRelat> espera;
        bool janelaAberta = false;
        // Guarded by janelaAberta so that the explicit call before prepara and the later one from
        // Fim close the window only once.
        const auto fechaJanela = [&] {
            if (!janelaAberta)
                return;
            janelaAberta = false;
            if (pedido.comProgresso)
                progresso().termina();
            else if (espera)
                espera->close();
        };
        // Whatever way the run ends, the window is gone before any message and nothing stays
        // bound.
        struct Fim
        {
            std::function<void()> f;
            // Runs when the lambda leaves, by return or by exception, so the window closes and the
            // rows are released on every way out.
            ~Fim() { f(); }
        } fim{[&] {
            fechaJanela();
            dados.libera();
        }};

        // Set before the window exists, so a failure while creating it still reaches fechaJanela's
        // clean-up.
        janelaAberta = true;
        if (!pedido.comProgresso) {
            espera = new TfrmRelat(dono);
            espera->show();
            progresso().atende();
        }
        if (pedido.preenche)
            pedido.preenche(dados);

        const QString caminho = caminhoLayout(pedido.layout);
        if (!QFileInfo(caminho).isFile()) {
            semLayout = layoutNaPasta(pedido.layout);
            // Only the name is kept here; the message is shown after executaComAviso returns, once
            // Fim has closed the window.
            return;
        }
        // A fresh report each run: the null option, variables and pictures of a run before
        // never reach this one.
        Relatorio relatorio(std::make_shared<const Layout>(Layout::carrega(caminho)));
        dados.vinculaEm(relatorio);
        if (pedido.nulosMantidos)
            relatorio.setConverteNulos(false);

        bool logotipoCarregado = false;
        if (pedido.logotipo) {
            const QString logo = caminhoLogotipo(dados.banco());
            if (!logo.isEmpty()) {
                // A missing or unreadable picture leaves the report without logo.
                const QImage figura(logo);
                if (!figura.isNull())
                    logotipoCarregado = relatorio.defineFigura(QStringLiteral("Picture"), figura);
            }
        }

        QHash<QString, QString> variaveis;
        for (const auto &[nome, valor] : pedido.variaveis) {
            relatorio.defineVariavel(nome, valor);
            // Each name goes to the report in request order; the hash keeps the last value of a
            // repeated name.
            variaveis.insert(nome, valor);
        }

        // Closed before preparing, so the modal preview never opens under the wait window.
        fechaJanela();
        const PaginasPreparadas paginas = relatorio.prepara();
        // RelatorioPronto holds references to paginas, nomeArquivo and dados, which live only
        // until this lambda returns.
        const RelatorioPronto pronto{paginas,
                                     pedido.nomeArquivo,
                                     dados,
                                     variaveis,
                                     relatorio.converteNulos(),
                                     logotipoCarregado};
        // A replaced preview takes precedence over the program's own one.
        if (visualizadorTrocado())
            visualizadorTrocado()(pronto);
        else
            visualizadorPadrao(pronto, dono);
    });
    if (!completou)
        return false;
    if (!semLayout.isEmpty()) {
        mensagens().erro(QStringLiteral("Layout %1 não encontrado").arg(semLayout));
        return false;
    }
    return true;
}
