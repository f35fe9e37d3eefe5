#pragma once

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// Import of reference tables from a spreadsheet: a path, the target table and the mode.
class TfrmImportarTabelas : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmImportarTabelas(QWidget *parent = nullptr);

    QComboBox *cbCaminho;
    QPushButton *btnProcurar;
    QComboBox *cbTabela;
    QGroupBox *rgSobrepor;
    QRadioButton *rbIncluir;
    QRadioButton *rbSobrepor;
    QPushButton *btnImportar;
    QPushButton *btnSair;

    // 0 include, 1 overwrite, -1 none chosen.
    int modo() const;

    void btnProcurarClick();
    void cbCaminhoExit();
    void btnImportarClick();

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    QButtonGroup *m_grupo;
    bool m_historicoCarregado = false;
};
