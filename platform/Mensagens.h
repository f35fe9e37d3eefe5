#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Every message, question and prompt the program shows goes through this one service, so that
// tests can answer them. The application puts its window implementation into the Ambiente at
// start; tests put a script there.
class Mensagens
{
public:
    enum class Resposta { Sim, Nao, Cancelar };
    enum class Icone { Nenhum, Informacao, Aviso, Erro, Pergunta };

    virtual ~Mensagens() = default;

    // Plain boxes with an OK button. The title is the product name unless given.
    virtual void informacao(const QString &texto, const QString &titulo = tituloPadrao()) = 0;
    virtual void aviso(const QString &texto, const QString &titulo = tituloPadrao()) = 0;
    virtual void erro(const QString &texto, const QString &titulo = tituloPadrao()) = 0;

    // Yes/No question (with Cancel when comCancelar); the default answer is the one Enter picks.
    // The icon is the question mark unless given: the warning for a deletion or another step
    // that cannot be undone, the information where the question only offers something.
    virtual Resposta pergunta(const QString &texto,
                              Resposta padrao = Resposta::Sim,
                              const QString &titulo = tituloPadrao(),
                              bool comCancelar = false,
                              Icone icone = Icone::Pergunta) = 0;
    // The Yes/No question titled with the product name, with the icon given.
    Resposta perguntaComIcone(const QString &texto, Icone icone, Resposta padrao = Resposta::Sim)
    {
        return pergunta(texto, padrao, tituloPadrao(), false, icone);
    }

    // The four-button box: captions of up to four buttons (empty ones stay hidden); returns
    // 0..3 for the button pressed, 3 also when the box is closed.
    virtual int mensagem(const QString &titulo,
                         const QString &texto,
                         const QStringList &botoes,
                         const QString &imagem = {}) = 0;

    // One row chosen from a table (one caption per column); the rows scroll, however many.
    // Answers the row's index, -1 when cancelled. Without a window nothing is chosen: -1.
    virtual int escolhe(const QString &titulo,
                        const QString &texto,
                        const QStringList &colunas,
                        const QList<QStringList> &linhas);

    // The rows a run refused or skipped, in one window however many: `texto` (how many and
    // what), then each row with its reason ("\r" in a reason starts an indented line), the
    // rows scrolling, their text selectable and copyable, and OK. The box of a single refusal
    // is the caller's. Without a window the rows go to the log output and nothing waits.
    virtual void listaRecusas(const QString &texto,
                              const QStringList &linhas,
                              Icone icone = Icone::Aviso,
                              const QString &titulo = tituloPadrao());

    // A line of text typed by the user; false when cancelled.
    virtual bool
    entrada(const QString &titulo, const QString &rotulo, QString &valor, bool senha = false) = 0;

    // File and folder pickers; empty text when cancelled.
    virtual QString
    abreArquivo(const QString &titulo, const QString &pasta, const QString &filtro) = 0;
    virtual QString
    salvaArquivo(const QString &titulo, const QString &inicial, const QString &filtro) = 0;
    virtual QString escolhePasta(const QString &titulo, const QString &inicial) = 0;

    static QString tituloPadrao() { return QStringLiteral("Praventum"); }
};

// The service of the Ambiente. With none set, the program's window implementation when the
// shell has put one in place (definePadraoMensagens), otherwise a silent one: every text goes to
// the log output and every question takes its default answer.
Mensagens &mensagens();

// The implementation used when the Ambiente has none; null puts the silent one back.
void definePadraoMensagens(Mensagens *padrao);

// The rows one run refused or skipped, told once the run has ended: none shows nothing; a
// single one its own box (umaSo with the row; without it, the row alone in the box of the
// icon); two or more one refusals window (Mensagens::listaRecusas) headed by `cabecalho`,
// which says how many and what, however many rows.
void mostraRecusas(const QStringList &linhas,
                   const QString &cabecalho,
                   Mensagens::Icone icone = Mensagens::Icone::Aviso,
                   const std::function<void(const QString &linha)> &umaSo = {});
