#include "base/filtro/CaixaDataPeriodo.h"

#include "base/filtro/uFiltrarSelecao.h"
#include "platform/Ambiente.h"

#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QSignalBlocker>

namespace {

// The date the boxes show as blank: the empty date of the database's date fields.
const QDate dataVazia(1899, 12, 30);

// Set while a blank box shows the date offered when it was entered, nothing typed yet.
const char *const Provisoria = "praventumDataProvisoria";

QDate pontaDoPeriodo(PontaPeriodo ponta)
{
    return ponta == PontaPeriodo::Inicial ? PeriodoFiltro::instancia().inicial()
                                          : PeriodoFiltro::instancia().final();
}

} // namespace

namespace {

// A blank box shows its special text, which takes no typing: the digits typed into it went
// nowhere and the box stayed blank. Entered blank, it shows today's date (without signalling a
// change) with the day selected, so that what is typed over it shows as it is typed; left without
// a change, it is blank again.
class DigitacaoCaixaVazia : public QObject
{
public:
    explicit DigitacaoCaixaVazia(QDateEdit *caixa)
        : QObject(caixa)
        , m_caixa(caixa)
    {
        caixa->installEventFilter(this);
        connect(caixa, &QDateEdit::dateChanged, this, [this] { provisoria(false); });
    }

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // A box being destroyed is no date box any more: its focus leaves from ~QWidget.
        if (objeto != m_caixa || !qobject_cast<QDateEdit *>(objeto))
            return false;
        if (evento->type() == QEvent::FocusIn && !dataDaCaixa(m_caixa).isValid()) {
            mostraDataNaCaixa(m_caixa, agora().date());
            provisoria(true);
            m_caixa->setCurrentSection(QDateTimeEdit::DaySection);
            m_caixa->setSelectedSection(QDateTimeEdit::DaySection);
        } else if (evento->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason &&
                   m_caixa->property(Provisoria).toBool()) {
            provisoria(false);
            mostraDataNaCaixa(m_caixa, QDate());
        }
        return false;
    }

private:
    // While the box shows the date offered on entry it still reads blank (dataDaCaixa).
    void provisoria(bool sim) { m_caixa->setProperty(Provisoria, sim); }

    QDateEdit *m_caixa;
};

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
    new DigitacaoCaixaVazia(e);
    return e;
}

QDate dataDaCaixa(const QDateEdit *caixa)
{
    if (caixa->property(Provisoria).toBool())
        return QDate();
    return caixa->date() == dataVazia ? QDate() : caixa->date();
}

void mostraDataNaCaixa(QDateEdit *caixa, const QDate &data)
{
    caixa->setProperty(Provisoria, false);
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
