/*
 * Builds the standard support text and runs actions so that a thrown exception becomes an error
 * box, plus a log line when a unit is given.
 */
#include "platform/Aviso.h"

#include "platform/Erros.h"
#include "platform/LogArquivo.h"

QString textoSuporte(const QString &ocorrencia, const QString &erro, const QString &quebra)
{
    return QStringLiteral("OCORREU UM ERRO ") + ocorrencia + quebra +
           QStringLiteral("Por favor entre em contato com o suporte técnico") + quebra +
           QStringLiteral("ERRO: ") + erro.trimmed();
}

bool executaComAviso(const QString &acao,
                     const QString &unidade,
                     const std::function<void()> &f,
                     const FormaAviso &forma)
{
    try {
        f();
        return true;
    } catch (const Abortar &) {
        // Caught before std::exception, so a deliberate abort returns false with no box and no log
        // line.
        return false;
    } catch (const std::exception &e) {
        // The same trimmed text goes into both the box and the ERRO.LOG line.
        const QString erro = textoErro(e).trimmed();
        mensagens().erro(textoSuporte(QStringLiteral("AO ") + acao, erro, forma.quebra),
                         forma.titulo);
        if (!unidade.isEmpty())
            GravaLogArquivo(QStringLiteral("ERRO.LOG"),
                            unidade + QStringLiteral(" - ERRO: ") + erro);
        return false;
    }
}
