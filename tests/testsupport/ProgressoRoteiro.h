#pragma once

#include "platform/Progresso.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The recording progress service of the tests: every start, step and end of the bar and of the
// please-wait display, in order, and whether each is still open.
class ProgressoRoteiro : public Progresso
{
public:
    struct Passo
    {
        QString tipo; // "inicia", "avanca", "termina", "aguarde", "fimAguarde"
        int posicao = 0;
        int total = 0;
        QString texto;
    };

    QList<Passo> passos;
    int atendimentos = 0; // calls of atende()
    // Called after each recorded step: a test acts here as a user would while the run goes on.
    std::function<void(const Passo &)> aoPasso;
    bool cancelamentoOferecido = false; // ofereceCancelamento() was called
    bool cancelar = false;              // the user pressed "&Cancelar" (cancelado() answers it)

    bool barraAberta() const { return m_barra; }
    // The passos of one kind, as "posicao/total texto".
    QStringList resumo(const QString &tipo) const;

    void inicia(int total, const QString &texto) override;
    void avanca(int posicao, int total, const QString &texto) override;
    void termina() override;
    void aguarde(const QString &texto) override;
    void fimAguarde() override;
    QString textoAguarde() const override { return m_aguarde; }
    void atende() override { ++atendimentos; }
    void ofereceCancelamento() override { cancelamentoOferecido = true; }
    bool cancelado() const override { return cancelar; }

private:
    void registra(const Passo &p);

    bool m_barra = false;
    QString m_aguarde;
};
