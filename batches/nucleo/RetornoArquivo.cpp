#include "batches/nucleo/RetornoArquivo.h"

#include "app/funcoes/FuncoesTexto.h"
#include "platform/Erros.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QStringList &codigosStatus()
{
    static const QStringList c{QStringLiteral("NR"),
                               QStringLiteral("EP"),
                               QStringLiteral("EX"),
                               QStringLiteral("FA"),
                               QStringLiteral("PS"),
                               QStringLiteral("PR")};
    return c;
}

bool nomeIgual(QStringView nome, const char *esperado)
{
    return nome.compare(QLatin1String(esperado), Qt::CaseInsensitive) == 0;
}

// Reads a file's elements one by one, refusing whatever could make the reader reach outside
// the text or grow it: a DTD (and with it every entity declaration) and entity references.
class Leitor
{
public:
    explicit Leitor(const QByteArray &xml)
        : m_xml(xml)
    {
    }

    QList<RegistroRetorno> le()
    {
        QList<RegistroRetorno> registros;
        if (!proximoElemento())
            falha(QStringLiteral("o arquivo não tem elemento raiz"));
        while (proximoFilho()) {
            ++m_entrada;
            registros.append(leEntrada());
        }
        // Nothing but comments and blanks may follow the root.
        while (!m_xml.atEnd()) {
            const auto t = m_xml.readNext();
            confere(t);
            if (t == QXmlStreamReader::StartElement)
                falha(QStringLiteral("elemento após a raiz"));
        }
        if (m_xml.hasError())
            falhaXml();
        return registros;
    }

private:
    [[noreturn]] void falha(const QString &texto) const
    {
        const QString onde =
            m_entrada > 0
                ? QStringLiteral(" (entrada %1, linha %2)").arg(m_entrada).arg(m_xml.lineNumber())
                : QStringLiteral(" (linha %1)").arg(m_xml.lineNumber());
        throw ErroArquivo(QStringLiteral("Arquivo de retorno inválido: ") + texto + onde);
    }

    [[noreturn]] void falhaXml() const { falha(m_xml.errorString()); }

    void confere(QXmlStreamReader::TokenType t) const
    {
        if (t == QXmlStreamReader::DTD)
            falha(QStringLiteral("declaração de tipo de documento (DTD) não é aceita"));
        if (t == QXmlStreamReader::EntityReference)
            falha(QStringLiteral("referência a entidade não é aceita"));
        if (t == QXmlStreamReader::Invalid)
            falhaXml();
    }

    // Moves to the next start element anywhere; false at the end of the document.
    bool proximoElemento()
    {
        while (!m_xml.atEnd()) {
            const auto t = m_xml.readNext();
            confere(t);
            if (t == QXmlStreamReader::StartElement)
                return true;
        }
        if (m_xml.hasError())
            falhaXml();
        return false;
    }

    // Inside an element: moves to its next child element (true) or to its end (false). Text
    // between children is passed over.
    bool proximoFilho()
    {
        while (!m_xml.atEnd()) {
            const auto t = m_xml.readNext();
            confere(t);
            if (t == QXmlStreamReader::StartElement)
                return true;
            if (t == QXmlStreamReader::EndElement)
                return false;
        }
        falhaXml();
    }

    // The text of a field without child elements.
    QString texto(const QString &campo)
    {
        QString t;
        while (!m_xml.atEnd()) {
            const auto tipo = m_xml.readNext();
            confere(tipo);
            if (tipo == QXmlStreamReader::Characters) {
                // Texts are cut to their column later; past that, what is read is not kept.
                if (t.size() <= LarguraTextoRetorno * 2)
                    t += m_xml.text();
            } else if (tipo == QXmlStreamReader::StartElement) {
                falha(QStringLiteral("elemento dentro de ") + campo);
            } else if (tipo == QXmlStreamReader::EndElement) {
                return t.trimmed();
            }
        }
        falhaXml();
    }

    void pula()
    {
        int nivel = 1;
        while (nivel > 0 && !m_xml.atEnd()) {
            const auto t = m_xml.readNext();
            confere(t);
            if (t == QXmlStreamReader::StartElement)
                ++nivel;
            else if (t == QXmlStreamReader::EndElement)
                --nivel;
        }
        if (nivel > 0)
            falhaXml();
    }

    QString numero(const QString &campo, int largura)
    {
        // The registry may write the number with its mask (99/99999999); blanks are kept and
        // then refused.
        const QString n = RetiraPontuacao(texto(campo));
        for (QChar c : n)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                falha(campo + QStringLiteral(" não é numérico: ") + n.left(40));
        if (n.size() > largura)
            falha(campo + QStringLiteral(" com mais de %1 dígitos: ").arg(largura) + n.left(40));
        return n;
    }

    QString textoLimitado(const QString &campo) { return texto(campo).left(LarguraTextoRetorno); }

    ErroRetorno leErro()
    {
        ErroRetorno e;
        while (proximoFilho()) {
            const QStringView nome = m_xml.name();
            if (nomeIgual(nome, "CODIGOERRO")) {
                e.codigo = textoLimitado(QStringLiteral("CODIGOERRO"));
            } else if (nomeIgual(nome, "DETALHAMENTOERRO")) {
                while (proximoFilho()) {
                    if (nomeIgual(m_xml.name(), "ITEMERRO"))
                        e.itens.append(textoLimitado(QStringLiteral("ITEMERRO")));
                    else
                        pula();
                }
            } else {
                pula();
            }
        }
        return e;
    }

