#pragma once

#include "base/filtro/FiltrarSelecao_Regras.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TfrmFiltrarSelecao;

// The period shared by the filter dialogs and the report forms: the main window's one-row
// record with DATA_INICIAL and DATA_FINAL. Until the main window binds its record the period
// is kept here, so every dialog still shows the period typed last.
class PeriodoFiltro : public QObject
{
    Q_OBJECT
public:
    static PeriodoFiltro &instancia();

    void liga(ClientDataSet *registro);
    QDate inicial() const;
    QDate final() const;
    void setInicial(const QDate &d);
    void setFinal(const QDate &d);

signals:
    void mudou();

private:
    QDate le(const QString &campo, const QDate &proprio) const;
    void grava(const QString &campo, const QDate &d);
    QPointer<ClientDataSet> m_registro;
    QDate m_inicial;
    QDate m_final;
};

// A list form that the filter fills. Each host keeps its own filter state: the dialogs it
// opens are bound to it and to the list they were opened on, end when it closes, and its
// re-run uses its own latest dialog.
class HostFiltro
{
public:
    virtual ~HostFiltro();

    // The form itself; its dialogs are its children.
    virtual QWidget *formularioHost() = 0;
    // The kind of one of its lists.
    virtual TipoLista tipoLista(const ClientDataSet &lista) const = 0;
    // Exclusion and archive forms: lbFiltro, lbFiltro2 and lbFiltro3.
    virtual void escreveRotulos(const RotulosFiltro &rotulos) { Q_UNUSED(rotulos) }
    // Archive forms: archive mode (true) or recover mode (false).
    virtual bool modoArquivamento() const { return true; }
    // Batch-file lists: whether a row stays out of a new batch, from its own STATUS and its
    // batch's (the batch state's rule, batches/nucleo's retidaPeloLote).
    virtual bool retidaPeloLote(const QString &statusLinha, const QString &statusLote) const = 0;

    // FormShow: a new modal dialog on the list; true when the selection ran.
    bool abreFiltroModal(ClientDataSet &lista);
    // F3 in a grid: a new modeless dialog on that grid's list.
    TfrmFiltrarSelecao *abreFiltro(ClientDataSet &lista);
    // After "Gerar Lote" and "Registrar": this host's latest dialog selects again with its
    // settings as they were left; false when the host has no dialog.
    bool reexecutaFiltro();
    TfrmFiltrarSelecao *ultimoFiltro() const { return m_ultimo; }

private:
    TfrmFiltrarSelecao *novoFiltro(ClientDataSet &lista);
    QPointer<TfrmFiltrarSelecao> m_ultimo;
};

class TfrmFiltrarSelecao : public QDialog
{
    Q_OBJECT
public:
    TfrmFiltrarSelecao(HostFiltro &host, ClientDataSet &lista);
    ~TfrmFiltrarSelecao() override;

    // The filter as the screen and the shared period hold it now.
    Filtro filtro() const;
    TipoLista tipo() const { return m_tipo; }
    // Whether the host and its list are still there to be filled.
    bool vinculado() const;
    // Forgets the host: a later "Selecionar" fills nothing.
    void desliga();

    QButtonGroup *grupoCampo() const { return m_grupo; }

public slots:
    // "Selecionar": empties and fills the host's list, then closes; false when it did not run.
    bool btnSelecionarClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montaTela();
    void campoClicado(int item);
    void saiCodigo();
    void pesquisaParte();
    void confereDatas();
    void mostraPeriodo();

    HostFiltro *m_host = nullptr;
    QPointer<QWidget> m_janelaHost;
    QPointer<ClientDataSet> m_lista;
    TipoLista m_tipo;

    QButtonGroup *m_grupo = nullptr;
    QLabel *lbID_Adq_Vend = nullptr;
    QLineEdit *edID_Adq_Vend = nullptr;
    QToolButton *btnPesquisa_Adq_Vend = nullptr;
    QLineEdit *edAdq_Vend = nullptr;
    QDateEdit *dtDataInicial = nullptr;
    QDateEdit *dtDataFinal = nullptr;
    QComboBox *cbLote = nullptr;
    QPushButton *btnSelecionar = nullptr;
    QPushButton *btnSair = nullptr;
};
