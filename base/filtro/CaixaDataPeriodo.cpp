#include "base/filtro/CaixaDataPeriodo.h"

#include "base/filtro/uFiltrarSelecao.h"

#include <QDateEdit>
#include <QSignalBlocker>

namespace {

// The date the boxes show as blank: the empty date of the database's date fields.
const QDate dataVazia(1899, 12, 30);

QDate pontaDoPeriodo(PontaPeriodo ponta)
{
    return ponta == PontaPeriodo::Inicial ? PeriodoFiltro::instancia().inicial()
                                          : PeriodoFiltro::instancia().final();
}

} // namespace

QDateEdit *caixaDataVazia(QWidget *pai, const QString &nome)
{
    auto *e = new QDateEdit(pai);
    e->setObjectName(nome);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setMinimumDate(dataVazia);
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(dataVazia);
    return e;
}

QDate dataDaCaixa(const QDateEdit *caixa)
{
    return caixa->date() == dataVazia ? QDate() : caixa->date();
}

void mostraDataNaCaixa(QDateEdit *caixa, const QDate &data)
{
    const QSignalBlocker b(caixa);
    caixa->setDate(data.isValid() ? data : dataVazia);
}

QDateEdit *caixaDataPeriodo(QWidget *pai, const QString &nome, PontaPeriodo ponta)
{
    QDateEdit *e = caixaDataVazia(pai, nome);
    mostraDataNaCaixa(e, pontaDoPeriodo(ponta));
    QObject::connect(e, &QDateEdit::dateChanged, e, [e, ponta] {
        if (ponta == PontaPeriodo::Inicial)
            PeriodoFiltro::instancia().setInicial(dataDaCaixa(e));
        else
            PeriodoFiltro::instancia().setFinal(dataDaCaixa(e));
    });
    QObject::connect(&PeriodoFiltro::instancia(), &PeriodoFiltro::mudou, e, [e, ponta] {
        const QDate d = pontaDoPeriodo(ponta);
        if (dataDaCaixa(e) != d)
            mostraDataNaCaixa(e, d);
    });
    return e;
}
