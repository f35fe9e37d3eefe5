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

    void informacao(const QString &texto, const QString &titulo) override;
    void aviso(const QString &texto, const QString &titulo) override;
    void erro(const QString &texto, const QString &titulo) override;
    Resposta pergunta(const QString &texto,
                      Resposta padrao,
                      const QString &titulo,
                      bool comCancelar,
                      Icone icone) override;
    int mensagem(const QString &titulo,
                 const QString &texto,
                 const QStringList &botoes,
                 const QString &imagem) override;
    // One window, recorded as one box: its text and its rows, a line each.
    void listaRecusas(const QString &texto,
                      const QStringList &linhas,
                      Icone icone,
                      const QString &titulo) override;
    bool entrada(const QString &titulo, const QString &rotulo, QString &valor, bool senha) override;
    QString
    abreArquivo(const QString &titulo, const QString &pasta, const QString &filtro) override;
    QString
    salvaArquivo(const QString &titulo, const QString &inicial, const QString &filtro) override;
    QString escolhePasta(const QString &titulo, const QString &inicial) override;

private:
    int m_botao;
};
