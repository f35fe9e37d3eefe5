#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the main window and the login need from the other areas of the shell. Each routine
// uses the shared library when it is part of the build and a plain stand-in otherwise, so
// that the shell's start-up builds and runs on its own.

// Appends a line to ERRO.LOG of the program folder.
void registraErroLog(const QString &texto);
// The computer's name, trimmed.
QString nomeDoComputador();
// Applies the configured window style to a form being created.
void aplicaEstiloForm(QWidget *form);

// Services supplied by other areas at start (main wires them); an empty one is skipped.
struct GanchosPrincipal
{
    std::function<void()> checaLoteOrfao;                          // once-a-day orphan-lot clean-up
    std::function<void(const QString &idProc)> exportaLogProcesso; // LOG rows of one process
};
GanchosPrincipal &ganchosPrincipal();
// Registers the shell's own forms (configuration) with the launcher.
void registraFormsShell();
// Fills the hooks with the routines of the areas that are part of the build and puts the
// program's windows (messages, progress) into the Ambiente (the program does this at start;
// tests set their own).
// The task forms of the acquisition records, with the launcher.
void registraFormsAquisicao();
// The launchers of the sale-side forms (RVS, RF, RPC).
void registraFormsVendas();
// The batch forms (batch files, portal registration record by record).
void registraFormsLotes();
// The import forms.
void registraFormsImportacao();
// The billing forms (expense types, additional entries) and the commission-values form shown
// when the configuration form closes.
void registraFormsFaturamento();
// The period workbooks of acquisitions and sales (several windows of each may be open).
void registraPlanilhasPeriodo();
// The monthly commission and closing workbooks.
void registraFormsMensais();
// The invoice settlement of both sides and the recording of invoice payments.
void registraFormsBaixa();
// The deadline and batch reports of both sides (several of each may be open).
void registraRelatoriosPrazosLotes();
void ligaServicosPadrao();
// What the program sets up once its application object exists, before any window: its name,
// Brazilian Portuguese for Qt's own texts, the assertion hook and ligaServicosPadrao.
void preparaAplicacao();
// The checking, per-counterparty and registration-data reports of both sides (several of each
// may be open).
void registraRelatoriosConferencia();
// Hands the register forms (countries, currencies, texts...) to the menu launcher.
void registraFormsCadastros();
