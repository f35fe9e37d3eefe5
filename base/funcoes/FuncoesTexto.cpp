/*
 * Text helpers of the shared library. They pad and cut fixed-width fields, split separated fields,
 * strip punctuation and accents, and format process, payment, DI, RE and NBS numbers. They also
 * compute mod-11 check digits for process numbers and for CNPJ and CPF, search lists, produce an
 * MD5 hex digest, test for invalid key characters and word messages for a typed value. Each
 * function works only on its arguments and local statics; the CNPJ and CPF checks and their
 * messages share the private digitoMod11, confere and problemaNumero.
 */
#include "base/funcoes/FuncoesTexto.h"

#include "platform/Decimal.h"

#include <QCryptographicHash>
#include <QHash>
#include <QStringDecoder>
#include <QTime>

#include <algorithm>

QString StrZero(const QString &texto, int tamanho)
{
    // A text at or past the width is returned whole, as is any text for a zero or negative width:
    // StrZero("7", 3) gives "007".
    if (texto.size() >= tamanho)
        return texto;
    return QString(tamanho - texto.size(), QLatin1Char('0')) + texto;
}

QString CompletaEspacos(const QString &texto, int tamanho)
{
    if (tamanho <= 0)
        return {};
    // The text is cut first and then padded, so the result always has exactly tamanho characters:
    // ("ABCD", 2) gives "AB" and ("A", 3) gives "A  ".
    return texto.left(tamanho).leftJustified(tamanho, QLatin1Char(' '));
}

QString ExtraiCampo(const QString &texto, int n, QChar separador)
{
    if (n < 1)
        return {};
    // The appended separator closes the last field, so "A;B" and "A;B;" have the same fields.
    const QStringList campos = (texto + separador).split(separador);
    // split gives one more piece than there are separators, so the count is the last usable index:
    // "A;B" splits to {"A", "B", ""}, n = 2 gives "B" and n = 3 gives empty text.
    if (n > campos.size() - 1)
        return {};
    return campos.at(n - 1);
}

int ContaOcorrencias(const QString &texto, QChar caractere)
{
    return int(texto.count(caractere));
}

QString RetiraPontuacao(const QString &texto, QChar manter, bool semBrancos)
{
    static const QString pontuacao = QStringLiteral("-./,\\_()[]{}");
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        // The kept character passes even when it is punctuation or a blank, so keeping '.' leaves
        // the dots while dashes and slashes go.
        if (c != manter && (pontuacao.contains(c) || (semBrancos && c == QLatin1Char(' '))))
            continue;
        r += c;
    }
    return r;
}

QString RetiraAcentos(const QString &texto)
{
    static const QString de = QStringLiteral(u"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ&");
    static const QString para = QStringLiteral(u"aaeouaoaeioucuAAEOUAOAEIOUCUe");
    // Both tables must have the same length so that every index found in `de` has its partner in
    // `para`; "&" becomes "e".
    static_assert(sizeof(u"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ&") ==
                  sizeof(u"aaeouaoaeioucuAAEOUAOAEIOUCUe"));
    QString r = texto;
    for (QChar &c : r) {
        const qsizetype i = de.indexOf(c);
        if (i >= 0)
            c = para.at(i);
    }
    return r;
}

