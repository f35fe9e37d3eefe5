#pragma once

// The side's names written as {tokens} in the registration suites' statements: {reg}, {chave},
// {lote}, {enq}, {di}, {re}, {op}, {nr}, {dt}, {vp}, {parte}, {contra}.

#include "base/dados/LadoLote.h"

#include <QString>

inline QString nomesDoLado(const LadoLote &l, QString sql)
{
    return sql.replace(QLatin1String("{reg}"), l.registro)
        .replace(QLatin1String("{chave}"), l.chave)
        .replace(QLatin1String("{lote}"), l.lote)
        .replace(QLatin1String("{enq}"), l.enquadramento)
        .replace(QLatin1String("{di}"), l.operacaoDI)
        .replace(QLatin1String("{re}"), l.operacaoRE)
        .replace(QLatin1String("{op}"), l.operacao)
        .replace(QLatin1String("{nr}"), l.numero)
        .replace(QLatin1String("{dt}"), l.dataRegistro)
        .replace(QLatin1String("{vp}"), l.valorPagamentos)
        .replace(QLatin1String("{parte}"), l.parte.coluna)
        .replace(QLatin1String("{contra}"), l.contraparte.coluna);
}
