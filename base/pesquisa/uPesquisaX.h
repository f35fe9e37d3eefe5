#pragma once

// The lookup dialog that serves every record search: pick the field, type part of a value,
// choose a row; Insert opens the table's register and brings back the record saved there.

#include "base/pesquisa/Pesquisa_Regras.h"
#include "db/dataset/DataSet.h"

#include <QDialog>
#include <QPointer>
#include <QVariant>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QTableView;

class TfrmPesquisa : public QDialog
{
    Q_OBJECT
public:
    // The dialog works on its own copy of the lookup pair, so that a lookup opened from a
    // register that this one opened leaves this one's rows alone.
    explicit TfrmPesquisa(const PedidoPesquisa &pedido, QWidget *parent = nullptr);
    ~TfrmPesquisa() override;

    QLineEdit *edtPesquisa;
    QGroupBox *dbrPesquisa;
    QTableView *dbgPesquisa;

    // Runs the search typed in edtPesquisa on the selected option (nothing for blank text).
    void ExecutaPesquisa();
    // The Insert key: opens the table's register; a record saved there is searched by its key
    // and returned at once.
    void Incluir();

    int opcaoSelecionada() const; // -1 when none
    void selecionaOpcao(int posicao);

    // The key field of the chosen row; empty text when none was chosen or the value is null.
    QVariant resultado() const { return m_resultado; }
    bool escolheu() const { return m_escolheu; }

    ClientDataSet &cdsPesquisa() { return m_cds; }
    const VestimentaPesquisa &vestimenta() const { return m_vestimenta; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void abre(const ComandoPesquisa &comando);
    void veste();
    void escolheAtual();
    void carregaMais();
    bool executa(const std::function<void()> &f);

    QString m_tabela;
    QString m_campoChave;
    CondicaoSql m_filtro;
    QPointer<QAction> m_itemIncluir;
    QList<OpcaoPesquisa> m_opcoes;
    QString m_origem;
    QButtonGroup *m_grupo;
    SqlDataSet m_sql;
    ClientDataSet m_cds{QStringLiteral("cdsPesquisa")};
    DataSource *m_modelo;
    VestimentaPesquisa m_vestimenta;
    ComandoPesquisa m_ultimo;
    QString m_ultimaBusca; // option and text of the last search, so leaving the edit after
                           // Enter does not run the same search again
    int m_limite = PaginaPesquisa;
    bool m_escolheu = false;
    QVariant m_resultado = QString();
};

// Shows the lookup modally and returns the chosen row's key field (empty text for none).
// Insert works when the request's item is given and enabled (the user's right to that
// register), through the register installed with registraCadastroPesquisa.
QVariant PesquisaRegistro(const PedidoPesquisa &pedido);
