/*
 * Holds the single process-wide Ambiente, plus the wrappers that try its replaceable parts before
 * falling back to the system.
 */
#include "platform/Ambiente.h"

#include <QDesktopServices>
#include <QFileInfo>

Ambiente &ambiente()
{
    // A function-local static, built on the first call and shared by every caller afterwards.
    static Ambiente a;
    return a;
}

RestauraAmbiente::RestauraAmbiente()
    : m_anterior(ambiente())
{
}

RestauraAmbiente::~RestauraAmbiente()
{
    // Assigns back the whole saved copy, undoing every change made since construction.
    ambiente() = m_anterior;
}

QDateTime agora()
{
    const auto &relogio = ambiente().relogio;
    return relogio ? relogio() : QDateTime::currentDateTime();
}

void ajustaFusoDoProcesso()
{
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
}

bool abreUrl(const QUrl &url)
{
    const auto &abridor = ambiente().abridorUrl;
    return abridor ? abridor(url) : QDesktopServices::openUrl(url);
}
