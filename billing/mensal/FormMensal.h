#pragma once

// What the two monthly workbook forms share: the month and year lists, "&Gerar" and "&Sair",
// the run that holds the window (its controls off, "&Gerar" included, and no second run) and
// the closing message that offers to open the folder or the file.

#include <QWidget>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

class FormMensal : public QWidget
{
    Q_OBJECT
public:
    QComboBox *cbMes;
    QComboBox *cbAno;
    QPushButton *btnGerar;
    QPushButton *btnSair;

    void btnGerarClick();
    // The month chosen (1-12) and the year typed; 0 when blank.
    int mes() const;
    int ano() const;
    bool gerando() const;

protected:
    // unidade: the name its error lines carry in ERRO.LOG.
    FormMensal(const QString &nome, const QString &titulo, const QString &unidade, QWidget *parent);
    // Where the form puts its own controls (row 0 on); the month row and the buttons follow.
    QGridLayout *grade() const { return m_grade; }
    // Adds the month row at `linha`, and the buttons at theirs.
    void montaMes(int linha);
    void montaBotoes(int linha);

    // The run; returns the file written, empty when none.
    virtual QString gera() = 0;
    // The closing message for the file in Planilha/ of the program folder.
    void avisaArquivo(const QString &nomeArquivo);
    QString unidade() const { return m_unidade; }
    // Planilha/ of the program folder, created when missing.
    static QString pastaPlanilha();

    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    QGridLayout *m_grade;
    QLabel *m_rotuloMes;
    QString m_unidade;
};
