#include "batches/nucleo/RetornoArquivo.h"

#include "base/funcoes/FuncoesTexto.h"
#include "platform/Erros.h"
#include "platform/MarcasXml.h"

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

// One pass over the bytes before the XML reader: the attributes of each tag are counted by
// the '=' outside their quoted values, and a tag with too many refuses the file; the open
// elements are counted too, and a file nested deeper than the registry's layout refuses the
// file before the reader builds its stack. Comments, CDATA sections, processing instructions
// and declarations are passed over whole (a DTD is refused by the reader anyway).
void confereMarcas(const QByteArray &xml)
{
    int abertos = 0;
    percorreMarcasXml(xml, [&](const MarcaXml &m) {
        if (m.fechamento) {
            --abertos;
            return;
        }
        if (m.atributos > AtributosMaximosRetorno)
            throw ErroArquivo(QStringLiteral("Arquivo de retorno inválido: elemento com mais de %1 "
                                             "atributos (linha %2)")
                                  .arg(AtributosMaximosRetorno)
                                  .arg(linhaXml(xml, m.inicio)));
        // An element that is not closed in its own tag opens a level.
        if (m.completa && !m.fechadaNaPropria && ++abertos > ProfundidadeMaximaRetorno)
            throw ErroArquivo(
                QStringLiteral("Arquivo de retorno inválido: elementos aninhados em mais de "
                               "%1 níveis (linha %2)")
                    .arg(ProfundidadeMaximaRetorno)
                    .arg(linhaXml(xml, m.inicio)));
    });
}

// A text in UTF-16 or UTF-32, with or without its byte-order mark: the pass over the tags reads
// bytes and would take it for something else (a NUL between every two characters). Refused by
// its encoding before anything is read from it.
void confereCodificacao(const QByteArray &xml)
{
    const auto comeca = [&](const char *bytes, qsizetype n) {
        return xml.startsWith(QByteArrayView(bytes, n));
    };
    // UTF-32 first: its little-endian mark begins as UTF-16's does.
    QString codificacao;
    if (comeca("\xFF\xFE\0\0", 4) || comeca("\0\0\xFE\xFF", 4) || comeca("<\0\0\0", 4) ||
        comeca("\0\0\0<", 4))
        codificacao = QStringLiteral("UTF-32");
    else if (comeca("\xFF\xFE", 2) || comeca("\xFE\xFF", 2) || comeca("<\0", 2) || comeca("\0<", 2))
        codificacao = QStringLiteral("UTF-16");
    if (!codificacao.isEmpty())
        throw ErroArquivo(QStringLiteral("Arquivo de retorno inválido: o arquivo está em %1; "
                                         "salve-o em UTF-8 e importe-o de novo")
                              .arg(codificacao));
}

