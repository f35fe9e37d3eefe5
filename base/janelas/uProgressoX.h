#pragma once

// The progress window of the long loops (imports, batch generation, exports, archiving, mass
// exclusion). One at a time, in frmProgresso; the caller closes it when its loop ends. Work below
// the forms reaches it through the Progresso service, whose implementation here is the only
// code of the program that lets pending input through meanwhile.

#include "platform/Progresso.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmProgresso : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmProgresso(QWidget *parent = nullptr);
    ~TfrmProgresso() override;

    QProgressBar *pbProgresso;
    QPushButton *btnCancelar; // shown only for work that can stop (ofereceCancelamento)
    bool cancelado = false;

protected:
    void closeEvent(QCloseEvent *e) override;
};

// The open progress window, null when none.
extern TfrmProgresso *frmProgresso;

// Opens the progress window (or takes over the open one) with the trimmed caption and the bar
// at the position of the maximum.
void MostraProgresso(int posicao, int maximo, const QString &titulo);

// One step of a loop: lets the program handle pending input and paint, moves the bar (the
// progress window's when none is given), sets the window caption and the optional labels of the
// calling form (the text, and the whole percentage with "%"), and handles pending input again.
// Input waits while a RetencaoEntrada exists.
void AtualizaProgresso(QProgressBar *barra,
                       int posicao,
                       int maximo,
                       const QString &texto,
                       QLabel *lbTexto = nullptr,
                       QLabel *lbPercentual = nullptr);

// Closes the progress window when open.
void FechaProgresso();

// The whole part of posicao / maximo * 100 followed by "%" ("33%" for 1 of 3); a maximum below
// 1 gives "0%" instead of a division by zero.
QString PercentualProgresso(int posicao, int maximo);

// The program's Progresso: the bar on this window, the please-wait display on TfrmMensagem.
class ProgressoJanela : public Progresso
{
public:
    void inicia(int total, const QString &texto) override;
    void avanca(int posicao, int total, const QString &texto) override;
    void termina() override;
    void aguarde(const QString &texto) override;
    void fimAguarde() override;
    QString textoAguarde() const override;
    void atende() override;
    void ofereceCancelamento() override;
    bool cancelado() const override;
};
