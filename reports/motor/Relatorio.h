#pragma once

#include "reports/motor/Layout.h"
#include "reports/motor/PaginasPreparadas.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class ClientDataSet;

// Rows handed to a report under a bridge name: a query's result or rows made in memory.
struct LinhasRelatorio
{
    QStringList campos;
    QList<QVector<QVariant>> linhas;

    // The dataset's rows as they are now (the dataset itself is left where it was).
    static LinhasRelatorio deDataSet(const ClientDataSet &ds);
};

// One run of a report over a layout: the runner binds the data, sets variables and pictures,
// then prepares the pages. Binding is by value: later changes of the caller's rows do not reach
// a prepared report.
class Relatorio
{
public:
    explicit Relatorio(std::shared_ptr<const Layout> layout);
    ~Relatorio();

    const Layout &layout() const { return *m_layout; }

    // Binds rows under a bridge name (the name the layout's data bands and fields use), or
    // replaces the rows bound before. Names compare without case.
    void vincula(const QString &ponte, LinhasRelatorio linhas);
    void vincula(const QString &ponte, const ClientDataSet &ds);
    void desvincula(const QString &ponte);
    void desvinculaTodas();
    QStringList pontesVinculadas() const;

    // The detail bridge shows only the rows whose fields camposDetalhe equal the fields
    // camposMestre of the master bridge's current row. Throws Erro when a bridge is not bound,
    // a field is missing or the lists differ in length.
    void ligaDetalhe(const QString &detalhe,
                     const QString &mestre,
                     const QStringList &camposDetalhe,
                     const QStringList &camposMestre);

    // Variables the layout declared; one it declared but nobody set reads as null.
    void defineVariavel(const QString &nome, const QVariant &valor);
    void limpaVariaveis();
    // The picture of the layout's picture object of that name; false when there is none.
    bool defineFigura(const QString &nome, const QImage &figura);

    // True (the default): null field values read as 0 or empty text; false: they stay null.
    void setConverteNulos(bool converte) { m_converteNulos = converte; }
    bool converteNulos() const { return m_converteNulos; }

    // At most this many bands printed in a run (rows, headers, footers): a layout that nests
    // unlinked details over large tables multiplies its rows; it is refused, not left to run
    // out of memory.
    void setLimiteBandas(int limite) { m_limiteBandas = limite; }

    // The moment Date, Time and Now show; by default the clock's time when preparing starts.
    void setAgora(const QDateTime &agora) { m_agora = agora; }

    // Checks the layout against the bound data (every data band's bridge bound, every field
    // present; ErroLayout naming the file and the object otherwise) and lays out the pages: two
    // passes when a text shows the count of pages.
    PaginasPreparadas prepara() const;

    struct Fonte;

private:
    void verifica() const;

    std::shared_ptr<const Layout> m_layout;
    QList<std::shared_ptr<Fonte>> m_fontes;
    QHash<QString, QVariant> m_variaveis; // upper-case names
    QHash<QString, QImage> m_figuras;     // upper-case object names
    bool m_converteNulos = true;
    int m_limiteBandas = 2'000'000;
    QDateTime m_agora;
};
