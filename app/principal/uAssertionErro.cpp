/*
 * Hooks Qt's message handler so that the file and line of a fatal message in Q_ASSERT's wording
 * are stored in TVerificaException before the handler installed earlier receives it.
 */
#include "app/principal/uAssertionErro.h"

#include "app/principal/uVerificaException.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

QtMessageHandler g_anterior = nullptr;

void trataMensagem(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    if (tipo == QtFatalMsg)
        registraAssertion(texto);
    if (g_anterior)
        g_anterior(tipo, contexto, texto);
}

} // namespace

bool registraAssertion(const QString &mensagem)
{
    // Q_ASSERT's wording: ASSERT: "cond" in file path/x.cpp, line 42
    static const QRegularExpression re(QStringLiteral("^ASSERT.* in file (.+), line (\\d+)"));
    const QRegularExpressionMatch m = re.match(mensagem);
    // A fatal text in any other wording leaves the earlier record untouched.
    if (!m.hasMatch())
        return false;
    TVerificaException::setFileErro(QFileInfo(m.captured(1)).fileName());
    TVerificaException::setLineErro(m.captured(2).toInt());
    return true;
}

void instalaAssertionErro()
{
    // A second call would make trataMensagem its own predecessor, and each message would then
    // recurse without end.
    static bool instalado = false;
    if (instalado)
        return;
    instalado = true;
    g_anterior = qInstallMessageHandler(trataMensagem);
}
