#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// The register forms the main window's menu items open, by launch key ("TfrmPais"). The shell
// hands each to its launcher at start.
struct FormCadastroMenu
{
    QString chave;
    std::function<QWidget *()> cria;
};
QList<FormCadastroMenu> formsCadastros();

// Launch key of the company-link reconciliation of the parties (a task, no window).
inline constexpr const char *kConciliaVinculoEmpresa = "ConciliaVinculoEmpresa";
