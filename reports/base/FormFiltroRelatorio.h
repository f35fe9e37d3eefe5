#pragma once

// The frame of every printed-report filter form: the party code with its name and lookup, the
// record reference (forms that have one), the shared period, "&Gerar" and "&Sair", and the rules
// that enable, clear and check them. A report form is a thin subclass: a profile choosing the
// variants below, its own extra inputs in areaExtra, and gera() building the request.

#include "reports/base/ExecucaoRelatorio.h"
#include "reports/base/FiltroRelatorio.h"

#include <QSqlDatabase>
#include <QString>
#include <QWidget>

class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
struct LadoLote;

// The variants of the shared filter form. Defaults are those of most forms; each field says
// which forms differ.
struct PerfilFormRelatorio
{
    // The side: the reference reads and looks up its record table (RAS or RVS) with its key,
    // and the object names take its party: edID_Adquirente, edAdquirente,
    // btnPesquisa_Adquirente, lbAdquirente (sale side ..._Vendedor).
    const LadoLote *lado = nullptr;

    // Side texts. rotuloParte is the party label ("Adquirente:", sale side "Vendedor:"); the
    // hints of the code, the name box and the lookup button ("Informe o Adquirente",
    // "Nome do Adquirente", "Pesquisar Adquirente"; per-counterparty sale side
    // "Informe o Vendedor / Adquirente" ...).
    QString rotuloParte;
    QString dicaParte;
    QString dicaNomeParte;
    QString dicaPesquisaParte;

    // Not-found texts of the name box. parteNaoEncontrada: a code without party
    // ("<Adquirente não encontrado>", sale side "<Vendedor não encontrado>"), also shown for a
    // code that is not a whole number. parteVazia: what an empty code shows (empty for most;
    // the per-counterparty forms show their not-found text there too).
    QString parteNaoEncontrada;
    QString parteVazia;

    // A found party moves the focus to the initial date (every form but the checking form).
    bool parteEncontradaVaiParaData = true;

    // With a record reference (checking and registration-data forms): edID_RAS / edID_RVS,
    // "Referência RAS:", its lookup; a found party disables it and its lookup button, an
    // empty code enables them again.
    bool comReferencia = false;
    // A found reference first clears the period (registration-data form).
    bool referenciaLimpaPeriodo = false;
    // A reference without record clears the fields as showing the form does (checking forms).
    bool referenciaNaoEncontradaLimpa = false;

    // Leaving the initial date box also runs the date-order check (per-counterparty forms and
    // the sale-side deadline form).
    bool dataInicialConfereOrdem = false;
    // What an initial date disables on leaving its box: nothing; the reference and its lookup
    // button (checking forms: enabled again when the date is blank and the code empty); only the
    // reference box (registration-data forms: enabled again when the date is blank).
    enum class DataInicialDesliga { Nada, ReferenciaEPesquisa, SoReferencia };
    DataInicialDesliga dataInicialDesliga = DataInicialDesliga::Nada;

    // Showing the form always clears the period (in every open report form, it is shared);
    // this also clears the code, the name and the reference (acquisition-side checking form).
    bool mostrarLimpaParteEReferencia = false;

    // Where "Por favor preencha um dos critérios..." sends the focus: the party code (most
    // forms) or the reference (acquisition-side checking and registration-data, sale-side
    // checking).
    CampoFiltroRelatorio focoSemCriterio = CampoFiltroRelatorio::Parte;
};

// The profile texts of the usual party label and hints for a side ("Adquirente" / "Vendedor").
PerfilFormRelatorio perfilPadrao(const LadoLote &lado);

class FormFiltroRelatorio : public QWidget
{
    Q_OBJECT
public:
    // The form reads through the program connection (bancoConectado()).
    explicit FormFiltroRelatorio(const PerfilFormRelatorio &perfil, QWidget *parent = nullptr);
    ~FormFiltroRelatorio() override;

    const PerfilFormRelatorio &perfil() const { return m_perfil; }
    QSqlDatabase banco() const { return m_db; }

    // The filters as typed now (trimmed texts; a blank date is invalid).
    FiltrosRelatorio filtros() const;

    // The exits of the boxes (also on Enter; public for tests): the party code, the reference,
    // the initial and the final date.
    void saiParte();
    void saiReferencia();
    void saiDataInicial();
    void saiDataFinal();
    // What showing the form clears (see mostrarLimpaParteEReferencia).
    void limpaAoMostrar();

    // Runs the request under the run lock with "&Gerar" disabled (a second start meanwhile is
    // refused); the result of executaRelatorio.
    bool executa(const PedidoRelatorio &pedido);
    bool emExecucao() const { return m_emExecucao; }

    // Controls (object names per side and the Parts').
    QLabel *lbParte = nullptr;
    QLineEdit *edID_Parte = nullptr;
    QPushButton *btnPesquisa_Parte = nullptr;
    QLineEdit *edParte = nullptr;
    QLabel *lbReferencia = nullptr;                // null without reference
    QLineEdit *edID_Referencia = nullptr;          // edID_RAS / edID_RVS; null without reference
    QPushButton *btnPesquisa_Referencia = nullptr; // btnPesquisa_RAS / _RVS; null without
    QLabel *lbData_Inicial = nullptr;
    QDateEdit *dtData_Inicial = nullptr;
    QLabel *lbData_Final = nullptr;
    QDateEdit *dtData_Final = nullptr;
    QPushButton *btnGerar = nullptr;
    QPushButton *btnSair = nullptr;
    // The form's own inputs go here (between the period and the buttons).
    QWidget *areaExtra = nullptr;
    QVBoxLayout *layoutExtra = nullptr;

    // Puts another widget in the party label's place (the per-counterparty role box); the
    // label is deleted.
    void trocaRotuloParte(QWidget *rotulo);

protected:
    // "&Gerar" after the three checks passed and with a party code that is a whole number (or
    // none): builds the request and calls executa().
    virtual void gera() = 0;

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    void clicaGerar();
    void pesquisaParteClicada();
    void pesquisaReferenciaClicada();
    QWidget *campo(CampoFiltroRelatorio c) const;

    PerfilFormRelatorio m_perfil;
    QSqlDatabase m_db;
    QGridLayout *m_grade = nullptr;
    bool m_emExecucao = false;
};
