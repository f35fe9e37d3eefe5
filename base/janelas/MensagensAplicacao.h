#pragma once

#include "base/janelas/MensagensJanela.h"

// The message service of the running program: the standard boxes, with the system's "\r" line
// breaks shown as such, and the four-button box on TfrmMensagens. The main program puts it into
// the Ambiente at start.
class MensagensAplicacao : public MensagensJanela
{
public:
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
    bool entrada(const QString &titulo, const QString &rotulo, QString &valor, bool senha) override;
};
