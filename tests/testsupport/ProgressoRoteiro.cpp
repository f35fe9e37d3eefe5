/*
 * Records each progress call as a Passo and keeps the bar and please-wait state that barraAberta
 * and textoAguarde report. registra appends first and then calls aoPasso, so the hook already sees
 * the step in passos.
 */
#include "tests/testsupport/ProgressoRoteiro.h"

QStringList ProgressoRoteiro::resumo(const QString &tipo) const
{
    QStringList l;
    for (const Passo &p : passos)
        if (p.tipo == tipo)
            l << QStringLiteral("%1/%2 %3").arg(p.posicao).arg(p.total).arg(p.texto);
    return l;
}

void ProgressoRoteiro::registra(const Passo &p)
{
    passos << p;
    if (aoPasso)
        aoPasso(p);
}

void ProgressoRoteiro::inicia(int total, const QString &texto)
{
    m_barra = true;
    registra({QStringLiteral("inicia"), 0, total, texto});
}

void ProgressoRoteiro::avanca(int posicao, int total, const QString &texto)
{
    registra({QStringLiteral("avanca"), posicao, total, texto});
}

void ProgressoRoteiro::termina()
{
    m_barra = false;
    registra({QStringLiteral("termina"), 0, 0, {}});
}

void ProgressoRoteiro::aguarde(const QString &texto)
{
    m_aguarde = texto;
    registra({QStringLiteral("aguarde"), 0, 0, texto});
}

void ProgressoRoteiro::fimAguarde()
{
    m_aguarde.clear();
    registra({QStringLiteral("fimAguarde"), 0, 0, {}});
}
