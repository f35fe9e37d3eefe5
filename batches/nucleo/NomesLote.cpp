#include "batches/nucleo/NomesLote.h"

#include "platform/Ajustes.h"
#include "platform/PastaPrograma.h"

namespace {

// The registry's limit for ZIP and data-file names, extension included.
constexpr qsizetype TamanhoMaximoNome = 32;

// prefixo + parte + resto, the part cut at its right end so that the whole stays within the
// registry's limit; the prefix and the stamp are never cut.
QString montaNome(const QString &prefixo, const QString &parte, const QString &resto)
{
    const qsizetype sobra = TamanhoMaximoNome - prefixo.size() - resto.size();
    return prefixo + parte.left(std::max<qsizetype>(sobra, 0)) + resto;
}

// The part of a name taken from a key or a party name: cut to `caracteres` (0: whole), then
// reduced to letters and digits and cut again, as a decomposition may add letters ("ﬁ").
QString parteDoNome(const QString &texto, int caracteres)
{
    const QString cortado = caracteres > 0 ? texto.left(caracteres) : texto;
    const QString limpo = soLetrasEDigitos(cortado);
    return caracteres > 0 ? limpo.left(caracteres) : limpo;
}

} // namespace

QString pastaArquivosLote(bool venda)
{
    QString pasta = Ajustes::pastaLotes(venda);
    if (pasta.isEmpty())
        pasta = caminhoPrograma(venda ? QStringLiteral("RVS") : QStringLiteral("RAS"));
    // A folder set up on Windows ("C:\Lotes") reads with the separators Qt uses everywhere.
    pasta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

QString carimboLote(const QDateTime &momento)
{
    return momento.toString(QStringLiteral("ddMMyyyyHHmmss"));
}

QString soLetrasEDigitos(const QString &texto)
{
    // Compatibility decomposition splits a letter from its accents ("ã" -> "a" + tilde) and
    // writes look-alikes ("ﬁ", full-width letters) as the plain letters.
    const QString decomposto = texto.normalized(QString::NormalizationForm_KD);
    QString limpo;
    limpo.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            limpo += c;
    }
    return limpo;
}

QString nomeArquivoXml(const DefinicaoArquivo &tipo, const QString &chave, const QDateTime &momento)
{
    const QString milissegundos =
        QString::number(momento.time().msec()).rightJustified(2, QLatin1Char('0'));
    return montaNome(tipo.prefixoXml,
                     parteDoNome(chave.trimmed(), tipo.caracteresChave),
                     carimboLote(momento) + milissegundos + QStringLiteral(".xml"));
}

QString
nomeArquivoZip(const DefinicaoArquivo &tipo, const QString &nomeParte, const QDateTime &momento)
{
    QString semBrancos = nomeParte;
    semBrancos.remove(QLatin1Char(' '));
    return montaNome(tipo.prefixoZip,
                     parteDoNome(semBrancos, tipo.caracteresParte),
                     carimboLote(momento) + QStringLiteral(".zip"));
}
