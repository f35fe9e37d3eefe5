#include "base/filtro/CaixaDataPeriodo.h"

#include "base/filtro/uFiltrarSelecao.h"
#include "platform/Ambiente.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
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

// The digits of a whole section of the boxes' "dd/MM/yyyy".
int digitosDaSecao(QDateTimeEdit::Section secao)
{
    return secao == QDateTimeEdit::YearSection ? 4 : 2;
}

} // namespace

namespace {

// How a date is typed into the box, whatever the way in:
// - Entered blank, it shows today's date (without signalling a change) for the date to be typed
//   over; left without a key typed, a day picked in the calendar or Enter, it is blank again.
//   Typing over the date offered makes the typed date the box's even where it equals the date
//   offered (the box's value then does not change: dateChanged is sent for it here).
// - Entering the box selects the day, also by a click anywhere in it, so that a whole date can be
//   typed at once (a click would only place the cursor, and a digit typed into a full section is
//   refused). Home selects the day, End the year; a digit typed where the cursor stands in a full
//   section replaces that section.
// - The calendar of a blank box opens on the current month with today marked, not on the
//   blank date's month.
class DigitacaoCaixaVazia : public QObject
{
public:
    explicit DigitacaoCaixaVazia(QDateEdit *caixa)
        : QObject(caixa)
        , m_caixa(caixa)
        , m_linha(caixa->findChild<QLineEdit *>())
    {
        caixa->installEventFilter(this);
        connect(caixa, &QDateEdit::dateChanged, this, [this] { provisoria(false); });
        if (m_linha) {
            m_linha->installEventFilter(this);
            connect(m_linha, &QLineEdit::textEdited, this, [this] { assumeDataOferecida(); });
        }
    }

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // A box being destroyed is no date box any more: its focus leaves from ~QWidget.
        if (!qobject_cast<QDateEdit *>(m_caixa))
            return false;
        if (objeto == m_caixa)
            return eventoDaCaixa(evento);
        if (objeto == m_linha && evento->type() == QEvent::MouseButtonPress && m_entradaPorClique) {
            m_entradaPorClique = false;
            if (static_cast<QMouseEvent *>(evento)->button() != Qt::LeftButton)
                return false;
            // The click that enters the box leaves the day selected, wherever it landed.
            selecionaSecao(QDateTimeEdit::DaySection);
            return true;
        }
        if (objeto == m_calendario && evento->type() == QEvent::Show &&
            !dataDaCaixa(m_caixa).isValid()) {
            // Today is marked, not picked: the popup hears nothing of it, and closed without a
            // pick it gives the box back its blank date.
            const QSignalBlocker b(m_calendario);
            m_calendario->setSelectedDate(agora().date());
        }
        return false;
    }

private:
    // The calendar is made with the box's first use (the focus, or the click on its button
    // that opens it), not for every box of every form.
    void ligaCalendario()
    {
        if (m_calendario)
            return;
        m_calendario = m_caixa->calendarWidget();
        if (!m_calendario)
            return;
        m_calendario->installEventFilter(this);
        // The popup has set the box's date by then: a pick of the date offered keeps it.
        connect(m_calendario, &QCalendarWidget::clicked, this, [this] { assumeDataOferecida(); });
        connect(m_calendario, &QCalendarWidget::activated, this, [this] { assumeDataOferecida(); });
    }

    bool eventoDaCaixa(QEvent *evento)
    {
        if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::MouseButtonPress)
            ligaCalendario();
        switch (evento->type()) {
        case QEvent::FocusIn: {
            if (!dataDaCaixa(m_caixa).isValid()) {
                mostraDataNaCaixa(m_caixa, agora().date());
                provisoria(true);
            }
            m_entradaPorClique =
                static_cast<QFocusEvent *>(evento)->reason() == Qt::MouseFocusReason;
            // The box's own entry first (a Shift+Tab selects the year there), then the day.
            m_caixa->event(evento);
            if (m_entradaPorClique || m_caixa->property(Provisoria).toBool())
                selecionaSecao(QDateTimeEdit::DaySection);
            return true;
        }
        case QEvent::FocusOut:
            m_entradaPorClique = false;
            if (static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason &&
                m_caixa->property(Provisoria).toBool()) {
                provisoria(false);
                mostraDataNaCaixa(m_caixa, QDate());
            }
            return false;
        case QEvent::MouseButtonPress: // the calendar button or the frame: the selection stays
            m_entradaPorClique = false;
            return false;
        case QEvent::KeyPress:
            m_entradaPorClique = false;
            return teclaDaCaixa(static_cast<QKeyEvent *>(evento));
        default:
            return false;
        }
    }

    bool teclaDaCaixa(const QKeyEvent *tecla)
    {
        if ((tecla->key() == Qt::Key_Home || tecla->key() == Qt::Key_End) &&
            !(tecla->modifiers() & ~Qt::KeypadModifier)) {
            selecionaSecao(tecla->key() == Qt::Key_Home ? QDateTimeEdit::DaySection
                                                        : QDateTimeEdit::YearSection);
            return true;
        }
        const QString texto = tecla->text();
        if (m_linha && texto.size() == 1 && texto.front().isDigit() &&
            !m_linha->hasSelectedText()) {
            const QDateTimeEdit::Section secao = m_caixa->currentSection();
            if (secao != QDateTimeEdit::NoSection &&
                m_caixa->sectionText(secao).size() >= digitosDaSecao(secao))
                selecionaSecao(secao);
        }
        return false;
    }

    void selecionaSecao(QDateTimeEdit::Section secao)
    {
        m_caixa->setCurrentSection(secao);
        m_caixa->setSelectedSection(secao);
    }

    // Something was typed over the date offered, or a day picked in the calendar: it is the
    // box's date now. The value did not change, so the change from blank is signalled here.
    void assumeDataOferecida()
    {
        if (!m_caixa->property(Provisoria).toBool())
            return;
        provisoria(false);
        emit m_caixa->dateChanged(m_caixa->date());
    }

    // While the box shows the date offered on entry it still reads blank (dataDaCaixa).
    void provisoria(bool sim) { m_caixa->setProperty(Provisoria, sim); }

    QDateEdit *m_caixa;
    QLineEdit *m_linha;
    QCalendarWidget *m_calendario = nullptr;
    // The box has just been entered by a click: its press is still to come to the line.
    bool m_entradaPorClique = false;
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
    // A box that already reads that date is left alone: a date being typed into it (the value
    // lags behind the text until the text is a date again) stays as typed.
    if (dataDaCaixa(caixa) == data)
        return;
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
        mostraDataNaCaixa(e, pontaDoPeriodo(ponta));
    });
    return e;
}
