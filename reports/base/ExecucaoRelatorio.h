#pragma once

// The guarded run every printed report goes through: the rows it binds, the layout it loads
// from the program folder's Relatórios/, the preview it opens, and the clean-up on every way
// out.

#include "reports/motor/PaginasPreparadas.h"
#include "reports/motor/Relatorio.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class QWidget;

// The rows a run binds, under the bridge names the layouts use ("frxDBDataset",
// "frxDBDataset2" ...). Each run has its own: every query is private to the run, so an open
// editor's datasets are never touched, and nothing stays bound once the run ends.
class DadosRelatorio
{
public:
    explicit DadosRelatorio(QSqlDatabase db);
    ~DadosRelatorio();
    DadosRelatorio(const DadosRelatorio &) = delete;
    DadosRelatorio &operator=(const DadosRelatorio &) = delete;

    QSqlDatabase banco() const;
    // Runs the query with its values bound (positional '?') and binds its rows under `ponte`
    // (replacing rows bound there before). Columns keep the names the query gives them, so
    // doubled or unnamed columns need aliases. Throws ErroBanco on failure.
    void consulta(const QString &ponte, const QString &sql, const QVariantList &valores = {});
    void linhas(const QString &ponte, LinhasRelatorio linhas); // in-memory rows
    // The detail bridge shows only the rows of the master's current row (fields compared in
    // order). Checked when the report is prepared.
    void ligaDetalhe(const QString &detalhe,
                     const QString &mestre,
                     const QStringList &camposDetalhe,
                     const QStringList &camposMestre);
    const LinhasRelatorio *linhasDe(const QString &ponte) const; // null when not bound
    QStringList pontes() const;                                  // in binding order
    // Drops every binding and link.
    void libera();

    // Binds everything into the report (the run does this after filling).
    void vinculaEm(Relatorio &relatorio) const;

    // The bridge name of frxDBDs<n>: 1 -> "frxDBDataset", 2 -> "frxDBDataset2" ...
    static QString ponte(int n);

private:
    struct Ligacao
    {
        QString detalhe, mestre;
        QStringList camposDetalhe, camposMestre;
    };
    QSqlDatabase m_db;
    QList<QPair<QString, LinhasRelatorio>> m_pontes;
    QList<Ligacao> m_ligacoes;
};

struct PedidoRelatorio
{
    QString layout{};      // base name: "Conf_RAS" -> <program folder>/Relatórios/Conf_RAS.json
    QString nomeArquivo{}; // proposed file name, no extension
    bool comProgresso = false;  // progress window (counts, through progresso()) instead of the
                                // wait window TfrmRelat
    bool nulosMantidos = false; // null conversion forced off for this run (checking, batch)
    bool logotipo = false;      // CONFIG.LOGOTIPO into the picture object "Picture"
    QList<QPair<QString, QString>> variaveis{};       // script variables (texts)
    std::function<void(DadosRelatorio &)> preenche{}; // runs inside the guarded run
    // Who reports a failure: the ERRO.LOG line starts with it ("uRelat_Conf_RAS").
    QString unidade{};
};

// What the preview receives (tests replace the preview and look at it).
struct RelatorioPronto
{
    const PaginasPreparadas &paginas;
    const QString &nomeArquivo;
    const DadosRelatorio &dados;
    QHash<QString, QString> variaveis;
    bool converteNulos = true;
    bool logotipoCarregado = false;
};

using VisualizadorRelatorio = std::function<void(const RelatorioPronto &)>;

// RAII: replaces the preview for the scope (tests); the one before comes back at its end.
class TrocaVisualizador
{
public:
    explicit TrocaVisualizador(VisualizadorRelatorio v);
    ~TrocaVisualizador();
    TrocaVisualizador(const TrocaVisualizador &) = delete;
    TrocaVisualizador &operator=(const TrocaVisualizador &) = delete;

private:
    VisualizadorRelatorio m_anterior;
};

// The bridges bound by runs in progress, in binding order: empty at rest, since every run
// releases its rows however it ends.
QStringList pontesVinculadas();

// Where a layout is read from: <program folder>/Relatórios/<layout>.json, or the one delivered
// beside the executable when the program folder has none.
QString caminhoLayout(const QString &layout);

inline const QString AcaoGerarRelatorio = QStringLiteral("GERAR O RELATÓRIO");

// The guarded run: wait (or progress) window; preenche; layout read (missing: message
// "Layout <file> não encontrado", no preview); nulls (the engine's default for a freshly loaded
// layout, then forced off when nulosMantidos: nothing carries over between runs); logo;
// variables; window closed; prepared; preview (modal); everything released.
// Any error: the message and the ERRO.LOG line, window closed, nothing bound; false.
// `dono` owns the wait window.
bool executaRelatorio(QSqlDatabase db, const PedidoRelatorio &pedido, QWidget *dono = nullptr);