    RegistroRetorno leEntrada()
    {
        RegistroRetorno r;
        bool temNome = false;
        bool temStatus = false;
        while (proximoFilho()) {
            const QStringView nome = m_xml.name();
            if (nomeIgual(nome, "NOMEARQUIVOXML")) {
                r.nomeArquivo = textoLimitado(QStringLiteral("NOMEARQUIVOXML"));
                temNome = true;
            } else if (nomeIgual(nome, "NUMERORAS")) {
                r.numeroRAS = numero(QStringLiteral("NUMERORAS"), LarguraNumeroRegistro);
            } else if (nomeIgual(nome, "NUMERORVS")) {
                r.numeroRVS = numero(QStringLiteral("NUMERORVS"), LarguraNumeroRegistro);
            } else if (nomeIgual(nome, "IDPAGAMENTO")) {
                r.idPagamento = numero(QStringLiteral("IDPAGAMENTO"), LarguraNumeroPagamento);
            } else if (nomeIgual(nome, "NUMERORF")) {
                r.numeroRF = numero(QStringLiteral("NUMERORF"), LarguraNumeroPagamento);
            } else if (nomeIgual(nome, "DATAGERACAOPROTOCOLO")) {
                const QString t = texto(QStringLiteral("DATAGERACAOPROTOCOLO"));
                if (!t.isEmpty()) {
                    r.dataGeracao = dataRetorno(t);
                    if (!r.dataGeracao.isValid())
                        falha(QStringLiteral("DATAGERACAOPROTOCOLO não é uma data: ") + t.left(40));
                }
            } else if (nomeIgual(nome, "STATUS")) {
                r.status = texto(QStringLiteral("STATUS"));
                if (!codigosStatus().contains(r.status))
                    falha(QStringLiteral("STATUS desconhecido: ") + r.status.left(10));
                temStatus = true;
            } else if (nomeIgual(nome, "ERROLOTE")) {
                r.erros.append(leErro());
            } else {
                pula();
            }
        }
        if (!temNome)
            falha(QStringLiteral("entrada sem NOMEARQUIVOXML"));
        if (!temStatus)
            falha(QStringLiteral("entrada sem STATUS"));
        return r;
    }

    QXmlStreamReader m_xml;
    int m_entrada = 0;
};

} // namespace

QDate dataRetorno(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.size() < 10 || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-'))
        return {};
    // A digit right after the day would make it a longer number, not a date.
    if (t.size() > 10 && t.at(10).isDigit())
        return {};
    auto campo = [&](int inicio, int tamanho) {
        int v = 0;
        for (int i = inicio; i < inicio + tamanho; ++i) {
            const QChar c = t.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            v = v * 10 + (c.unicode() - '0');
        }
        return v;
    };
    const int ano = campo(0, 4);
    const int mes = campo(5, 2);
    const int dia = campo(8, 2);
    if (ano < 1 || mes < 0 || dia < 0)
        return {};
    return QDate(ano, mes, dia); // invalid (null) for a day the calendar does not have
}

QList<RegistroRetorno> leRetorno(const QByteArray &xml)
{
    return Leitor(xml).le();
}

QList<RegistroRetorno> leArquivoRetorno(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível abrir o arquivo de retorno ") + caminho +
                          QStringLiteral(": ") + f.errorString());
    if (f.size() > TamanhoMaximoRetorno)
        throw ErroArquivo(QStringLiteral("Arquivo de retorno grande demais: ") + caminho);
    const QByteArray dados = f.read(TamanhoMaximoRetorno + 1);
    if (dados.size() > TamanhoMaximoRetorno)
        throw ErroArquivo(QStringLiteral("Arquivo de retorno grande demais: ") + caminho);
    return leRetorno(dados);
}

QByteArray escreveRetorno(const QList<RegistroRetorno> &registros)
{
    QByteArray saida;
    QXmlStreamWriter w(&saida);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("retornoLote"));
    for (const RegistroRetorno &r : registros) {
        w.writeStartElement(QStringLiteral("arquivo"));
        w.writeTextElement(QStringLiteral("nomeArquivoXML"), r.nomeArquivo);
        w.writeTextElement(QStringLiteral("numeroRAS"), r.numeroRAS);
        w.writeTextElement(QStringLiteral("numeroRVS"), r.numeroRVS);
        w.writeTextElement(QStringLiteral("idPagamento"), r.idPagamento);
        w.writeTextElement(QStringLiteral("numeroRF"), r.numeroRF);
        w.writeTextElement(QStringLiteral("dataGeracaoProtocolo"),
                           r.dataGeracao.isValid()
                               ? r.dataGeracao.toString(QStringLiteral("yyyy-MM-dd")) +
                                     QStringLiteral("T00:00:00")
                               : QString());
        w.writeTextElement(QStringLiteral("status"), r.status);
        for (const ErroRetorno &e : r.erros) {
            w.writeStartElement(QStringLiteral("erroLote"));
            w.writeTextElement(QStringLiteral("codigoErro"), e.codigo);
            w.writeStartElement(QStringLiteral("detalhamentoErro"));
            for (const QString &item : e.itens)
                w.writeTextElement(QStringLiteral("itemErro"), item);
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return saida;
}

QString textoErroLote(const RegistroRetorno &r)
{
    if (r.erros.isEmpty())
        return {};
    const ErroRetorno &e = r.erros.first();
    QString t = (e.codigo + QStringLiteral(" - ")).trimmed();
    for (const QString &item : e.itens)
        t += QLatin1Char(' ') + item.trimmed();
    return t;
}
