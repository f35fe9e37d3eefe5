#pragma once

// The form base of the tick lists (mass exclusion, archive, batch files, re-send and protocol
// follow-up): an in-memory list filled by the selection filter on show, on F3 and on F5, shown
// in a grid with one tick column and a counter that always equals the ticked rows. Subclasses
// give the columns, the legends that tick one kind of row, the colours of the rows, the keys of
// the grid and the actions of their run buttons. While a run (or a window it opens, such as the
// portal) is going on the form is inert: ticks, keys, buttons and closing are refused.

#include "base/filtro/uFiltrarSelecao.h"
#include "db/dataset/DataSet.h"
#include "records/listas/ModeloListaMarcada.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;

class FormListaMarcada : public QWidget, public HostFiltro
{
    Q_OBJECT
public:
    struct Coluna
    {
        QString campo;
        QString titulo;
        int largura = 0; // characters; 0 leaves the grid's width
    };

    struct Legenda
    {
        QString nome;  // lbInclusao
        QString texto; // "RAS a Registrar"
        QColor cor;
        // Empty: the caption only names the colour, a double click ticks nothing.
        std::function<bool(const ClientDataSet &lista, int linha)> pertence;
        bool cliqueSimples = false; // ticks on a single click (a double click acts once)
    };

    struct Configuracao
    {
        QString legenda;   // window caption
        TipoLista tipo;    // what the selection filter lists
        QString nomeLista; // cdsRAS
        QString nomeGrade; // dbgRAS
        QString dicaGrade; // "Selecione o RAS Desejado"
        QString marca;     // the tick column of this form (and mode)
        QStringList ordem; // columns the list is ordered by
        // Ordered first by this class of a row (the batch forms: registrations, then waiting
        // rectifications); empty: by the columns only.
        std::function<int(const ClientDataSet &lista, int linha)> classeOrdem;
        QList<Coluna> colunas; // shown, in grid order; the others stay hidden
        QString nomeBotao;     // btnExcluir
        QString legendaBotao;  // "&Excluir"
        // "Selecione pelo menos um RAS para excluir!": the run button with nothing ticked shows
        // it instead of running; empty: the run decides.
        QString nenhumMarcado;
        // Permission ids of the form's menu item and the menus above it, asked again of the
        // user's profile when a run starts.
        QList<int> permissoes;

        // Batch forms and their kin.
        QString rotuloGrade; // lbCodigo above the grid ("Selecione o RAS:"); empty: none
        QString rotuloTeclas = QStringLiteral("<F3> - Filtrar Seleção / <F5> - Recarregar ");
        bool rotulosFiltro = true; // lbFiltro, lbFiltro2, lbFiltro3 (the filter's captions)
        QString dicaBotao;         // hint of the run button
        QString legendaSair = QStringLiteral("&Sair");
        QString dicaSair;
        // Bold captions under the grid in their row colour; a double click ticks the rows
        // of their kind and unticks every other row.
        QList<Legenda> legendas;
        ModeloListaMarcada::CorLinha corLinha; // text colour of a row (tick cell excepted)
        QColor fundoSelecionado;               // background of a selected cell
        QSize tamanho;                         // the window's starting size; empty: the base's
        // After a run that asks for it: the filter dialog again (exclusion, archive), or the
        // host's last selection run again with its settings (batch forms).
        bool repeteSelecao = false;
        // Forms that fill their list themselves (montaLista) on show, on F5 and after a run,
        // with their own columns; no selection filter.
        bool listaPropria = false;
        QList<DefinicaoCampo> campos;
        bool marcarTodos = true; // "Marcar Todos", "Desmarcar Todos" and the counter shown
        // A column's text in the grid (an edit mask), after the base's own.
        QList<QPair<QString, std::function<QString(const QVariant &)>>> formatos;
    };

    explicit FormListaMarcada(const Configuracao &c, QWidget *parent = nullptr);
    ~FormListaMarcada() override;

    ClientDataSet &lista() { return m_lista; }
    const Configuracao &configuracao() const { return m_config; }
    // The number lbNumSel shows.
    int selecionados() const { return m_selecionados; }

    // FormShow and F5: empties the list and shows the selection filter modally.
    void recarrega();
    // After the filter filled the list: order, first row, counter "0".
    void aposSelecao();
    void marcaTodos();
    void desmarcaTodos();
    // Click, double click, Enter and Space on a row.
    void alternaLinha(int linha);
    // A double click on the legend: its rows ticked, every other row unticked.
    void marcaLegenda(int legenda);
    // A run (or a window a run opened) is going on: the form takes no input.
    bool inerte() const { return m_rodando; }
    // The grid's model (tick as a check state, colours as roles).
    const ModeloListaMarcada &modelo() const { return m_fonte; }

    // HostFiltro
    QWidget *formularioHost() override { return this; }
    TipoLista tipoLista(const ClientDataSet &) const override { return m_config.tipo; }
    bool retidaPeloLote(const QString &statusLinha, const QString &statusLote) const override;
    void escreveRotulos(const RotulosFiltro &rotulos) override;

protected:
    // The run of the action button; the base has checked that the list is not empty and the
    // permission still holds, and the form takes no input until it ends (the grid still shows
    // the list). True asks for the list to be rebuilt through the selection filter once the run
    // is over.
    virtual bool executa() = 0;
    // The list filled by the form itself (listaPropria): emptied first by the base.
    virtual void montaLista() {}

    // A further run button after the first (btnRegistrar), guarded as the first: inert form,
    // grid detached, list not empty, permission still held. Returns the button.
    QPushButton *adicionaAcao(const QString &nome,
                              const QString &legenda,
                              const QString &dica,
                              std::function<bool()> executa);
    // The grid's key table: F2 to F5 by default F3 (the filter, modeless) and F5 (reload);
    // an empty action swallows the key. Enter, Space and Insert are the base's.
    void defineTecla(int tecla, std::function<void()> acao);
    // The list built again: the filter dialog shown modally (recarrega) or, for the forms that
    // repeat their selection, the host's last selection run again.
    void reconstroiLista();

    // The grid stops following the list during bulk changes and is attached again after.
    void desligaGrade();
    void ligaGrade();
    void atualizaContador();
    // Removes the list row whose column holds the value (a moved or deleted record).
    void removeDaLista(const QString &coluna, const QString &valor);
    void removeDaLista(const QString &coluna,
                       const QString &valor,
                       const QString &coluna2,
                       const QString &valor2);

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    QTableView *grade() const { return m_grade; }
    QPushButton *botaoAcao() const { return m_botao; }

private:
    void montaTela();
    void clicaAcao();
    void roda(const std::function<bool()> &executa, QPushButton *botao);

    Configuracao m_config;
    ClientDataSet m_lista;
    ModeloListaMarcada m_fonte;
    QHash<int, std::function<void()>> m_teclas;
    QList<QLabel *> m_legendas;
    QList<QPushButton *> m_botoes;
    int m_selecionados = 0;
    bool m_mostrado = false;
    bool m_rodando = false;

    QTableView *m_grade = nullptr;
    QLabel *lbFiltro = nullptr;
    QLabel *lbFiltro2 = nullptr;
    QLabel *lbFiltro3 = nullptr;
    QLabel *lbNumSel = nullptr;
    QPushButton *m_botao = nullptr;
    QPushButton *btnSair = nullptr;
    QHBoxLayout *m_base = nullptr;
};
