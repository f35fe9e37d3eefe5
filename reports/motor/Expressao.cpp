#include "reports/motor/Expressao.h"

#include "reports/motor/Formatos.h"

struct Expressao::Dados
{
    QString texto;
    QList<Agregado> agregados;
};

struct ModeloTexto::Dados
{
    QString texto;
    QList<Agregado> agregados;
};

void AcumuladorAgregado::adiciona(const QVariant &) {}
void AcumuladorAgregado::zera() {}
QVariant AcumuladorAgregado::valor() const
{
    return {};
}

Expressao::Expressao()
    : m_d(std::make_shared<Dados>())
{
}
Expressao Expressao::compila(const QString &)
{
    return {};
}
QVariant Expressao::avalia(const ContextoExpressao &) const
{
    return {};
}
QString Expressao::texto() const
{
    return m_d->texto;
}
QList<QPair<QString, QString>> Expressao::campos() const
{
    return {};
}
QStringList Expressao::variaveis() const
{
    return {};
}
const QList<Agregado> &Expressao::agregados() const
{
    return m_d->agregados;
}
QVariant Expressao::argumentoAgregado(int, const ContextoExpressao &) const
{
    return {};
}
bool Expressao::usaTotalPaginas() const
{
    return false;
}

ModeloTexto::ModeloTexto()
    : m_d(std::make_shared<Dados>())
{
}
ModeloTexto ModeloTexto::compila(const QString &)
{
    return {};
}
QString ModeloTexto::avalia(const ContextoExpressao &, const FormatoExibicao &) const
{
    return {};
}
QString ModeloTexto::texto() const
{
    return m_d->texto;
}
bool ModeloTexto::estatico() const
{
    return true;
}
QList<QPair<QString, QString>> ModeloTexto::campos() const
{
    return {};
}
QStringList ModeloTexto::variaveis() const
{
    return {};
}
const QList<Agregado> &ModeloTexto::agregados() const
{
    return m_d->agregados;
}
QVariant ModeloTexto::argumentoAgregado(int, const ContextoExpressao &) const
{
    return {};
}
bool ModeloTexto::usaTotalPaginas() const
{
    return false;
}

QString textoTipoEmpresa(const QVariant &)
{
    return {};
}
QString textoMotivoNif(const QVariant &)
{
    return {};
}
QString textoModoPrestacao(const QVariant &)
{
    return {};
}
QString textoStatusLote(const QVariant &)
{
    return {};
}
