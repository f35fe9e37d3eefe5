/*
 * Maps each flow kind to its registry module and turns the module and the flow's pages into an
 * upper-cased address table, so that numeroPasso can turn a completed page's address into a step
 * index: entry 0 is the logon page, entry 1 the module's index page, then the flow's pages.
 * escolhaLogon picks, by document position, the option, change element and image that the logon
 * step acts on. The other helpers format the progress bar, the XTR folder, the error boxes and the
 * page timeout text.
 */
#include "portal/PortalPassos.h"

#include "platform/Ajustes.h"
#include "platform/Aviso.h"

// Any kind in neither list, 0 and negative kinds included, gives Nenhum, whose option text and
// folder are both empty.
ModuloPortal moduloDoTipo(int nTipoAcao)
{
    switch (nTipoAcao) {
    case 1:
    case 3:
    case 5:
    case 6:
    case 10:
    case 12:
    case 14:
    case 16:
    case 18:
    case 20:
    case 22:
        return ModuloPortal::Aquisicao;
    case 2:
    case 4:
    case 7:
    case 8:
    case 9:
    case 11:
    case 13:
    case 15:
    case 17:
    case 19:
    case 21:
    case 23:
        return ModuloPortal::Venda;
    default:
        return ModuloPortal::Nenhum;
    }
}

QString textoModulo(ModuloPortal modulo)
{
    switch (modulo) {
    case ModuloPortal::Aquisicao:
        return QStringLiteral("SISCOSERV - Módulo Aquisição");
    case ModuloPortal::Venda:
        return QStringLiteral("SISCOSERV - Módulo Venda");
    case ModuloPortal::Nenhum:
        break;
    }
    return {};
}

QString caminhoModulo(ModuloPortal modulo)
{
    switch (modulo) {
    case ModuloPortal::Aquisicao:
        return QStringLiteral("/SiscoservAqui/");
    case ModuloPortal::Venda:
        return QStringLiteral("/Siscoserv/");
    case ModuloPortal::Nenhum:
        break;
    }
    return {};
}

QStringList montaTabelaPassos(const QString &hostLogon,
                              const QString &hostAplicacao,
                              ModuloPortal modulo,
                              const QStringList &paginas)
{
    QStringList tabela;
    // The table and the address looked up in numeroPasso are both upper-cased, so case does not
    // matter; the query string must still match in full.
    tabela << (hostLogon + CaminhoLogon).toUpper();
    tabela << (hostAplicacao + caminhoModulo(modulo) + QStringLiteral("index.do")).toUpper();
    for (const QString &p : paginas)
        tabela << (hostAplicacao + p).toUpper();
    return tabela;
}

QStringList montaTabelaPassosAntiga(const QString &hostAplicacao,
                                    ModuloPortal modulo,
                                    const QStringList &paginas)
{
    // The empty logon host only affects entry 0, which the next line overwrites.
    QStringList tabela = montaTabelaPassos({}, hostAplicacao, modulo, paginas);
    tabela[0] = (hostAplicacao + CaminhoLogonRPC).toUpper();
    return tabela;
}

int numeroPasso(const QString &endereco, const QStringList &tabela)
{
    return tabela.indexOf(endereco.toUpper());
}

EscolhaLogon
escolhaLogon(const QList<ElementoPagina> &elementos, ModuloPortal modulo, const QString &hostLogon)
{
    EscolhaLogon e;
    const QString opcao = textoModulo(modulo);
    // Example: with the option at element 5, mudanca is 3 for acquisition and 4 for sale; an
    // option at element 1 in acquisition gives -1.
    const int recuo = modulo == ModuloPortal::Aquisicao ? 2 : 1;
    // The empty-text guard keeps Nenhum from matching the first element with empty inner text.
    for (int i = 0; i < elementos.size() && !opcao.isEmpty(); ++i) {
        if (elementos[i].texto == opcao) {
            e.opcao = i;
            e.mudanca = i >= recuo ? i - recuo : -1;
            break;
        }
    }
    const QString imagem = hostLogon + CaminhoCertificado;
    for (int i = 0; i < elementos.size(); ++i) {
        if (elementos[i].tag == QLatin1String("IMG") && elementos[i].src == imagem) {
            e.imagem = i;
            break;
        }
    }
    return e;
}

int posicaoProgresso(qint64 progresso, qint64 maximo)
{
    // Example: progress 50 of 200 gives 25. A progress below 1 or a maximum of 0 or 1 gives 1,
    // which also avoids a division by zero.
    if (progresso >= 1 && maximo > 1)
        return int(progresso * 100 / maximo);
    return 1;
}

QString pastaXTR(const QString &arqXtr)
{
    QString p = arqXtr.trimmed();
    // Only one backslash is removed, so a path ending in two backslashes keeps one.
    if (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    return p;
}

QString textoErroAutomacao(const QString &mensagem)
{
    return textoSuporte(QStringLiteral("NA AUTOMAÇÃO DO PROCESSO"), mensagem);
}

QString textoErroProtocolo(const QString &mensagem)
{
    return textoSuporte(QStringLiteral("AO GRAVAR / RECUPERAR O PROTOCOLO DO PROCESSO"), mensagem);
}

int limitePaginaSegundos()
{
    return Ajustes::limitePaginaBrowser();
}

QString textoPaginaSemResposta(const QString &endereco, int segundos)
{
    return QStringLiteral("O portal não respondeu em %1 segundo(s) (%2)")
        .arg(segundos)
        .arg(endereco);
}
