/*
 * Implements the scripted message double: every call appends a Vista describing the box to vistas,
 * and calls that need an answer then take the next entry of respostas through proxima. Plain boxes
 * and the refusals list only record; questions, choices, input and file pickers record first, then
 * consume. Answers must therefore be queued in the order the code under test will ask. textos,
 * caixas and viu read back what was recorded.
 */
#include "tests/testsupport/MensagensRoteiro.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Texts of every recorded view in order, questions and pickers included.
QStringList MensagensRoteiro::textos() const
{
    QStringList l;
    for (const auto &v : vistas)
        l << v.texto;
    return l;
}

QList<MensagensRoteiro::Vista> MensagensRoteiro::caixas() const
{
    // Only these four kinds count as boxes that merely inform; pergunta, mensagem, escolhe,
    // entrada and the pickers are left out.
    static const QStringList tipos{QStringLiteral("informacao"),
                                   QStringLiteral("aviso"),
                                   QStringLiteral("erro"),
                                   QStringLiteral("recusas")};
    QList<Vista> l;
    for (const auto &v : vistas)
        if (tipos.contains(v.tipo))
            l << v;
    return l;
}

// Substring match over every recorded text, so a fragment of a longer message counts.
bool MensagensRoteiro::viu(const QString &trecho) const
{
    for (const auto &v : vistas)
        if (v.texto.contains(trecho))
            return true;
    return false;
}

// Reports the question as a test failure and then throws, so the code under test cannot go on with
// an invented answer; the view was already recorded, so it still shows in vistas.
QVariant MensagensRoteiro::proxima(const QString &tipo, const QString &texto)
{
    if (respostas.isEmpty()) {
        ADD_FAILURE() << "Pergunta sem resposta no roteiro (" << tipo.toStdString()
                      << "): " << texto.toStdString();
        throw std::runtime_error("unscripted question");
    }
    // Answers are consumed front first: the first queued answers the first question.
    return respostas.takeFirst();
}

void MensagensRoteiro::informacao(const QString &texto, const QString &titulo)
{
    vistas << Vista{QStringLiteral("informacao"), titulo, texto, Icone::Informacao};
}

void MensagensRoteiro::aviso(const QString &texto, const QString &titulo)
{
    vistas << Vista{QStringLiteral("aviso"), titulo, texto, Icone::Aviso};
}

void MensagensRoteiro::erro(const QString &texto, const QString &titulo)
{
    vistas << Vista{QStringLiteral("erro"), titulo, texto, Icone::Erro};
}

// The cancel flag is ignored; the default is recorded so a test can check what Enter would give,
// but the returned answer comes from the queue, read as Resposta through the metatype declared in
// the header.
Mensagens::Resposta MensagensRoteiro::pergunta(
    const QString &texto, Resposta padrao, const QString &titulo, bool, Icone icone)
{
    vistas << Vista{QStringLiteral("pergunta"), titulo, texto, icone, {}, padrao};
    return proxima(QStringLiteral("pergunta"), texto).value<Resposta>();
}

// The image argument is not recorded; the queued answer is read as an int.
int MensagensRoteiro::mensagem(const QString &titulo,
                               const QString &texto,
                               const QStringList &botoes,
                               const QString &)
{
    vistas << Vista{QStringLiteral("mensagem"), titulo, texto, Icone::Nenhum, botoes};
    return proxima(QStringLiteral("mensagem"), texto).toInt();
}

int MensagensRoteiro::escolhe(const QString &titulo,
                              const QString &texto,
                              const QStringList &,
                              const QList<QStringList> &linhas)
{
    // Example: texto "Pick" with rows {"a","b"} and {"c"} is recorded as "Pick\na | b\nc"; the
    // column captions are dropped.
    QStringList l{texto};
    for (const QStringList &linha : linhas)
        l << linha.join(QStringLiteral(" | "));
    vistas << Vista{QStringLiteral("escolhe"), titulo, l.join(QLatin1Char('\n'))};
    return proxima(QStringLiteral("escolhe"), texto).toInt();
}

void MensagensRoteiro::listaRecusas(const QString &texto,
                                    const QStringList &linhas,
                                    Icone icone,
                                    const QString &titulo)
{
    vistas << Vista{QStringLiteral("recusas"), titulo, texto, icone, {}, std::nullopt, linhas};
}

// The password flag is ignored. A queued invalid QVariant means the user cancelled: valor is left
// untouched and false is returned.
bool MensagensRoteiro::entrada(const QString &titulo, const QString &rotulo, QString &valor, bool)
{
    vistas << Vista{QStringLiteral("entrada"), titulo, rotulo, Icone::Nenhum};
    const QVariant r = proxima(QStringLiteral("entrada"), rotulo);
    if (!r.isValid())
        return false;
    valor = r.toString();
    return true;
}

// The title is recorded as the text as well, so viu and textos find a picker by its title; an
// invalid answer becomes an empty path.
QString MensagensRoteiro::abreArquivo(const QString &titulo, const QString &, const QString &)
{
    vistas << Vista{QStringLiteral("abreArquivo"), titulo, titulo, Icone::Nenhum};
    return proxima(QStringLiteral("abreArquivo"), titulo).toString();
}

QString MensagensRoteiro::salvaArquivo(const QString &titulo, const QString &, const QString &)
{
    vistas << Vista{QStringLiteral("salvaArquivo"), titulo, titulo, Icone::Nenhum};
    return proxima(QStringLiteral("salvaArquivo"), titulo).toString();
}

QString MensagensRoteiro::escolhePasta(const QString &titulo, const QString &)
{
    vistas << Vista{QStringLiteral("escolhePasta"), titulo, titulo, Icone::Nenhum};
    return proxima(QStringLiteral("escolhePasta"), titulo).toString();
}
