#pragma once

#include <QString>
#include <QStringList>

// Decisions of the configuration form, without widgets.

// Check digits of a company (14 digits) or person (11 digits) tax number; punctuation is
// ignored. False for any other length and for a number of one repeated digit.
bool cnpjValido(const QString &numero);
bool cpfValido(const QString &numero);

// Why the company's CNPJ as typed cannot be saved; empty when it can (an empty field too).
QString problemaCNPJ(const QString &digitado);

// The folder a picker starts in: the configured one when it exists, else the program folder.
QString pastaInicial(const QString &configurada);
