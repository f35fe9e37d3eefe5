#pragma once

#include <QMap>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The configuration form: edits the one CONFIG row. The screen holds the changes until
// "Salvar"; closing with changes asks to save, discard or stay (an applied logo stays). A save
// over a row changed since it was read is refused. With the finance functions on,
// closing first shows the commission-values form modally (Ambiente::abreConfigComissao, set by
// the settlement area; skipped while it is not).
class TfrmConfig : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmConfig(QWidget *parent = nullptr);
    ~TfrmConfig() override;

    // Loads the screen from CONFIG (the showing does it too).
    void carrega();
    // "Salvar": writes the screen into CONFIG with its audit row; false after an error.
    bool btnSalvarClick();

    // True when the screen differs from what was loaded or last saved.
    bool modificado() const;

    // Text of an NBS description box for a code.
    static QString descricaoNBS(const QString &codigo);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void montaTela();
    QGroupBox *montaGeral();
    QGroupBox *montaQuilom();
    QHBoxLayout *montaBotoes();
    void saiNBS(QLineEdit *codigo, QLineEdit *descricao);
    void pesquisaNBS(QLineEdit *codigo, QLineEdit *descricao, QWidget *proximo);
    void procuraLogotipo();
    void procuraArqXTR();
    void procuraQUILOM();
    void mostraLogotipo();
    void modoEscolhido(int indice);

    QMap<QString, QString> estadoTela() const;

    bool m_carregado = false;
    bool m_fechando = false;
    QVariantMap m_lido;            // the CONFIG columns as read, to refuse overwriting a change
    QMap<QString, QString> m_tela; // the screen as loaded or last saved

public:
    // Controls, named as on the screen.
    QLineEdit *dbeCNPJ_Cliente = nullptr;
    QLineEdit *dbeRAS_UltReg = nullptr;
    QLineEdit *dbeRVS_UltReg = nullptr;
    QCheckBox *cbRAS_RefAuto = nullptr;
    QCheckBox *cbRVS_RefAuto = nullptr;
    QLineEdit *dbeLogotipo = nullptr;
    QToolButton *btnLogotipo = nullptr;
    QLabel *imgLogotipo = nullptr;
    QLineEdit *dbeArq_XTR = nullptr;
    QToolButton *btnProcurar_Arq_XTR = nullptr;
    QButtonGroup *rgTipoComp = nullptr;
    QLineEdit *dbeID_NBS = nullptr;
    QToolButton *btnProcurar_NBS = nullptr;
    QLineEdit *edNBS = nullptr;
    QLineEdit *dbeID_NBS_Outros = nullptr;
    QToolButton *btnProcurar_NBS_Outros = nullptr;
    QLineEdit *edNBS_Outros = nullptr;
    QComboBox *cbModoPrestacao = nullptr;
    QLineEdit *dbeCod_Desp = nullptr;
    QLineEdit *dbeCod_Docto = nullptr;
    QLineEdit *dbeCaminho_QUILOM = nullptr;
    QToolButton *btnProcurar_QUILOM = nullptr;
    QButtonGroup *rgNr_DI = nullptr;
    QButtonGroup *rgDI_Vinc = nullptr;
    QPushButton *btnSalvar = nullptr;
    QPushButton *btnSair = nullptr;
};
