#pragma once

#include "platform/Mensagens.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The scripted message service of the tests: records every message shown and answers each
// question from a queue; an unscripted question fails the test. Serves once it is put into the
// Ambiente (TestePasta does).
class MensagensRoteiro : public Mensagens
{
public:
    struct Vista
    {
        QString tipo; // "informacao", "aviso", "erro", "pergunta", "mensagem", "entrada", ...
        QString titulo;
        QString texto;
        // The box's icon: that of its kind for the plain boxes, the one asked for a question.
        Icone icone = Icone::Nenhum;
        QStringList botoes = {}; // the four-button box's captions
        // A question's default answer (the one Enter gives).
        std::optional<Resposta> padrao = std::nullopt;
        // The rows of a run's refusals window (listaRecusas), one each.
        QStringList linhas = {};
    };

    // Answers, consumed in order: Resposta for pergunta, int for mensagem and escolhe, QString for
    // entrada and the file pickers (an invalid QVariant cancels entrada / picks nothing).
    QList<QVariant> respostas;
    QList<Vista> vistas;

    QStringList textos() const;
    // What only told the user, in order: the information, warning and error boxes and the
    // refusals windows ("recusas"), without the questions and pickers.
    QList<Vista> caixas() const;
    bool viu(const QString &trecho) const;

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
    // Seen with the rows in its text, one line each, columns joined by " | ".
    int escolhe(const QString &titulo,
                const QString &texto,
                const QStringList &colunas,
                const QList<QStringList> &linhas) override;
    // Seen once, as "recusas", with its rows; it asks nothing.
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
    QVariant proxima(const QString &tipo, const QString &texto);
};

Q_DECLARE_METATYPE(Mensagens::Resposta)
