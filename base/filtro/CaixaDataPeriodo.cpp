#include "base/filtro/CaixaDataPeriodo.h"

#include "base/filtro/uFiltrarSelecao.h"
#include "platform/Ambiente.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <algorithm>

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

// The section of the boxes' "dd/MM/yyyy" at a position of a whole date's text (the position
// just past a section's last digit is still that section's).
QDateTimeEdit::Section secaoNaPosicao(int posicao)
{
    if (posicao <= 2)
        return QDateTimeEdit::DaySection;
    return posicao <= 5 ? QDateTimeEdit::MonthSection : QDateTimeEdit::YearSection;
}

// The digits from the start of a section to the end of the year.
qsizetype digitosAteOAno(QDateTimeEdit::Section secao)
{
    switch (secao) {
    case QDateTimeEdit::YearSection:
        return 4;
    case QDateTimeEdit::MonthSection:
        return 6;
    default:
        return 8;
    }
}

bool temDigito(const QString &texto)
{
    return std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isDigit(); });
}

// How a date is typed into the box, whatever the way in:
// - Entered blank, it shows today's date (without signalling a change) for the date to be typed
//   over; left without a whole date typed, a day picked in the calendar or Enter, it is blank
//   again. A whole date typed over it is the box's date, also where it equals the date offered.
// - Wherever the cursor is placed (the focus coming in, a click on the day, the month or the
//   year, Home, End), the section there is selected, so that the digits typed replace it: two
//   after a click on the month change the month, four after a click on the year the year. Eight
//   digits typed are a whole date, wherever they began: digits that the section they began in
//   cannot take (a fifth after a click on the year, or one no year starts with) are read again
//   as a date typed from its day.
// - Left (or Enter) with text that is not a whole date, the box shows again what it read before
//   the digits: the date it held, or blank where it offered one. Left with no digit in it (Ctrl+A
//   then BackSpace or Delete), it is blank, and so is its end of the period.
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
        connect(caixa, &QDateEdit::dateChanged, this, [this] {
            if (!m_propria)
                provisoria(false);
        });
        if (m_linha)
            m_linha->installEventFilter(this);
    }

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // A box being destroyed is no date box any more: its focus leaves from ~QWidget.
        if (!qobject_cast<QDateEdit *>(m_caixa) || !m_linha)
            return false;
        if (objeto == m_caixa)
            return eventoDaCaixa(evento);
        if (objeto == m_linha) {
            if (evento->type() == QEvent::MouseButtonPress)
                m_digitos.clear();
            if (evento->type() != QEvent::MouseButtonRelease ||
                static_cast<QMouseEvent *>(evento)->button() != Qt::LeftButton)
                return false;
            // The line places the cursor (or keeps what a drag selected), then the section
            // clicked is selected.
            m_linha->event(evento);
            selecionaSecaoDoClique();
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
    // What the box read before the digits being typed: its date, or the date it offered.
    struct Leitura
    {
        QDate data;
        bool oferecida = false;
    };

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
        case QEvent::FocusIn:
            entra(static_cast<QFocusEvent *>(evento));
            return true;
        case QEvent::FocusOut:
            m_entradaPorClique = false;
            m_secaoDoClique = QDateTimeEdit::NoSection;
            if (static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason)
                concluiDigitacao(true);
            return false;
        case QEvent::MouseButtonPress: // the calendar button or the frame: the selection stays
            m_entradaPorClique = false;
            m_digitos.clear();
            return false;
        case QEvent::KeyPress:
            m_entradaPorClique = false;
            return teclaDaCaixa(static_cast<QKeyEvent *>(evento));
        default:
            return false;
        }
    }

    void entra(QFocusEvent *evento)
    {
        // The box's rules for leaving it run before those of the form that watches it, so the
        // form reads what the box shows: installed again, this filter is the first.
        m_caixa->installEventFilter(this);
        m_digitos.clear();
        const bool ofereceAgora = !temDigito(m_linha->text());
        if (ofereceAgora)
            poeNaCaixa(agora().date(), true);
        m_entradaPorClique = evento->reason() == Qt::MouseFocusReason;
        // The box's own entry first (a Shift+Tab selects the year there), then the day, or the
        // section of a click that came before the focus (the click that brings the window
        // forward); a click that brings the focus selects on its release.
        m_caixa->event(evento);
        if (!m_entradaPorClique) {
            if (m_secaoDoClique != QDateTimeEdit::NoSection)
                selecionaSecao(ofereceAgora ? QDateTimeEdit::DaySection : m_secaoDoClique);
            else if (oferecida())
                selecionaSecao(QDateTimeEdit::DaySection);
        }
        m_secaoDoClique = QDateTimeEdit::NoSection;
    }

    void selecionaSecaoDoClique()
    {
        const bool entrada = m_entradaPorClique;
        m_entradaPorClique = false;
        m_digitos.clear();
        if (m_linha->hasSelectedText() || !dataDoTexto().isValid())
            return;
        // A blank box entered by the click shows the date it offers only now: the click aimed
        // at nothing there, and a date is typed from its day.
        const QDateTimeEdit::Section secao = entrada && oferecida()
                                                 ? QDateTimeEdit::DaySection
                                                 : secaoNaPosicao(m_linha->cursorPosition());
        if (m_caixa->hasFocus())
            selecionaSecao(secao);
        else
            m_secaoDoClique = secao;
    }

    bool teclaDaCaixa(QKeyEvent *tecla)
    {
        if (m_caixa->isReadOnly())
            return false;
        const int codigo = tecla->key();
        const Qt::KeyboardModifiers modificadores = tecla->modifiers() & ~Qt::KeypadModifier;
        if ((codigo == Qt::Key_Home || codigo == Qt::Key_End) && !modificadores) {
            m_digitos.clear();
            selecionaSecao(codigo == Qt::Key_Home ? QDateTimeEdit::DaySection
                                                  : QDateTimeEdit::YearSection);
            return true;
        }
        const QString texto = tecla->text();
        if (texto.size() == 1 && texto.front().isDigit() && !(modificadores & ~Qt::ShiftModifier))
            return digito(tecla);
        if (codigo == Qt::Key_Return || codigo == Qt::Key_Enter) {
            // Enter takes the date offered only while the box shows it untouched; the box's own
            // Enter announces its date again, which then changes nothing.
            const bool intocada = oferecida() && dataDoTexto().isValid();
            concluiDigitacao(false);
            const QScopedValueRollback<bool> propria(m_propria, !intocada);
            m_caixa->event(tecla);
            return true;
        }
        m_digitos.clear();
        if (codigo == Qt::Key_Tab || codigo == Qt::Key_Backtab) {
            // A blank box has no section to step to: Tab leaves it. Its own Tab would step from
            // the day to the month of an empty text (QLineEdit's "Invalid start position").
            if (temDigito(m_linha->text()) || !m_caixa->parentWidget())
                return false;
            QKeyEvent copia(tecla->type(), codigo, tecla->modifiers(), tecla->text());
            QCoreApplication::sendEvent(m_caixa->parentWidget(), &copia);
            return true;
        }
        const QString antes = m_linha->text();
        m_caixa->event(tecla);
        depoisDaTecla(antes);
        return true;
    }

    bool digito(QKeyEvent *tecla)
    {
        if (m_digitos.isEmpty())
            comecaDigitacao();
        m_digitos += tecla->text();
        if (m_digitos.size() == 8) {
            const QDate inteira = QDate::fromString(m_digitos, QStringLiteral("ddMMyyyy"));
            if (naFaixa(inteira)) {
                m_digitos.clear();
                poeNaCaixa(inteira, false);
                // In the year, as after a date typed from its day: the next Tab leaves the box.
                m_linha->setCursorPosition(int(m_linha->text().size()));
                return true;
            }
        }
        if (m_inicio != QDateTimeEdit::DaySection && m_digitos.size() > digitosAteOAno(m_inicio)) {
            releDesdeODia();
            return true;
        }
        const QString antes = m_linha->text();
        m_caixa->event(tecla);
        if (m_linha->text() == antes && m_inicio != QDateTimeEdit::DaySection) {
            releDesdeODia();
            return true;
        }
        depoisDaTecla(antes);
        return true;
    }

    // The first digit since the cursor was placed: the section it lands in is selected whole,
    // as a digit typed into a full section is refused.
    void comecaDigitacao()
    {
        if (!temDigito(m_linha->text())) {
            // Emptied while in it: typed into as a box entered blank.
            poeNaCaixa(agora().date(), true);
            selecionaSecao(QDateTimeEdit::DaySection);
        }
        m_antes = {m_caixa->date(), oferecida()};
        m_inicio = QDateTimeEdit::DaySection;
        if (!dataDoTexto().isValid())
            return; // a date partly typed: the digits go where the cursor is
        if (m_linha->hasSelectedText())
            m_inicio = secaoNaPosicao(m_linha->selectionStart());
        else if (!oferecida())
            m_inicio = secaoNaPosicao(m_linha->cursorPosition());
        selecionaSecao(m_inicio);
    }

    // The digits typed since the cursor was placed, typed again over what the box read before
    // them, from the day.
    void releDesdeODia()
    {
        const QString digitos = m_digitos;
        poeNaCaixa(m_antes.data, m_antes.oferecida);
        m_inicio = QDateTimeEdit::DaySection;
        selecionaSecao(QDateTimeEdit::DaySection);
        for (const QChar c : digitos) {
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, c);
            const QString antes = m_linha->text();
            m_caixa->event(&tecla);
            depoisDaTecla(antes);
        }
    }

    // After a key that the box took: text with no digit left is a blank box; a whole date typed
    // over the date offered is the box's date.
    void depoisDaTecla(const QString &antes)
    {
        const QString texto = m_linha->text();
        if (texto == antes)
            return;
        if (!temDigito(texto)) {
            m_digitos.clear();
            poeNaCaixa(QDate(), false);
        } else if (oferecida() && dataDoTexto().isValid()) {
            assumeDataOferecida();
        }
    }

    // The box is left (saindo) or Enter pressed: what it shows is what it reads.
    void concluiDigitacao(bool saindo)
    {
        const Leitura antes = m_digitos.isEmpty() ? Leitura{m_caixa->date(), oferecida()} : m_antes;
        m_digitos.clear();
        const QString texto = m_linha->text();
        if (!temDigito(texto)) {
            poeNaCaixa(QDate(), false);
            return;
        }
        const bool inteira = dataDoTexto().isValid();
        if (oferecida() || (!inteira && antes.oferecida)) {
            // Offered and never typed over with a whole date: blank when left; on Enter the date
            // offered, untouched, to type over again.
            if (saindo) {
                poeNaCaixa(QDate(), false);
            } else if (!inteira) {
                poeNaCaixa(agora().date(), true);
                selecionaSecao(QDateTimeEdit::DaySection);
            }
            return;
        }
        if (!inteira)
            poeNaCaixa(antes.data, false);
    }

    // Shows the date (blank for an invalid one), offered or the box's own; the box's date
    // changes are announced once, the date offered and the value the box takes meanwhile not.
    void poeNaCaixa(const QDate &data, bool oferecida_)
    {
        const QDate lida = dataDaCaixa(m_caixa);
        provisoria(oferecida_);
        {
            const QSignalBlocker b(m_caixa);
            // The text is drawn again even where the value stays.
            m_caixa->setDate(data.isValid() ? data : dataVazia);
        }
        if (dataDaCaixa(m_caixa) != lida)
            anuncia();
    }

    // Something was typed over the date offered, or a day picked in the calendar: it is the
    // box's date now. The value did not change, so the change from blank is signalled here.
    void assumeDataOferecida()
    {
        if (!oferecida())
            return;
        provisoria(false);
        anuncia();
    }

    void anuncia()
    {
        const QScopedValueRollback<bool> propria(m_propria, true);
        emit m_caixa->dateChanged(m_caixa->date());
    }

    // Only over a whole date: the sections of a date being typed are not where its format puts
    // them (selecting one there is what QLineEdit warns about).
    void selecionaSecao(QDateTimeEdit::Section secao)
    {
        if (dataDoTexto().isValid())
            m_caixa->setSelectedSection(secao);
    }

    // The date the box's text shows whole, every digit of its format there; invalid for text
    // being typed ("10/1/2026" is read as a date, but it is a month half typed), blank or out of
    // range.
    QDate dataDoTexto() const
    {
        const QString texto = m_linha->text();
        const QDate d = QDate::fromString(texto, m_caixa->displayFormat());
        return naFaixa(d) && d.toString(m_caixa->displayFormat()) == texto ? d : QDate();
    }

    bool naFaixa(const QDate &d) const
    {
        return d.isValid() && d > dataVazia && d <= m_caixa->maximumDate();
    }

    bool oferecida() const { return m_caixa->property(Provisoria).toBool(); }
    // While the box shows the date offered on entry it still reads blank (dataDaCaixa).
    void provisoria(bool sim) { m_caixa->setProperty(Provisoria, sim); }

    QDateEdit *m_caixa;
    QLineEdit *m_linha;
    QCalendarWidget *m_calendario = nullptr;
    // The box has just been entered by a click: its release is still to come to the line.
    bool m_entradaPorClique = false;
    // The section of a click on the box before it had the focus (its window was behind).
    QDateTimeEdit::Section m_secaoDoClique = QDateTimeEdit::NoSection;
    // The box's date is being set here, not typed: its change signal does not take the offer.
    bool m_propria = false;
    // The digits typed since the cursor was placed, the section they began in, and what the
    // box read before them.
    QString m_digitos;
    QDateTimeEdit::Section m_inicio = QDateTimeEdit::DaySection;
    Leitura m_antes;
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
