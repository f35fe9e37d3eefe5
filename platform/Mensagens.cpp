/*
 * Supplies the fallbacks behind the Mensagens service and the lookup every caller goes through.
 * The silent implementation only writes to the Qt log output, and the base escolhe and
 * listaRecusas serve implementations that have no table or list window. mensagens() prefers the
 * Ambiente's service, then the one registered with definePadraoMensagens, then the silent one, so
 * its result can differ between calls. mostraRecusas chooses between the refusals window and a
 * single box by how many rows it gets.
 */
#include "platform/Mensagens.h"

#include "platform/Ambiente.h"

#include <QtGlobal>

namespace {

// Without a window system or before the shell has started: nothing is shown, nothing waits.
class MensagensSilenciosas : public Mensagens
{
public:
    void informacao(const QString &texto, const QString &titulo) override
    {
        qInfo("%s: %s", qUtf8Printable(titulo), qUtf8Printable(texto));
    }
    void aviso(const QString &texto, const QString &titulo) override
    {
        qWarning("%s: %s", qUtf8Printable(titulo), qUtf8Printable(texto));
    }
    void erro(const QString &texto, const QString &titulo) override
    {
        qWarning("%s: %s", qUtf8Printable(titulo), qUtf8Printable(texto));
    }
    Resposta
    pergunta(const QString &texto, Resposta padrao, const QString &titulo, bool, Icone) override
    {
        qInfo("%s: %s", qUtf8Printable(titulo), qUtf8Printable(texto));
        // Questions take the caller's default, so code run without a window follows the path that
        // pressing Enter would.
        return padrao;
    }
    int mensagem(const QString &titulo,
                 const QString &texto,
                 const QStringList &,
                 const QString &) override
    {
        qInfo("%s: %s", qUtf8Printable(titulo), qUtf8Printable(texto));
        // 3 is what the interface answers for a closed box.
        return 3;
    }
    // The prompt counts as cancelled, and valor is left as it was.
    bool entrada(const QString &, const QString &, QString &, bool) override { return false; }
    QString abreArquivo(const QString &, const QString &, const QString &) override { return {}; }
    QString salvaArquivo(const QString &, const QString &, const QString &) override { return {}; }
    QString escolhePasta(const QString &, const QString &) override { return {}; }
};

Mensagens *&padraoDefinido()
{
    // Function-local static that starts null. The reference returned lets definePadraoMensagens
    // overwrite it, and the pointer is not owned.
    static Mensagens *padrao = nullptr;
    return padrao;
}

} // namespace

int Mensagens::escolhe(const QString &titulo,
                       const QString &texto,
                       const QStringList &,
                       const QList<QStringList> &)
{
    qInfo("%s: %s", qUtf8Printable(titulo), qUtf8Printable(texto));
    return -1;
}

void Mensagens::listaRecusas(const QString &texto,
                             const QStringList &linhas,
                             Icone,
                             const QString &titulo)
{
    qWarning("%s: %s", qUtf8Printable(titulo), qUtf8Printable(texto));
    for (const QString &linha : linhas)
        qWarning("  %s", qUtf8Printable(linha));
}

void mostraRecusas(const QStringList &linhas,
                   const QString &cabecalho,
                   Mensagens::Icone icone,
                   const std::function<void(const QString &linha)> &umaSo)
{
    // Two or more rows go to the list window under the header; a single row never uses the header.
    if (linhas.size() > 1) {
        mensagens().listaRecusas(cabecalho, linhas, icone);
        return;
    }
    if (linhas.isEmpty())
        return;
    // A caller's handler for a single row replaces the default box entirely.
    if (umaSo)
        return umaSo(linhas.first());
    // Icons with no box of their own (Nenhum, Informacao, Pergunta) fall back to the information
    // box.
    switch (icone) {
    case Mensagens::Icone::Erro:
        mensagens().erro(linhas.first());
        break;
    case Mensagens::Icone::Aviso:
        mensagens().aviso(linhas.first());
        break;
    case Mensagens::Icone::Informacao:
    case Mensagens::Icone::Nenhum:
    case Mensagens::Icone::Pergunta:
        mensagens().informacao(linhas.first());
        break;
    }
}

void definePadraoMensagens(Mensagens *padrao)
{
    padraoDefinido() = padrao;
}

Mensagens &mensagens()
{
    // Created on the first call and kept to the end of the program, so the fallback reference
    // stays valid for every caller.
    static MensagensSilenciosas silenciosas;
    if (Mensagens *m = ambiente().mensagens)
        return *m;
    Mensagens *p = padraoDefinido();
    return p ? *p : silenciosas;
}
