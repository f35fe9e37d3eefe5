#pragma once

// The form base of the tick lists (mass exclusion, archive, batch files): an in-memory list
// filled by the selection filter on show, on F3 and on F5, shown in a grid with one tick column
// and a counter that always equals the ticked rows. Subclasses give the columns and the action
// of their run button.

#include "app/filtro/uFiltrarSelecao.h"
#include "db/dataset/DataSet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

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

    struct Configuracao
    {
        QString legenda;       // window caption
        TipoLista tipo;        // what the selection filter lists
        QString nomeLista;     // cdsRAS
        QString nomeGrade;     // dbgRAS
        QString dicaGrade;     // "Selecione o RAS Desejado"
        QString marca;         // the tick column of this form (and mode)
        QStringList ordem;     // columns the list is ordered by
        QList<Coluna> colunas; // shown, in grid order; the others stay hidden
        QString nomeBotao;     // btnExcluir
        QString legendaBotao;  // "&Excluir"
        // "Selecione pelo menos um RAS para excluir!": the run button with nothing ticked shows
        // it instead of running; empty: the run decides.
        QString nenhumMarcado;
        // Permission ids of the form's menu item and the menus above it, asked again of the
        // user's profile when a run starts.
        QList<int> permissoes;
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

    // HostFiltro
    QWidget *formularioHost() override { return this; }
    TipoLista tipoLista(const ClientDataSet &) const override { return m_config.tipo; }
    void escreveRotulos(const RotulosFiltro &rotulos) override;

protected:
    // The run of the action button; the base has detached the grid and checked that the list
    // is not empty and the permission still holds. True asks for the list to be rebuilt through
    // the selection filter once the run is over.
    virtual bool executa() = 0;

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

    Configuracao m_config;
    ClientDataSet m_lista;
    DataSource m_fonte;
    int m_selecionados = 0;
    bool m_mostrado = false;
    bool m_rodando = false;

    QTableView *m_grade = nullptr;
    QLabel *lbFiltro = nullptr;
    QLabel *lbFiltro2 = nullptr;
    QLabel *lbFiltro3 = nullptr;
    QLabel *lbNumSel = nullptr;
    QPushButton *m_botao = nullptr;
};
