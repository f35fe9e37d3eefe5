#include "batches/nucleo/ValoresLote.h"

#include "platform/Decimal.h"
#include "platform/Erros.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {

constexpr int Escala = 2;
// 10^13 in cents: every amount below it has at most 15 digits, which a double holds exactly.
constexpr qint64 LimiteDouble = 1'000'000'000'000'000;

[[noreturn]] void valorInvalido(const QString &texto)
{
    throw Erro(QStringLiteral("Valor inválido para o arquivo de lote: %1").arg(texto));
}

// The decimal text's cents, refusing what rounding would change (decimals past the second
// must be zeros) and a long text that a double may have given.
qint64 centavosExatos(const QString &texto)
{
    const QString t = texto.trimmed();
    const qsizetype ponto = t.indexOf(u'.');
    if (ponto >= 0) {
        for (qsizetype i = ponto + 1 + Escala; i < t.size(); ++i) {
            if (t[i] != u'0')
                valorInvalido(t);
        }
    }
    const std::optional<qint64> c = leDecimal(t, Escala);
    if (!c)
        valorInvalido(t);
    // Below 10^13 (15 digits with the cents) a double gives the amount back, so any text is
    // sure; past that only the database's own text, with its two decimals, is.
    const qsizetype casas = ponto < 0 ? 0 : t.size() - ponto - 1;
    if ((*c >= LimiteDouble || *c <= -LimiteDouble) && casas != Escala)
        valorInvalido(t);
    return *c;
}

// How many digits the text holds: a CNPJ counts 14 with or without its mask.
qsizetype quantosDigitos(const QString &texto)
{
    qsizetype n = 0;
    for (QChar c : texto) {
        if (c.isDigit())
            ++n;
    }
    return n;
}

std::optional<int> inteiro(const QVariant &v)
{
    // A null read from the database converts to 0: told apart before any conversion.
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

QString valorExatoSql(const QString &coluna)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(24))").arg(coluna);
}

std::optional<qint64> centavosDaColuna(const QVariant &valor)
{
    if (valor.isNull())
        return std::nullopt;
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const std::optional<qint64> c = decimalDoValor(valor, Escala);
        if (!c)
            valorInvalido(valor.toString());
        return c;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // A double holds every amount of up to 15 digits (cents included) exactly enough to
        // give it back as its shortest form; past that, or with more decimals, it may stand
        // for another amount than the column's.
        const double d = valor.toDouble();
        const QString curta = QString::number(d, 'f', QLocale::FloatingPointShortest);
        if (!std::isfinite(d) || std::fabs(d) * 100 >= double(LimiteDouble))
            valorInvalido(curta);
        const qsizetype ponto = curta.indexOf(u'.');
        if (ponto >= 0 && curta.size() - ponto - 1 > Escala)
            valorInvalido(curta);
        return centavosExatos(curta);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        if (valor.toString().trimmed().isEmpty())
            return std::nullopt;
        return centavosExatos(valor.toString());
    default:
        valorInvalido(valor.toString());
    }
}

QString valorLote(qint64 centavos)
{
    QString t = formataDecimal(centavos, Escala);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t;
}

std::optional<QString> dataLote(const QVariant &data)
{
    if (data.isNull())
        return std::nullopt;
    const QDate d =
        data.typeId() == QMetaType::QDateTime ? data.toDateTime().date() : data.toDate();
    if (!d.isValid())
        return std::nullopt;
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString mensagemDataNaoInformada(const QString &registro, const QString &data)
{
    return registro + QStringLiteral(": ") + data + QStringLiteral(" não informada!");
}

QString cnpjLote(const QString &cnpj)
{
    const QString t = cnpj.trimmed();
    if (t.isEmpty())
        return {};
    return t.mid(0, 2) + u'.' + t.mid(2, 3) + u'.' + t.mid(5, 3) + u'/' + t.mid(8, 4) + u'-' +
           t.mid(12, 2);
}

QString reLote(const QString &numero)
{
    const QString t = numero.trimmed();
    if (t.isEmpty())
        return {};
    const QString n = t.rightJustified(12, u'0');
    return n.mid(0, 2) + u'/' + n.mid(2, 10);
}

QString diLote(const QString &numero)
{
    const QString t = numero.trimmed();
    if (t.isEmpty())
        return {};
    const QString n = t.rightJustified(10, u'0');
    return n.mid(0, 2) + u'/' + n.mid(2, 7) + u'-' + n.mid(9, 1);
}

QString rcLote(const QString &numero)
{
    const QString t = numero.trimmed();
    if (t.isEmpty())
        return {};
    return t.mid(0, 2) + u'/' + t.mid(2, 6);
}

QString enderecoLote(const EnderecoLote &e, bool semEstado)
{
    QString r;
    const auto junta = [&r](QLatin1StringView separador, const QString &parte) {
        const QString p = parte.trimmed();
        if (p.isEmpty())
            return;
        if (!r.isEmpty())
            r += separador;
        r += p;
    };
    junta(QLatin1StringView(""), e.endereco);
    junta(QLatin1StringView(", "), e.numero);
    junta(QLatin1StringView(" - "), e.complemento);
    junta(QLatin1StringView(", "), e.bairro);
    junta(QLatin1StringView(" - "), e.cidade);
    if (!semEstado)
        junta(QLatin1StringView(" / "), e.uf);
    return primeirosCaracteres(r, 150).trimmed();
}

QString motivoNifLote(const QVariant &motivoNif)
{
    const std::optional<int> m = inteiro(motivoNif);
    if (m == 0 || m == 1)
        return QString::number(*m + 1);
    return {};
}

QString paisLote(const QString &idPais)
{
    const QString t = idPais.trimmed();
    return t.isEmpty() ? QStringLiteral("0") : t;
}

QString
tipoVinculacaoLote(const QVariant &vinculo, const QString &cnpjCpfEmpresa, Movimento movimento)
{
    const int v = inteiro(vinculo).value_or(0);
    // The registry takes no link for a natural person, in any file.
    const qsizetype digitos = quantosDigitos(cnpjCpfEmpresa);
    if (digitos == 11)
        return {};
    if (movimento != Movimento::Registro)
        return v > 0 ? QString::number(v) : QString();
    if (v > 0)
        return QString::number(v);
    return digitos == 14 ? QStringLiteral("0") : QString();
}

QString modoPrestacaoLote(const QVariant &modo)
{
    const std::optional<int> m = inteiro(modo);
    return m ? QString::number(*m) : QString();
}

QString infoComplementarLote(const QString &observacoes)
{
    QString t = primeirosCaracteres(observacoes.trimmed(), 20000);
    t.replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
    t.replace(u'\n', u' ');
    t.replace(u'\r', u' ');
    return t.trimmed();
}

QString primeirosCaracteres(const QString &texto, qsizetype n)
{
    if (texto.size() <= n)
        return texto;
    if (n > 0 && texto.at(n - 1).isHighSurrogate())
        --n;
    return texto.left(n);
}
