/*
 * The window-side implementation of the Mensagens service: each member overrides one entry of that
 * interface. These cover notices, warnings, errors, questions, button and row choices, the refusal
 * list, text input, and picking files or folders, all on Qt dialogs.
 */
#pragma once

#include "platform/Mensagens.h"

// The program's messages on Qt's standard dialogs.
class MensagensJanela : public Mensagens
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
    // Returns the index of the pressed button; TfrmMensagens::Mensagem turns any value outside
    // 0..3 into 3.
    int mensagem(const QString &titulo,
                 const QString &texto,
                 const QStringList &botoes,
                 const QString &imagem) override;
    int escolhe(const QString &titulo,
                const QString &texto,
                const QStringList &colunas,
                const QList<QStringList> &linhas) override;
    // On JanelaRecusas, over the active window.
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
};
