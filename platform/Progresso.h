#pragma once

#include <QString>

// Long work reports here: a run of counted steps (the progress bar) or work of unknown length
// (the please-wait display). The program shows them in its windows, and its implementation is
// the only code that lets pending input and painting through meanwhile (atende); without one
// installed nothing is shown. Tests install a recorder.
class Progresso
{
public:
    virtual ~Progresso() = default;

    // Opens the bar (or takes over the open one) for total steps, with the caption.
    virtual void inicia(int total, const QString &texto) = 0;
    // Step posicao of total is under way; the caption names it.
    virtual void avanca(int posicao, int total, const QString &texto) = 0;
    // Closes the bar; nothing when none is open.
    virtual void termina() = 0;

    // Opens the please-wait display with the text, or changes the text of the open one.
    virtual void aguarde(const QString &texto) = 0;
    // Closes it; nothing when none is open.
    virtual void fimAguarde() = 0;
    // The text of the open please-wait display, empty when none is open.
    virtual QString textoAguarde() const = 0;

    // Lets the program handle pending input and paint in the middle of long work (the input
    // waits while a RetencaoEntrada exists).
    virtual void atende() = 0;

    // Work that can stop between two of its steps offers a "&Cancelar" on the open bar; once
    // pressed, cancelado() answers true until the next inicia(). Without a window nothing is
    // offered and nothing is cancelled. Not offered while a RetencaoEntrada holds the input (an
    // open transaction does): the button could not be pressed.
    virtual void ofereceCancelamento() {}
    virtual bool cancelado() const { return false; }
};

Progresso &progresso();

// One run on the bar: opened here, closed on every way out, errors included, so that an error
// box never hides under it.
class EtapaProgresso
{
public:
    EtapaProgresso(int total, const QString &texto);
    ~EtapaProgresso();
    EtapaProgresso(const EtapaProgresso &) = delete;
    EtapaProgresso &operator=(const EtapaProgresso &) = delete;

    void avanca(int posicao, const QString &texto);

private:
    int m_total;
};

// Long work lets input through, so a second click on the same command would start the same run
// inside the first. A run holds one of these for its whole length under its own name; a second
// one of that name created meanwhile is refused (iniciada() false) and must not run.
class ExecucaoUnica
{
public:
    explicit ExecucaoUnica(const QString &nome);
    ~ExecucaoUnica();
    ExecucaoUnica(const ExecucaoUnica &) = delete;
    ExecucaoUnica &operator=(const ExecucaoUnica &) = delete;

    bool iniciada() const { return m_iniciada; }

private:
    QString m_nome;
    bool m_iniciada;
};

// Work that keeps a transaction open on the program's connection while it reports progress
// holds one of these meanwhile (every outermost Transacao does): the Progresso service then lets
// painting and timers through but keeps the user's input (keys, clicks) waiting until the last
// one ends, so that no other window can write into that transaction. The input is kept, not
// lost.
class RetencaoEntrada
{
public:
    RetencaoEntrada();
    ~RetencaoEntrada();
    RetencaoEntrada(const RetencaoEntrada &) = delete;
    RetencaoEntrada &operator=(const RetencaoEntrada &) = delete;
};

// True while a RetencaoEntrada exists.
bool entradaRetida();
