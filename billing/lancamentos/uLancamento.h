#pragma once

// The additional entries of one party: the party's entries in a grid, the current one in the
// fields, the classifier list and the invoice field with its dialog.

#include "base/pesquisa/Pesquisa_Regras.h"
#include "billing/nucleo/Lancamento_Regras.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class TfrmLancamento : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmLancamento(QWidget *parent = nullptr);
    ~TfrmLancamento() override;

    QLineEdit *dbeID_Adq_Vend;
    QToolButton *btnPesquisa_Adq_Vend;
    QLineEdit *edNome;
    QLineEdit *dbeID_Despesa;
    QToolButton *btnPesquisa_Despesa;
    QLineEdit *edDespesa;
    QLineEdit *dtData_Lcto;
    QLineEdit *dbeValor;
    QLineEdit *dbeDescricao;
    QLabel *lbClassificador;
    QComboBox *cbClassificador;
    QLabel *lbNr_NF;
    QLineEdit *dbeNr_NF;
    QTableWidget *dbgLcto;
    QPushButton *btnIncluir;
    QPushButton *btnSalvar;
    QPushButton *btnExcluir;
    QPushButton *btnSair;

    // The lookups the form opens (PesquisaRegistro; tests answer them).
    std::function<QVariant(const PedidoPesquisa &)> pesquisa;
    // The invoice data dialog for the entry's party: the invoice it hands back (key, number).
    std::function<std::optional<QPair<qint64, QString>>(qint64 cliente, const QString &numero)>
        dialogoNF;

    void cargaParte();
    void btnIncluirClick();
    bool btnSalvarClick();
    void btnExcluirClick();
    // F2: the party's entries searched; the grid goes to the chosen one.
    void pesquisaLancamento();
    void saiNF();
    void dialogoNotaFiscal();

    // The entry on screen (null before a party is loaded).
    const Lancamento *atual() const;
    qint64 parte() const { return m_parte; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montaLayout();
    void ligaSinais();
    void reinicia();
    void bloqueia(bool sim);
    void mostraAtual();
    void mostraGrade();
    void mostraDespesa();
    void vaiPara(int linha);
    void alteraAtual(const std::function<void(Lancamento &)> &f);
    void novoLancamento();

    bool m_temOperador = false;
    bool m_mostrando = false;
    bool m_mostrado = false;
    qint64 m_parte = 0;
    QList<Lancamento> m_linhas;
    QList<bool> m_alteradas;
    int m_atual = -1;
};
