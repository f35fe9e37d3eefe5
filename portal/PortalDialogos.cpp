#include "portal/PortalDialogos.h"

QString pastaProtocolo(int nTipoAcao)
{
    switch (nTipoAcao) {
    case 1:
    case 6:
        return QStringLiteral("Protocolo_RAS");
    case 2:
    case 8:
        return QStringLiteral("Protocolo_RVS");
    default:
        return {};
    }
}

QString nomeArquivoRetorno(const QString &proposto)
{
    if (proposto.right(4).toUpper() == QLatin1String(".XML"))
        return proposto;
    return proposto + QStringLiteral(".xml");
}

// The message service offers four buttons; the last one cancels, so three certificates fit.
// A user with more keeps the first three in the store's order.
constexpr int MaximoCertificados = 3;

PerguntaCertificado perguntaCertificado(const QStringList &rotulos)
{
    PerguntaCertificado p;
    p.titulo = QStringLiteral("Certificado digital");
    p.texto = QStringLiteral("O portal pede um certificado digital. Escolha o certificado:");
    p.botoes = rotulos.mid(0, MaximoCertificados);
    while (p.botoes.size() < MaximoCertificados)
        p.botoes << QString();
    p.botoes << QStringLiteral("Cancelar");
    return p;
}

int certificadoEscolhido(const QStringList &rotulos, int botao)
{
    if (botao < 0 || botao >= MaximoCertificados || botao >= rotulos.size())
        return -1;
    return botao;
}
