#pragma once

#include "base/funcoes/FuncoesTexto.h" // cnpjValido, problemaCNPJ: the company's CNPJ

#include <QString>
#include <QStringList>

// Decisions of the configuration form, without widgets.

// The folder a picker starts in: the configured one when it exists, else the program folder.
QString pastaInicial(const QString &configurada);
