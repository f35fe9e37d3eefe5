#pragma once

#include "platform/Mensagens.h"

#include <QString>

#include <functional>

// The box every handler shows for a failed action: "OCORREU UM ERRO " + ocorrencia (as "AO
// GRAVAR O REGISTRO" or "NA GRAVAÇÃO DA TABELA DE LOG"), the request to call support and
// "ERRO: " + the trimmed error text, one per line.
QString textoSuporte(const QString &ocorrencia,
                     const QString &erro,
                     const QString &quebra = QStringLiteral("\r"));

// The few boxes that differ from the rule: another title, or "\n" between the lines.
struct FormaAviso
{
    QString titulo = Mensagens::tituloPadrao();
    QString quebra = QStringLiteral("\r");
};

// Runs f. When it throws, shows "OCORREU UM ERRO AO " + acao (textoSuporte) as an error box and
// appends unidade + " - ERRO: " + the trimmed error text to ERRO.LOG (an empty unidade writes
// no line). Abortar is neither shown nor logged. True when f completed. The one place where
// a handler turns a failure into words.
bool executaComAviso(const QString &acao,
                     const QString &unidade,
                     const std::function<void()> &f,
                     const FormaAviso &forma = {});