[[noreturn]] void grandeDemais(const QString &caminho)
{
    throw ErroArquivo(QStringLiteral("Arquivo de retorno grande demais (mais de %1 MB)%2")
                          .arg(TamanhoMaximoRetorno / (1024 * 1024))
                          .arg(caminho.isEmpty() ? QString() : QStringLiteral(": ") + caminho));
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
        if (!nomeIgual(m_xml.name(), "RETORNOLOTE"))
            falha(QStringLiteral("o elemento raiz não é RetornoLote: ") +
                  m_xml.name().left(40).toString());
        while (proximoFilho()) {
            if (!nomeIgual(m_xml.name(), "ITEMLOTE")) {
                pula();
                continue;
            }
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
    QString onde() const
    {
        return m_entrada > 0 ? QStringLiteral(" (entrada %1, linha %2)")
                                   .arg(m_entrada)
                                   .arg(m_xml.lineNumber())
                             : QStringLiteral(" (linha %1)").arg(m_xml.lineNumber());
    }

    [[noreturn]] void falha(const QString &texto) const
    {
        throw ErroArquivo(QStringLiteral("Arquivo de retorno inválido: ") + texto + onde());
    }

    [[noreturn]] void falhaXml() const { falha(m_xml.errorString()); }

    // A fault of the entry being read: the first one is kept, the reading goes on.
    void recusa(const QString &texto)
    {
        if (m_recusa && m_recusa->isEmpty())
            *m_recusa = texto + QStringLiteral(" (linha %1)").arg(m_xml.lineNumber());
    }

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

    // The text of a field; an element inside it is passed over and refuses the entry.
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
                recusa(QStringLiteral("elemento dentro de ") + campo);
                pula();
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

    // The registry may write the number with its mask (99/99999999); blanks are kept, for the
    // import to refuse.
    QString numero(const QString &campo) { return RetiraPontuacao(textoLimitado(campo)); }

    QString textoLimitado(const QString &campo) { return texto(campo).left(LarguraTextoRetorno); }

    ErroRetorno leErro()
    {
        ErroRetorno e;
        while (proximoFilho()) {
            const QStringView nome = m_xml.name();
            if (nomeIgual(nome, "CODIGOERRO")) {
                e.codigo = textoLimitado(QStringLiteral("CODIGOERRO"));
            } else if (nomeIgual(nome, "DESCRICAOERRO")) {
                e.descricao = textoLimitado(QStringLiteral("DESCRICAOERRO"));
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
        m_recusa = &r.recusa;
        bool temNome = false;
        bool temStatus = false;
        while (proximoFilho()) {
            const QStringView nome = m_xml.name();
            if (nomeIgual(nome, "NOMEARQUIVOXML")) {
                r.nomeArquivo = textoLimitado(QStringLiteral("NOMEARQUIVOXML"));
                temNome = true;
            } else if (nomeIgual(nome, "NUMERORAS")) {
                r.numeroRAS = numero(QStringLiteral("NUMERORAS"));
            } else if (nomeIgual(nome, "NUMERORVS")) {
                r.numeroRVS = numero(QStringLiteral("NUMERORVS"));
            } else if (nomeIgual(nome, "IDPAGAMENTO")) {
                r.idPagamento = numero(QStringLiteral("IDPAGAMENTO"));
            } else if (nomeIgual(nome, "NUMERORF")) {
                r.numeroRF = numero(QStringLiteral("NUMERORF"));
            } else if (nomeIgual(nome, "DATAGERACAOPROTOCOLO")) {
                const QString t = texto(QStringLiteral("DATAGERACAOPROTOCOLO"));
                if (!t.isEmpty()) {
                    r.dataGeracao = dataRetorno(t);
                    if (!r.dataGeracao.isValid())
                        recusa(QStringLiteral("DATAGERACAOPROTOCOLO não é uma data: ") +
                               t.left(40));
                }
            } else if (nomeIgual(nome, "STATUS")) {
                const QString t = texto(QStringLiteral("STATUS"));
                if (codigosStatus().contains(t))
                    r.status = t;
                else
                    recusa(QStringLiteral("STATUS desconhecido: ") + t.left(10));
                temStatus = true;
            } else if (nomeIgual(nome, "ERROLOTE")) {
                r.erros.append(leErro());
            } else {
                pula();
            }
        }
        if (!temNome)
            recusa(QStringLiteral("entrada sem NOMEARQUIVOXML"));
        if (!temStatus)
            recusa(QStringLiteral("entrada sem STATUS"));
        m_recusa = nullptr;
        return r;
    }

    QXmlStreamReader m_xml;
    int m_entrada = 0;
    QString *m_recusa = nullptr;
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
    if (xml.size() > TamanhoMaximoRetorno)
        grandeDemais({});
    confereCodificacao(xml);
    confereMarcas(xml);
    return Leitor(xml).le();
}

QList<RegistroRetorno> leArquivoRetorno(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível abrir o arquivo de retorno ") + caminho +
                          QStringLiteral(": ") + f.errorString());
    if (f.size() > TamanhoMaximoRetorno)
        grandeDemais(caminho);
    const QByteArray dados = f.read(TamanhoMaximoRetorno + 1);
    if (dados.size() > TamanhoMaximoRetorno)
        grandeDemais(caminho);
    return leRetorno(dados);
}

QByteArray escreveRetorno(const QList<RegistroRetorno> &registros)
{
    QByteArray saida;
    QXmlStreamWriter w(&saida);
    const auto campo = [&](const QString &nome, const QString &valor) {
        if (!valor.isEmpty())
            w.writeTextElement(nome, valor);
    };
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("RetornoLote"));
    for (const RegistroRetorno &r : registros) {
        w.writeStartElement(QStringLiteral("ItemLote"));
        campo(QStringLiteral("NumeroRAS"), r.numeroRAS);
        campo(QStringLiteral("NumeroRVS"), r.numeroRVS);
        campo(QStringLiteral("IdPagamento"), r.idPagamento);
        campo(QStringLiteral("NumeroRF"), r.numeroRF);
        w.writeTextElement(QStringLiteral("NomeArquivoXML"), r.nomeArquivo);
        if (r.dataGeracao.isValid())
            w.writeTextElement(QStringLiteral("DataGeracaoProtocolo"),
                               r.dataGeracao.toString(QStringLiteral("yyyy-MM-dd")) +
                                   QStringLiteral("T00:00:00"));
        w.writeTextElement(QStringLiteral("Status"), r.status);
        for (const ErroRetorno &e : r.erros) {
            w.writeStartElement(QStringLiteral("ErroLote"));
            w.writeTextElement(QStringLiteral("CodigoErro"), e.codigo);
            campo(QStringLiteral("DescricaoErro"), e.descricao);
            if (!e.itens.isEmpty()) {
                w.writeStartElement(QStringLiteral("DetalhamentoErro"));
                for (const QString &item : e.itens)
                    w.writeTextElement(QStringLiteral("ItemErro"), item);
                w.writeEndElement();
            }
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
    QStringList erros;
    for (const ErroRetorno &e : r.erros) {
        QString t = e.codigo.trimmed() + QStringLiteral(" - ") + e.descricao.trimmed();
        QStringList itens;
        for (const QString &item : e.itens)
            if (!item.trimmed().isEmpty())
                itens << item.trimmed();
        if (!itens.isEmpty())
            t = t.trimmed() + (e.descricao.trimmed().isEmpty() ? QString() : QStringLiteral(":")) +
                QLatin1Char(' ') + itens.join(QLatin1Char(' '));
        erros << t.trimmed();
    }
    return erros.join(QStringLiteral("; "));
}

QString numeroInvalido(const QString &numero, int largura)
{
    for (QChar c : numero)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("número não numérico: ") + numero.left(40);
    if (numero.size() > largura)
        return QStringLiteral("número %1 com mais de %2 dígitos").arg(numero.left(40)).arg(largura);
    return {};
}
