/*
 * Declares the service register form, built on FormCadastro, with two panels: one for the
 * service's own fields and one for the list of classifications linked to it. The widgets and their
 * exit and click handlers are public members. FormCadastro drives searching, loading, starting a
 * new record and saving through the protected overrides. The classification list has its own
 * dataset and data source, apart from the record the base form edits.
 */
#pragma once

#include "registers/base/FormCadastro.h"

#include <QList>

class ClientDataSet;
class DataSource;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QTableView;

// Register of services (SERVICO): templates a record's operation can take over, with the
// classifications linked to each (SERVICO_ENQUAD) in a panel of its own.
class TfrmServico : public FormCadastro
{
    Q_OBJECT
public:
    explicit TfrmServico(QWidget *parent = nullptr);
    ~TfrmServico() override;

    // Service panel: each code box that has a search button (NBS, country, currency) is followed
    // by a second box paired with it.
    QFrame *pnlServico;
    QLineEdit *dbeID_Servico;
    QToolButton *btnPesquisa_Servico;
    QLineEdit *dbeDescricao;
    QLineEdit *dbeID_NBS;
    QToolButton *btnPesquisa_NBS;
    QLineEdit *edNBS;
    QLineEdit *dbeID_Pais;
    QToolButton *btnPesquisa_Pais;
    QLineEdit *edPais;
    QLineEdit *dbeID_Moeda;
    QToolButton *btnPesquisa_Moeda;
    QLineEdit *edMoeda;
    QLineEdit *dbeValor;
    QComboBox *cbModoPrestacao;

    QFrame *pnlEnquadramento;
    QLineEdit *dbeID_Enquadramento;
    QToolButton *btnPesquisa_Enquad;
    QLineEdit *edEnquadramento;
    // Grid over the classification list, with its own include, save, delete and exit buttons.
    QTableView *dbgEnquadramento;
    QPushButton *btnIncluir_Enquadramento;
    QPushButton *btnSalvar_Enquadramento;
    QPushButton *btnExcluir_Enquadramento;
    QPushButton *btnSair_Enquadramento;

    // The in-memory list of the service's classifications, in code order.
    ClientDataSet &cdsEnquad() { return *m_cdsEnquad; }
    // Rebuilds the list from the database.
    void AtualizaEnquad();

    void dbeID_NBSExit();
    void dbeID_PaisExit();
    void dbeID_MoedaExit();
    void dbeID_EnquadramentoExit();
    void btnPesquisa_NBSClick();
    void btnPesquisa_PaisClick();
    void btnPesquisa_MoedaClick();
    void btnPesquisa_EnquadClick();
    void btnIncluir_EnquadramentoClick();
    void btnSalvar_EnquadramentoClick();
    void btnExcluir_EnquadramentoClick();

protected:
    PedidoPesquisa pedidoPesquisa() const override;
    void aoReiniciar() override;
    void aoCarregar() override;
    void aoNovo() override;
    void antesDeGravar(ClientDataSet &cds) override;
    bool gravaRegistro() override;
    void aposGravar() override;
    // Answers false, so the base form is told not to move focus when a record is loaded.
    bool focaAoCarregar() const override { return false; }
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaListaEnquadramento();
    void montaTela();
    QHBoxLayout *montaPainelServico();
    void montaPainelEnquadramento();
    void ordenaTabulacao();
    void ligaCampos();
    void mostraCamposServico();
    void pintaCaixas();
    // Takes the code box, the box that receives the text and a table number.
    void descricao(QLineEdit *codigo, QLineEdit *caixa, int tabela);
    void reacaoLista();
    void moveListaPara(const QString &codigo);
    QString codigoServico();
    QString codigoNBS() const;

    ClientDataSet *m_cdsEnquad;
    DataSource *m_dsEnquad;
    bool m_suspensa = false; // the list's row-change reaction is suspended
    bool m_mostrandoServico = false;
};
