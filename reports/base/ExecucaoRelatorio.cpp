#include "reports/base/ExecucaoRelatorio.h"

#include "platform/PastaPrograma.h"

DadosRelatorio::DadosRelatorio(QSqlDatabase db)
    : m_db(std::move(db))
{
}

DadosRelatorio::~DadosRelatorio() = default;

QSqlDatabase DadosRelatorio::banco() const
{
    return m_db;
}

void DadosRelatorio::consulta(const QString &, const QString &, const QVariantList &) {}

void DadosRelatorio::linhas(const QString &, LinhasRelatorio) {}

void DadosRelatorio::ligaDetalhe(const QString &,
                                 const QString &,
                                 const QStringList &,
                                 const QStringList &)
{
}

const LinhasRelatorio *DadosRelatorio::linhasDe(const QString &) const
{
    return nullptr;
}

QStringList DadosRelatorio::pontes() const
{
    return {};
}

void DadosRelatorio::libera() {}

void DadosRelatorio::vinculaEm(Relatorio &) const {}

QString DadosRelatorio::ponte(int n)
{
    return n == 1 ? QStringLiteral("frxDBDataset") : QStringLiteral("frxDBDataset%1").arg(n);
}

TrocaVisualizador::TrocaVisualizador(VisualizadorRelatorio) {}

TrocaVisualizador::~TrocaVisualizador() = default;

QString caminhoLayout(const QString &layout)
{
    return caminhoPrograma(QStringLiteral("Relatórios/") + layout + QStringLiteral(".json"));
}

bool executaRelatorio(QSqlDatabase, const PedidoRelatorio &, QWidget *)
{
    return false;
}
