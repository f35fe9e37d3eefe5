#pragma once

#include <QHash>

#include "registers/base/FormCadastro.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QRadioButton;

// Register of the parties of the records (ADQ_VEND): national clients and foreign vendors and
// acquirers, filled by F7 from the company registry, with the rectification offer on save and
// the auxiliary data of a client on close.
class TfrmAdq_Vend : public FormCadastro
{
    Q_OBJECT
public:
    explicit TfrmAdq_Vend(QWidget *parent = nullptr);

    QLineEdit *dbeID_Adq_Vend;
    QToolButton *btnPesquisa_Adq_Vend;
    QComboBox *cbNacionalidade;
    QComboBox *cbPessoa;
    QLineEdit *dbeCNPJ_CPF;
    QLineEdit *dbeNome;
    QLineEdit *dbeNome_Resumido;
    QLineEdit *dbeEndereco;
    QLineEdit *dbeNumero;
    QLineEdit *dbeComplemento;
    QLineEdit *dbeBairro;
    QLineEdit *dbeCidade;
    QComboBox *cbUF;
    QLineEdit *dbeCEP;
    QLineEdit *dbePais;
    QToolButton *btnPesquisa_Pais;
    QLineEdit *edPais;
    QLineEdit *dbeNIF;
    QGroupBox *gbMotivoNIF;
    QButtonGroup *rgMotivoNIF;
    QComboBox *cbTipoEmpresa;
    QLineEdit *dbeTelefone;
    QLineEdit *dbeEmail;
    QLineEdit *dbeContato;
    QGroupBox *gbValores_Cobranca;
    QLineEdit *dbeValor_Processo;
    QLineEdit *dbeValor_Periodo;
    QLineEdit *dbeValor_Processo_Pagto;
    QLineEdit *dbeValor_Periodo_Pagto;

    void btnIncluirClick() override;
    void btnPesquisa_PaisClick();
    // F7 in the CNPJ/CPF field.
    void consultaCNPJ();
    // Leaving the country field: the country's name.
    void dbePaisExit();
    // Leaving the NIF field: the reason applies only to an empty NIF.
    void dbeNIFExit();

protected:
    PedidoPesquisa pedidoPesquisa() const override;
    void aoReiniciar() override;
    void aoCarregar() override;
    void aoNovo() override;
    void antesDeGravar(ClientDataSet &cds) override;
    bool gravaRegistro() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    struct CampoValor
    {
        QLineEdit *campo;
        QString coluna;
    };
    QList<CampoValor> valores() const;
    QList<CampoValor> mascarados() const;

    void montaMotivoNIF();
    void montaTela();
    QGridLayout *montaDados();
    void montaValores();
    void ordenaTabulacao();
    void ligaCampos();

    void regraNacionalidade();
    void regraMascara();
    void mostraMascarados();
    void mostraValores();
    void limpaMotivoNIF();
    void selecionaUF(const QString &uf);
    void pintaPais();
    void limitaCampos();
    // Width of a text column in characters, read once from the catalogue.
    int largura(const QString &coluna);

    QHash<QString, int> m_larguras;
    bool m_mostrando = false; // the screen is being filled by the program, not typed
};
