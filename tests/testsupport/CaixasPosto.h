#pragma once

#include "platform/Mensagens.h"

#include <QString>
#include <QStringList>

// The message service of a workstation process of the concurrency tests: every box it would
// show is recorded instead (a question answers its default, the four-button box `botao`), for
// the process to hand back to the test.
class CaixasPosto : public Mensagens
{
public:
    explicit CaixasPosto(int botao)
        : m_botao(botao)
    {
    }

    QStringList vistas;

    void informacao(const QString &texto, const QString &) override { vistas << texto; }
    void aviso(const QString &texto, const QString &) override { vistas << texto; }
    void erro(const QString &texto, const QString &) override { vistas << texto; }
    Resposta pergunta(const QString &texto, Resposta padrao, const QString &, bool, Icone) override
    {
        vistas << texto;
        return padrao;
    }
    int
    mensagem(const QString &, const QString &texto, const QStringList &, const QString &) override
    {
        vistas << texto;
        return m_botao;
    }
    bool entrada(const QString &, const QString &rotulo, QString &, bool) override
    {
        vistas << rotulo;
        return false;
    }
    QString abreArquivo(const QString &, const QString &, const QString &) override { return {}; }
    QString salvaArquivo(const QString &, const QString &, const QString &) override { return {}; }
    QString escolhePasta(const QString &, const QString &) override { return {}; }

private:
    int m_botao;
};