QString FormataCNPJCPF(const QString &d)
{
    // Only lengths 11 and 14 are formatted, and the characters are not checked: "12345678000195"
    // gives "12.345.678/0001-95", and any other length comes back unchanged.
    if (d.size() == 11)
        return d.mid(0, 3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9, 2);
    if (d.size() == 14)
        return d.mid(0, 2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' +
               d.mid(12, 2);
    return d;
}

QString FormataNumero(TipoNumero tipo, const QString &numero)
{
    const QString n = numero.trimmed();
    // Formatting needs both the exact length and ASCII digits only; otherwise the trimmed text
    // comes back as is.
    const auto soDigitosDe = [&n](qsizetype tamanho) {
        return n.size() == tamanho && std::all_of(n.cbegin(), n.cend(), [](QChar c) {
                   return c >= QLatin1Char('0') && c <= QLatin1Char('9');
               });
    };
    switch (tipo) {
    case TipoNumero::Processo:
        return soDigitosDe(10) ? n.left(2) + '/' + n.mid(2) : n;
    case TipoNumero::Pagamento:
    case TipoNumero::RE:
        return soDigitosDe(12) ? n.left(2) + '/' + n.mid(2) : n;
    case TipoNumero::DI:
        // "2412345678" gives "24/1234567-8".
        return soDigitosDe(10) ? n.left(2) + '/' + n.mid(2, 7) + '-' + n.right(1) : n;
    case TipoNumero::NBS:
        // "123456789" gives "1.2345.67.89".
        return soDigitosDe(9)
                   ? n.left(1) + '.' + n.mid(1, 4) + '.' + n.mid(5, 2) + '.' + n.mid(7, 2)
                   : n;
    }
    return n;
}

std::optional<TipoNumero> tipoNumero(const QString &nome)
{
    static const QHash<QString, TipoNumero> tipos{
        {QStringLiteral("NR_RAS"), TipoNumero::Processo},
        {QStringLiteral("NR_RVS"), TipoNumero::Processo},
        {QStringLiteral("RAS"), TipoNumero::Processo},
        {QStringLiteral("RVS"), TipoNumero::Processo},
        {QStringLiteral("NR_RP"), TipoNumero::Pagamento},
        {QStringLiteral("NR_RF"), TipoNumero::Pagamento},
        {QStringLiteral("RP"), TipoNumero::Pagamento},
        {QStringLiteral("RF"), TipoNumero::Pagamento},
        {QStringLiteral("NR_DI"), TipoNumero::DI},
        {QStringLiteral("NR_RE"), TipoNumero::RE},
        {QStringLiteral("ID_NBS"), TipoNumero::NBS},
    };
    // The name is trimmed and upper-cased before the search, so " nr_ras " finds Processo.
    const auto i = tipos.constFind(nome.trimmed().toUpper());
    if (i == tipos.constEnd())
        return std::nullopt;
    return *i;
}

QString soDigitos(const QString &texto)
{
    QString r;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

int CalculaDigito(const QString &digitos, int extra)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const int valor = digitos.at(i).digitValue();
        // digitValue also accepts non-ASCII Unicode digits, so the second test keeps those from
        // counting as numbers.
        if (valor < 0 || digitos.at(i).unicode() > '9')
            return -1; // not a number: no digit can match
        soma += valor * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // `extra` takes the weight that follows the leftmost digit. With "123" and extra 0: 3·2 + 2·3
    // + 1·4 = 16, 16 % 11 = 5, and the digit is 6.
    soma += extra * peso;
    const int resto = soma % 11;
    return resto <= 1 ? 0 : 11 - resto;
}

bool ValidaDigito(const QString &numero, int extra)
{
    const QString n = RetiraPontuacao(numero).trimmed();
    if (n.isEmpty())
        return false;
    // The first nine characters go into the digit, and only the last character is compared with
    // it.
    const int digito = CalculaDigito(n.left(9), extra);
    return digito >= 0 && n.right(1) == QString::number(digito);
}

int PosicaoLista(const QVariantList &lista, const QVariant &valor, int quantos)
{
    // Only the first `quantos` entries are searched, so a zero or negative count finds nothing.
    const int fim = qMin(quantos, int(lista.size()));
    for (int i = 0; i < fim; ++i)
        if (lista.at(i) == valor)
            return i;
    return -1;
}

int PosicaoMatriz(const QList<QVariantList> &matriz, const QVariant &valor, int linhas)
{
    const int fim = qMin(linhas, int(matriz.size()));
    // Only the first element of each row is compared, and empty rows are skipped.
    for (int i = 0; i < fim; ++i)
        if (!matriz.at(i).isEmpty() && matriz.at(i).at(0) == valor)
            return i;
    return -1;
}

QString HashMD5(const QString &texto)
{
    // The text is hashed as UTF-8, and the 32 hex characters are upper-case.
    return QString::fromLatin1(
        QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

int MilissegundoAtual()
{
    // This is only the millisecond part of the clock, 0 to 999.
    return QTime::currentTime().msec();
}

QString caracteresInvalidos()
{
    return QStringLiteral(u"~`¨!@#$%^&*()+=|<>,.;?æ");
}

bool CaractereInvalido(const QString &textoTecla)
{
    // Only a key text of exactly one character is tested; an empty or longer text is never treated
    // as invalid.
    if (textoTecla.size() != 1)
        return false;
    return caracteresInvalidos().contains(textoTecla.at(0));
}

namespace {

// Mod-11 digit over the given digits, the weights starting at 2 from the right and growing up
// to pesoMaximo before starting again at 2.
int digitoMod11(const QString &digitos, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        // Callers pass only ASCII digits, since confere works on the output of soDigitos, so
        // digitValue never gives -1 here.
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool confere(const QString &numero, int tamanho, int pesoMaximo)
{
    const QString d = soDigitos(numero);
    // The length is tested first, so d.at(0) is never read on empty text; a run of one repeated
    // digit such as "11111111111" is refused even though it would pass the mod-11 checks.
    if (d.size() != tamanho || d.count(d.at(0)) == d.size())
        return false;
    // The first check digit covers the base digits, and the second covers them plus the first
    // check digit. For a CNPJ that is 12 then 13 digits with weights up to 9; for a CPF it is 9
    // then 10 digits, whose weights reach 11 without wrapping.
    const int base = tamanho - 2;
    return digitoMod11(d.left(base), pesoMaximo) == d.at(base).digitValue() &&
           digitoMod11(d.left(base + 1), pesoMaximo) == d.at(base + 1).digitValue();
}

QString problemaNumero(const QString &digitado, const QString &nome, int tamanho, bool valido)
{
    // Nothing typed gives no message, and a wrong length is reported before a wrong digit.
    const QString d = soDigitos(digitado);
    if (d.isEmpty())
        return {};
    if (d.size() != tamanho)
        return QStringLiteral("%1 incompleto: informe os %2 dígitos.").arg(nome).arg(tamanho);
    if (!valido)
        return nome + QStringLiteral(" inválido: o dígito verificador não confere.");
    return {};
}

} // namespace

bool cnpjValido(const QString &numero)
{
    return confere(numero, 14, 9);
}

bool cpfValido(const QString &numero)
{
    return confere(numero, 11, 11);
}

QString problemaCNPJ(const QString &digitado)
{
    return problemaNumero(digitado, QStringLiteral("CNPJ"), 14, cnpjValido(digitado));
}

QString problemaCPF(const QString &digitado)
{
    return problemaNumero(digitado, QStringLiteral("CPF"), 11, cpfValido(digitado));
}

QString problemaValorDigitado(const QString &rotulo,
                              const QString &texto,
                              int escala,
                              std::optional<qint64> maximo)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    // The text is read with a comma as the decimal separator at `escala` places; text that cannot
    // be read gives no value.
    const std::optional<qint64> v = leDecimal(t, escala, SeparadorDecimal::Virgula);
    if (!v)
        return rotulo + QStringLiteral(": informe um número.");
    if (*v < 0)
        return rotulo + QStringLiteral(": o valor não pode ser negativo.");
    if (maximo && *v > *maximo) {
        QString limite = formataDecimal(*maximo, escala, SeparadorDecimal::Virgula);
        // Trailing zeros of the fraction go, and then a bare comma, so "150,50" shows as "150,5"
        // and "150,00" as "150". The comma test keeps the zeros of a whole number such as "100".
        if (limite.contains(QLatin1Char(','))) {
            while (limite.endsWith(QLatin1Char('0')))
                limite.chop(1);
            if (limite.endsWith(QLatin1Char(',')))
                limite.chop(1);
        }
        return rotulo + QStringLiteral(": o valor não pode passar de ") + limite + QLatin1Char('.');
    }
    return {};
}
