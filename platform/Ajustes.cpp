/*
 * Reads and writes the product INI through IniArquivo, with a fresh IniArquivo made for each call
 * so that nothing is cached between reads. The typed readers add trimming, case rules and defaults
 * on top of le. Numeric keys fall back to a default unless their text is a positive integer, and
 * text keys with a built-in default go through leOuPadrao. contaServidorBanco instead uses one
 * IniArquivo for both of its reads. idInstalacao is the one reader that also writes: it stores a
 * new identifier the first time it finds the key empty.
 */
#include "platform/Ajustes.h"

#include "platform/IniArquivo.h"
#include "platform/PastaPrograma.h"

#include <QUuid>

namespace Ajustes {

QString arquivoIni()
{
    return caminhoPrograma(QStringLiteral("PRAVENTO.INI"));
}

QString le(const QString &secao, const QString &chave)
{
    // A new IniArquivo per call means every reader below sees the file as it is at that moment.
    return IniArquivo(arquivoIni()).le(secao, chave);
}

void grava(const QString &secao, const QString &chave, const QString &valor)
{
    IniArquivo(arquivoIni()).grava(secao, chave, valor);
}

bool chave(const QString &secao, const QString &nome)
{
    // Only that exact word counts after trimming and upper-casing: "true" and " True " are on,
    // while "1", "yes" or an absent key are off.
    return le(secao, nome).trimmed().toUpper() == QLatin1String("TRUE");
}

QString database()
{
    return le(QStringLiteral("GERAL"), QStringLiteral("Database")).trimmed();
}

void gravaDatabase(const QString &caminho)
{
    grava(QStringLiteral("GERAL"), QStringLiteral("Database"), caminho);
}

QString databasePadrao()
{
    return caminhoPrograma(QStringLiteral("PRAVENTO.FDB"));
}

QString usuarioBanco()
{
    const QString v = le(QStringLiteral("BANCO"), QStringLiteral("Usuario")).trimmed();
    // An empty or all-blank value falls back to SYSDBA, so the embedded engine always gets a user
    // name.
    return v.isEmpty() ? QStringLiteral("SYSDBA") : v;
}

std::optional<ContaBanco> contaServidorBanco()
{
    // One IniArquivo serves both reads, so the user and the password come from the same opening of
    // the file.
    const IniArquivo ini(arquivoIni());
    ContaBanco c;
    c.usuario = ini.le(QStringLiteral("BANCO"), QStringLiteral("Usuario")).trimmed();
    // The password is not trimmed, so spaces at either end stay part of it.
    c.senha = ini.le(QStringLiteral("BANCO"), QStringLiteral("Senha"));
    // A blank user after trimming, or an empty password, gives nullopt; a half-filled account is
    // never returned.
    if (c.usuario.isEmpty() || c.senha.isEmpty())
        return std::nullopt;
    return c;
}

QString roleBanco()
{
    return le(QStringLiteral("BANCO"), QStringLiteral("Role")).trimmed();
}

int timerBrowser()
{
    bool ok = false;
    const int v = le(QStringLiteral("BROWSER"), QStringLiteral("TIMER")).trimmed().toInt(&ok);
    // Anything but a positive integer, such as "abc", "0" or "-5", gives the 4000 ms default;
    // "2500" gives 2500.
    return ok && v > 0 ? v : 4000;
}

int limitePaginaBrowser()
{
    bool ok = false;
    const int v = le(QStringLiteral("BROWSER"), QStringLiteral("LIMITE")).trimmed().toInt(&ok);
    // The same rule as the timer: a missing, zero, negative or non-numeric value gives 120
    // seconds.
    return ok && v > 0 ? v : 120;
}

namespace {

// The stored value is trimmed, so a key that is present but blank acts as if it were absent and
// yields padrao.
QString leOuPadrao(const QString &secao, const QString &chave, const QString &padrao)
{
    const QString v = le(secao, chave).trimmed();
    return v.isEmpty() ? padrao : v;
}

// The section name shared by every web-service reader below.
const QString secaoServicos = QStringLiteral("SERVICOS");

} // namespace

QString siteFabricante()
{
    return leOuPadrao(QStringLiteral("GERAL"),
                      QStringLiteral("SITE"),
                      QStringLiteral("https://www.dravo.com.br"));
}

// The flag picks the key, and each key falls back to its own built-in address, so setting LOGON
// leaves LOGON_HOM at its default.
QString portalLogon(bool homologacao)
{
    return homologacao ? leOuPadrao(QStringLiteral("PORTAL"),
                                    QStringLiteral("LOGON_HOM"),
                                    QStringLiteral("https://homologacao.siscoserv.mdic.gov.br"))
                       : leOuPadrao(QStringLiteral("PORTAL"),
                                    QStringLiteral("LOGON"),
                                    QStringLiteral("https://www1.siscoserv.mdic.gov.br"));
}

QString portalAplicacao(bool homologacao)
{
    return homologacao ? leOuPadrao(QStringLiteral("PORTAL"),
                                    QStringLiteral("APLICACAO_HOM"),
                                    QStringLiteral("https://homologacao2.siscoserv.mdic.gov.br"))
                       : leOuPadrao(QStringLiteral("PORTAL"),
                                    QStringLiteral("APLICACAO"),
                                    QStringLiteral("https://www2.siscoserv.mdic.gov.br"));
}

QString terminalLotes()
{
    return le(QStringLiteral("GERAL"), QStringLiteral("TERMINAL_LOTES")).trimmed().toUpper();
}

bool importacaoMarvoll()
{
    // The value is trimmed and upper-cased before the comparison, so any spacing or case of the
    // word turns the option on.
    return le(QStringLiteral("GERAL"), QStringLiteral("ROTIMPPROC")).trimmed().toUpper() ==
           QLatin1String("MARVOLL");
}

bool mensagemFinalBrowser()
{
    // Compared with != so that an absent key or any other text keeps the message on; only FALSE
    // turns it off.
    return le(QStringLiteral("GERAL"), QStringLiteral("MSGBROWSER")).trimmed().toUpper() !=
           QLatin1String("FALSE");
}

bool referenciaPrimeiroNaPesquisa()
{
    // Untrimmed and case-sensitive, unlike chave: " TRUE" or "true" leave it off.
    return le(QStringLiteral("GERAL"), QStringLiteral("PESQUISA_REF")) == QLatin1String("TRUE");
}

QString refAutoLegado(const QString &lado)
{
    // Read raw, without trimming, so the caller sees exactly what was written.
    return le(lado, QStringLiteral("REFAUTO"));
}

void limpaRefAutoLegado(const QString &lado)
{
    // Writes an empty value rather than removing the key.
    grava(lado, QStringLiteral("REFAUTO"), QString());
}

QString pastaLotes(bool venda)
{
    // venda picks the sales key and otherwise the acquisitions key; the result is trimmed, and
    // unset gives empty text.
    return le(QStringLiteral("PASTAS"), venda ? QStringLiteral("XMLRVS") : QStringLiteral("XMLRAS"))
        .trimmed();
}

QString senhaSuporte()
{
    return le(QStringLiteral("SUPORTE"), QStringLiteral("Senha")).trimmed();
}

void gravaSenhaSuporte(const QString &hash)
{
    grava(QStringLiteral("SUPORTE"), QStringLiteral("Senha"), hash);
}

QString servicoTabSisco()
{
    return le(secaoServicos, QStringLiteral("TABSISCO")).trimmed();
}

QString servicoCNPJ()
{
    return le(secaoServicos, QStringLiteral("CNPJ")).trimmed();
}

QString servicoSiscomex()
{
    return le(secaoServicos, QStringLiteral("SISCOMEX")).trimmed();
}

QString servicoCA()
{
    return le(secaoServicos, QStringLiteral("CA")).trimmed();
}

int tempoLimiteServicos()
{
    bool ok = false;
    const int v = le(secaoServicos, QStringLiteral("TEMPO_LIMITE")).trimmed().toInt(&ok);
    // A missing, zero, negative or non-numeric value gives the 30000 ms default.
    return ok && v > 0 ? v : 30000;
}

QString idInstalacao()
{
    // An absent or blank identifier leads to a new random UUID, without braces and upper-cased. It
    // is written back, so later calls return that same value.
    QString id = le(secaoServicos, QStringLiteral("INSTALACAO")).trimmed();
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        grava(secaoServicos, QStringLiteral("INSTALACAO"), id);
    }
    return id;
}

bool mantemCaixaReferencia()
{
    // Trimmed but not upper-cased, so "true" leaves the switch off.
    return le(QStringLiteral("GERAL"), QStringLiteral("NO_UPPER")).trimmed() ==
           QLatin1String("TRUE");
}

bool limitaDataPagamento(const QString &lado)
{
    // The key name is fixed and the section comes from the caller; the chave rule applies.
    return chave(lado, QStringLiteral("LIMDTPG"));
}

bool copiaDocumento(const QString &ladoPagamento)
{
    return chave(ladoPagamento, QStringLiteral("COPIADOCTO"));
}

bool semEstadoNoEndereco()
{
    return chave(QStringLiteral("GERAL"), QStringLiteral("EXSEMESTADO"));
}

bool operadorGestor()
{
    return chave(QStringLiteral("GERAL"), QStringLiteral("OPER_GEST"));
}

} // namespace Ajustes
