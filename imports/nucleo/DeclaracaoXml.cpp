/*
 * Reads a ListaDeclaracoes XML into declarations checked field by field. leDeclaracoes first caps
 * the byte size, the attributes per element, the number of declarations and the number of kept
 * elements. Leitor::proximo refuses DTDs and entity references wherever they appear. For each
 * child of the root, Leitor builds a small No tree holding only the elements that filhosGuardados
 * allows at each depth, and passes over the rest by depth count. valida then reads that tree
 * through Validacao, gathering errors prefixed with where they occur, and returns a DeclaracaoLida
 * marked Lida, SemNumero or SemCollect, or carrying the joined errors; malformed XML anywhere,
 * even after the last declaration, fails the whole file.
 */
#include "imports/nucleo/DeclaracaoXml.h"

#include "platform/Erros.h"
#include "platform/MarcasXml.h"

#include <QSet>
#include <QXmlStreamReader>

namespace {

// Elements kept of a declaration beyond what the import reads: none. The others are read only
// to find where they end, so a file of unknown elements costs no memory.
const QSet<QString> &filhosDeclaracao()
{
    // Names kept directly under a declaration (depth 2). Only "adicao" and
    // "documentoInstrucaoDespacho" keep children of their own; every other name here keeps just
    // its text.
    static const QSet<QString> nomes{
        QStringLiteral("numeroDI"),
        QStringLiteral("freteCollect"),
        QStringLiteral("dataRegistro"),
        QStringLiteral("importadorNumero"),
        QStringLiteral("importadorNome"),
        QStringLiteral("importadorEnderecoLogradouro"),
        QStringLiteral("importadorEnderecoNumero"),
        QStringLiteral("importadorEnderecoBairro"),
        QStringLiteral("importadorEnderecoMunicipio"),
        QStringLiteral("importadorEnderecoUf"),
        QStringLiteral("importadorEnderecoCep"),
        QStringLiteral("freteMoedaNegociadaCodigo"),
        QStringLiteral("documentoInstrucaoDespacho"),
        QStringLiteral("adicao"),
        QStringLiteral("viaTransporteCodigo"),
        QStringLiteral("viaTransporteNomeTransportador"),
        QStringLiteral("viaTransportePaisTransportadorCodigo"),
        QStringLiteral("conhecimentoCargaIdMaster"),
        QStringLiteral("conhecimentoCargaId"),
        QStringLiteral("conhecimentoCargaEmbarqueData"),
        QStringLiteral("cargaDataChegada"),
        QStringLiteral("cargaPaisProcedenciaCodigo"),
    };
    return nomes;
}

const QSet<QString> &filhosAdicao()
{
    // Kept under each adicao; only "acrescimo" goes one level deeper.
    static const QSet<QString> nomes{
        QStringLiteral("condicaoVendaIncoterm"),
        QStringLiteral("fornecedorNome"),
        QStringLiteral("fornecedorLogradouro"),
        QStringLiteral("fornecedorNumero"),
        QStringLiteral("fornecedorComplemento"),
        QStringLiteral("fornecedorCidade"),
        QStringLiteral("fornecedorEstado"),
        QStringLiteral("paisAquisicaoMercadoriaCodigo"),
        QStringLiteral("acrescimo"),
    };
    return nomes;
}

const QSet<QString> &filhosAcrescimo()
{
    // Kept under each acrescimo at depth 4; nothing below these is kept.
    static const QSet<QString> nomes{
        QStringLiteral("codigoAcrescimo"),
        QStringLiteral("valorMoedaNegociada"),
        QStringLiteral("moedaNegociadaCodigo"),
    };
    return nomes;
}

const QSet<QString> &filhosDocumento()
{
    static const QSet<QString> nomes{QStringLiteral("codigoTipoDocumentoDespacho")};
    return nomes;
}

// For leaves: every child element is skipped, and only temElementos records that one existed.
const QSet<QString> &nenhum()
{
    static const QSet<QString> nomes;
    return nomes;
}

// `nivel` is the depth of the element being read, the root being 1, so depth 2 is a declaration
// whatever its name. At depths 3 and 4 the parent's name must also match, so children are kept
// only in the places listed.
const QSet<QString> &filhosGuardados(const QString &pai, int nivel)
{
    if (nivel == 2)
        return filhosDeclaracao();
    if (nivel == 3 && pai == QLatin1String("adicao"))
        return filhosAdicao();
    if (nivel == 3 && pai == QLatin1String("documentoInstrucaoDespacho"))
        return filhosDocumento();
    if (nivel == 4 && pai == QLatin1String("acrescimo"))
        return filhosAcrescimo();
    return nenhum();
}

// Elements kept in one file at most (declarations, additions, documents and their children
// together): a file made of empty elements cannot fill the memory.
constexpr int ElementosMaximos = 500000;
// Declarations in one file at most (a day of the service holds far fewer).
constexpr int DeclaracoesMaximas = 10000;

struct No
{
    // Local name, since the reader strips namespace prefixes.
    QString nome;
    // All character data directly inside, concatenated, including text on either side of skipped
    // children; readers trim it.
    QString texto;
    bool temElementos = false; // some child element, kept or not
    QList<No> filhos;
};

class Leitor
{
public:
    explicit Leitor(const QByteArray &xml)
        : m_x(xml)
    {
        // Namespace processing makes name() the local part, so prefixed elements match the plain
        // names of the sets.
        m_x.setNamespaceProcessing(true);
    }

    // The next token, refusing what the file may not hold.
    QXmlStreamReader::TokenType proximo()
    {
        // Every token of the file passes here, skipped parts included, so a DTD or entity
        // reference deep inside an ignored element is still refused.
        const auto t = m_x.readNext();
        if (t == QXmlStreamReader::DTD)
            throw ErroArquivo(
                QStringLiteral("O arquivo XML contém uma declaração DOCTYPE, que não é aceita."));
        if (t == QXmlStreamReader::EntityReference)
            throw ErroArquivo(QStringLiteral("O arquivo XML contém a entidade &%1;, que não é "
                                             "aceita (linha %2).")
                                  .arg(m_x.name().toString())
                                  .arg(m_x.lineNumber()));
        return t;
    }

    // Reads the element whose start was just read, up to its end; its children named in
    // `guardados` are kept with theirs (to the levels filhosGuardados allows).
    void le(No &no, int nivel)
    {
        // The set is chosen once, from this element's name and depth; kept children are read
        // recursively one level deeper.
        const QSet<QString> &guardados = filhosGuardados(no.nome, nivel);
        while (!m_x.atEnd()) {
            switch (proximo()) {
            case QXmlStreamReader::StartElement: {
                // Set for any child, kept or skipped, so a field expected to hold a plain value is
                // reported when it holds markup.
                no.temElementos = true;
                const QString nome = m_x.name().toString();
                if (guardados.contains(nome)) {
                    // Counted before recursing, so the cap stops a wide or deep file before its
                    // tree grows.
                    conta();
                    No filho;
                    filho.nome = nome;
                    le(filho, nivel + 1);
                    no.filhos.append(std::move(filho));
                } else {
                    pula();
                }
                break;
            }
            case QXmlStreamReader::Characters:
                // A container's text (whitespace between its children) is kept too but not read.
                no.texto += m_x.text();
                break;
            // The end of this element, leaving the reader just after it. The loop can also end
            // through atEnd on an error, which the caller checks.
            case QXmlStreamReader::EndElement:
                return;
            default:
                break;
            }
        }
    }

    // Passes over the element whose start was just read, whatever it holds.
    void pula()
    {
        // Starts at 1 for the element already opened; each start adds one and each end takes one,
        // so it stops right after the matching end. On a reader error atEnd turns true and the
        // error is left for the caller.
        int profundidade = 1;
        while (profundidade > 0 && !m_x.atEnd()) {
            const auto t = proximo();
            if (t == QXmlStreamReader::StartElement)
                ++profundidade;
            else if (t == QXmlStreamReader::EndElement)
                --profundidade;
        }
    }

    QXmlStreamReader &x() { return m_x; }

    // One more element kept.
    void conta()
    {
        // Only kept elements and declarations are counted; skipped parts cost no memory and are
        // not limited here.
        if (++m_elementos > ElementosMaximos)
            throw ErroArquivo(
                QStringLiteral("O arquivo XML tem mais de %1 elementos.").arg(ElementosMaximos));
    }

    [[noreturn]] void falhaXml()
    {
        // Reports the reader's own error with its line and column.
        throw ErroArquivo(QStringLiteral("O arquivo XML não está bem formado (linha %1, coluna "
                                         "%2): %3")
                              .arg(m_x.lineNumber())
                              .arg(m_x.columnNumber())
                              .arg(m_x.errorString()));
    }

private:
    QXmlStreamReader m_x;
    int m_elementos = 0;
};

bool todosDigitos(const QString &t)
{
    // An empty string passes; every caller checks the length first.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The checks of one declaration: its elements found by name (the first of a name), the errors
// gathered in the order met, each naming its element.
class Validacao
{
public:
    // Holds a reference to the node, so it must not outlive it. The context prefixes every error
    // and is empty for the declaration itself.
    explicit Validacao(const No &no, QString contexto = {})
        : m_no(no)
        , m_contexto(std::move(contexto))
    {
    }

    // Linear search; with repeated names only the first counts for the field readers, while
    // additions and documents are walked by their own loops.
    const No *filho(const QString &nome) const
    {
        for (const No &f : m_no.filhos)
            if (f.nome == nome)
                return &f;
        return nullptr;
    }

    // A text element: trimmed; absent (with an error when required) as empty.
    std::optional<QString> texto(const QString &nome, bool obrigatorio)
    {
        // There are three outcomes. An absent element gives none, with an error only when
        // required. An element holding child elements gives none with an error even when optional.
        // Otherwise the result is the trimmed text, which may be empty without any error.
        const No *f = filho(nome);
        if (!f) {
            if (obrigatorio)
                falha(nome, QStringLiteral("não encontrado"));
            return std::nullopt;
        }
        if (f->temElementos) {
            falha(nome, QStringLiteral("contém outros elementos em vez de um valor"));
            return std::nullopt;
        }
        return f->texto.trimmed();
    }

    QDate data(const QString &nome)
    {
        // A missing date gives an invalid QDate with only the "não encontrado" error; a present
        // one must parse as yyyyMMdd.
        const auto t = texto(nome, true);
        if (!t)
            return {};
        const QDate d = leDataDi(*t);
        if (!d.isValid())
            falha(nome, QStringLiteral("com data inválida \"%1\" (esperado aaaammdd)").arg(*t));
        return d;
    }

    std::optional<qint64> valor(const QString &nome)
    {
        // "000000000012345" gives 12345. Fourteen digits or a sign give none with the error, so
        // callers need no further check.
        const auto t = texto(nome, true);
        if (!t)
            return std::nullopt;
        const auto v = leValorDi(*t);
        if (!v)
            falha(nome, QStringLiteral("com valor inválido \"%1\" (esperados 15 dígitos)").arg(*t));
        return v;
    }

    void falha(const QString &nome, const QString &texto)
    {
        // In the first acrescimo of the second addition, a missing code reads "<adicao> 2,
        // <acrescimo> 1: <codigoAcrescimo> não encontrado".
        m_erros << m_contexto + QStringLiteral("<%1> %2").arg(nome, texto);
    }
    void junta(const QStringList &erros) { m_erros << erros; }
    const QStringList &erros() const { return m_erros; }

private:
    const No &m_no;
    QString m_contexto;
    QStringList m_erros;
};

AdicaoDi leAdicao(const No &no, int ordem, const OpcoesLeituraDi &op, Validacao &decl)
{
    // `ordem` is 1-based among the declaration's additions, in document order; only the incoterm
    // is required.
    Validacao v(no, QStringLiteral("<adicao> %1: ").arg(ordem));
    AdicaoDi a;
    a.incoterm = v.texto(QStringLiteral("condicaoVendaIncoterm"), true).value_or(QString());
    a.fornecedorNome = v.texto(QStringLiteral("fornecedorNome"), false).value_or(QString());
    a.fornecedorLogradouro =
        v.texto(QStringLiteral("fornecedorLogradouro"), false).value_or(QString());
    a.fornecedorNumero = v.texto(QStringLiteral("fornecedorNumero"), false).value_or(QString());
    a.fornecedorComplemento =
        v.texto(QStringLiteral("fornecedorComplemento"), false).value_or(QString());
    a.fornecedorCidade = v.texto(QStringLiteral("fornecedorCidade"), false).value_or(QString());
    a.fornecedorEstado = v.texto(QStringLiteral("fornecedorEstado"), false).value_or(QString());
    a.paisAquisicao =
        v.texto(QStringLiteral("paisAquisicaoMercadoriaCodigo"), false).value_or(QString());
    // Surcharges are read only when the options ask for them; each is numbered among the
    // addition's acrescimo children.
    if (op.acrescimos) {
        int n = 0;
        for (const No &f : no.filhos) {
            if (f.nome != QLatin1String("acrescimo"))
                continue;
            ++n;
            Validacao va(f, QStringLiteral("<adicao> %1, <acrescimo> %2: ").arg(ordem).arg(n));
            AcrescimoDi ac;
            ac.codigo = va.texto(QStringLiteral("codigoAcrescimo"), true).value_or(QString());
            // Only code "16" requires a valid value and currency; any other code keeps just the
            // code.
            if (ac.codigo == QLatin1String("16")) {
                ac.valor = va.valor(QStringLiteral("valorMoedaNegociada"));
                ac.moeda =
                    va.texto(QStringLiteral("moedaNegociadaCodigo"), true).value_or(QString());
            }
            // Surcharge errors fold into the addition's, and the addition's into the
            // declaration's, so all of them surface on the declaration.
            v.junta(va.erros());
            a.acrescimos << ac;
        }
    }
    decl.junta(v.erros());
    return a;
}

DeclaracaoLida valida(const No &no, int posicao, const OpcoesLeituraDi &op)
{
    DeclaracaoLida r;
    r.posicao = posicao;
    Validacao v(no);
    Declaracao &d = r.declaracao;

    // The number first: a blank one passes the declaration over whatever else it holds.
    const auto numero = v.texto(QStringLiteral("numeroDI"), true);
    // Without a usable number element (absent, or holding markup) the declaration fails with that
    // error alone and nothing else is read.
    if (!numero) {
        r.erro = v.erros().join(QStringLiteral("; "));
        return r;
    }
    r.numeroDI = *numero;
    // A present but blank number is not an error: the declaration is marked SemNumero and the rest
    // of it is ignored.
    if (numero->isEmpty()) {
        r.situacao = DeclaracaoLida::Situacao::SemNumero;
        return r;
    }
    // The number must be exactly 10 ASCII digits; otherwise its error ends the reading.
    if (numero->size() != 10 || !todosDigitos(*numero)) {
        v.falha(QStringLiteral("numeroDI"),
                QStringLiteral("inválido \"%1\" (esperados 10 dígitos)").arg(*numero));
        r.erro = v.erros().join(QStringLiteral("; "));
        return r;
    }
    d.numeroDI = *numero;

    // Then the freight collect: without one the declaration is rejected unread.
    const auto collect = v.valor(QStringLiteral("freteCollect"));
    // A missing or malformed collect (not 15 digits) ends the reading with that error.
    if (!collect) {
        r.erro = v.erros().join(QStringLiteral("; "));
        return r;
    }
    d.freteCollect = *collect;
    // The value is made of digits only, so this is a collect of zero: the declaration is marked
    // SemCollect with no further checks.
    if (d.freteCollect <= 0) {
        r.situacao = DeclaracaoLida::Situacao::SemCollect;
        return r;
    }

    // From here on errors are gathered without stopping, so one reading lists every problem of the
    // declaration.
    d.dataRegistro = v.data(QStringLiteral("dataRegistro"));
    d.importador.numero = v.texto(QStringLiteral("importadorNumero"), true).value_or(QString());
    // Checked only when the element exists, since a missing one already has its "não encontrado"
    // error. 11 or 14 digits are accepted.
    if (v.filho(QStringLiteral("importadorNumero")) &&
        !((d.importador.numero.size() == 11 || d.importador.numero.size() == 14) &&
          todosDigitos(d.importador.numero)))
        v.falha(QStringLiteral("importadorNumero"),
                QStringLiteral("inválido \"%1\" (esperado CNPJ de 14 ou CPF de 11 dígitos)")
                    .arg(d.importador.numero));
    ImportadorDi &imp = d.importador;
    // These optional fields keep the optional. Absent, or holding markup, gives none, which
    // faltantes later lists; an empty element gives an empty string.
    imp.nome = v.texto(QStringLiteral("importadorNome"), false);
    imp.logradouro = v.texto(QStringLiteral("importadorEnderecoLogradouro"), false);
    imp.numeroEndereco = v.texto(QStringLiteral("importadorEnderecoNumero"), false);
    imp.bairro = v.texto(QStringLiteral("importadorEnderecoBairro"), false);
    imp.municipio = v.texto(QStringLiteral("importadorEnderecoMunicipio"), false);
    imp.uf = v.texto(QStringLiteral("importadorEnderecoUf"), false);
    imp.cep = v.texto(QStringLiteral("importadorEnderecoCep"), false);
    d.moedaFrete = v.texto(QStringLiteral("freteMoedaNegociadaCodigo"), true).value_or(QString());

    // Documents and additions are numbered separately, in document order, for the error prefixes.
    int documentos = 0, adicoes = 0;
    for (const No &f : no.filhos) {
        if (f.nome == QLatin1String("documentoInstrucaoDespacho")) {
            Validacao vd(f, QStringLiteral("<documentoInstrucaoDespacho> %1: ").arg(++documentos));
            d.documentosDespacho << vd.texto(QStringLiteral("codigoTipoDocumentoDespacho"), true)
                                        .value_or(QString());
            v.junta(vd.erros());
        } else if (f.nome == QLatin1String("adicao")) {
            d.adicoes << leAdicao(f, ++adicoes, op, v);
        }
    }

    d.viaTransporte = v.texto(QStringLiteral("viaTransporteCodigo"), true).value_or(QString());
    d.transportadorNome =
        v.texto(QStringLiteral("viaTransporteNomeTransportador"), false).value_or(QString());
    d.transportadorPais =
        v.texto(QStringLiteral("viaTransportePaisTransportadorCodigo"), false).value_or(QString());
    d.master = v.texto(QStringLiteral("conhecimentoCargaIdMaster"), false).value_or(QString());
    d.house = v.texto(QStringLiteral("conhecimentoCargaId"), false).value_or(QString());
    d.embarque = v.data(QStringLiteral("conhecimentoCargaEmbarqueData"));
    d.chegada = v.data(QStringLiteral("cargaDataChegada"));
    d.paisProcedencia =
        v.texto(QStringLiteral("cargaPaisProcedenciaCodigo"), true).value_or(QString());

    // Any error gathered since the collect fails the whole declaration, with every message joined
    // by "; "; it is Lida only when there are none.
    if (!v.erros().isEmpty()) {
        r.erro = v.erros().join(QStringLiteral("; "));
        return r;
    }
    r.situacao = DeclaracaoLida::Situacao::Lida;
    return r;
}

} // namespace

QStringList ImportadorDi::faltantes() const
{
    // Names, in a fixed order, the importer elements whose optional is empty; a present but blank
    // element is not listed.
    QStringList r;
    const std::pair<const std::optional<QString> *, const char *> campos[] = {
        {&nome, "importadorNome"},
        {&logradouro, "importadorEnderecoLogradouro"},
        {&numeroEndereco, "importadorEnderecoNumero"},
        {&bairro, "importadorEnderecoBairro"},
        {&municipio, "importadorEnderecoMunicipio"},
        {&uf, "importadorEnderecoUf"},
        {&cep, "importadorEnderecoCep"},
    };
    for (const auto &[valor, elemento] : campos)
        if (!*valor)
            r << QString::fromLatin1(elemento);
    return r;
}

void confereAtributosXmlDi(const QByteArray &xml)
{
    // Runs over the raw bytes, so an element with too many attributes is refused before any parser
    // sees it. The line is worked out from the tag's start offset.
    percorreMarcasXml(xml, [&](const MarcaXml &m) {
        if (m.atributos > AtributosMaximosXmlDi)
            throw ErroArquivo(QStringLiteral("O XML tem um elemento com mais de %1 "
                                             "atributos (linha %2).")
                                  .arg(AtributosMaximosXmlDi)
                                  .arg(linhaXml(xml, m.inicio)));
    });
}

QList<DeclaracaoLida> leDeclaracoes(const QByteArray &xml, const OpcoesLeituraDi &opcoes)
{
    // The size, then blank content (whitespace only), then the attributes: all are checked before
    // parsing.
    if (xml.size() > TamanhoMaximoXmlDi)
        throw ErroArquivo(QStringLiteral("O arquivo XML tem %1 bytes, mais que o limite de %2.")
                              .arg(xml.size())
                              .arg(TamanhoMaximoXmlDi));
    if (xml.trimmed().isEmpty())
        throw ErroArquivo(QStringLiteral("O arquivo XML está vazio."));
    confereAtributosXmlDi(xml);
    Leitor l(xml);

    // The document element.
    while (!l.x().atEnd() && l.proximo() != QXmlStreamReader::StartElement) {
    }
    // The loop stops at the first start element or at the end, so an error here lies in the
    // prolog.
    if (l.x().hasError())
        l.falhaXml();
    // Ended without an error and without any element.
    if (!l.x().isStartElement())
        throw ErroArquivo(QStringLiteral("O arquivo XML está vazio."));
    // Only the root's local name is checked.
    if (l.x().name() != QLatin1String("ListaDeclaracoes"))
        throw ErroArquivo(QStringLiteral("O elemento raiz do arquivo XML é <%1>, e não "
                                         "<ListaDeclaracoes>.")
                              .arg(l.x().name().toString()));

    // Each child one declaration, checked once read; text beside them is no declaration.
    QList<DeclaracaoLida> r;
    while (!l.x().atEnd()) {
        const auto t = l.proximo();
        // The first end met at this level is the root's own.
        if (t == QXmlStreamReader::EndElement)
            break;
        // Text, comments and processing instructions between declarations are passed over.
        if (t != QXmlStreamReader::StartElement)
            continue;
        // Checked before reading, so the declaration one past the cap throws.
        if (r.size() >= DeclaracoesMaximas)
            throw ErroArquivo(QStringLiteral("O arquivo XML tem mais de %1 declarações.")
                                  .arg(DeclaracoesMaximas));
        // The declaration itself counts against ElementosMaximos.
        l.conta();
        No no;
        // Any element name is taken as a declaration; its children are then matched against
        // filhosDeclaracao.
        no.nome = l.x().name().toString();
        l.le(no, 2);
        // A reader error inside a declaration stops the loop before validation, and the check
        // below throws it.
        if (l.x().hasError())
            break;
        // `posicao` is 1-based among the declarations read, failed ones included.
        r << valida(no, r.size() + 1, opcoes);
    }
    // The rest of the file must be well formed too: a cut answer is no answer.
    while (!l.x().atEnd())
        l.proximo();
    // Drains and checks the rest of the file. Any error, inside or after the declarations, throws,
    // and no partial list is returned.
    if (l.x().hasError())
        l.falhaXml();
    return r;
}

QDate leDataDi(const QString &texto)
{
    // Eight digits read as yyyyMMdd. The QDate constructor gives an invalid date for an impossible
    // month or day, such as month 13, so callers only test isValid.
    if (texto.size() != 8 || !todosDigitos(texto))
        return {};
    return QDate(texto.left(4).toInt(), texto.mid(4, 2).toInt(), texto.mid(6, 2).toInt());
}

std::optional<qint64> leValorDi(const QString &texto)
{
    // Exactly 15 digits, leading zeros allowed; the largest, fifteen nines, fits easily in qint64.
    if (texto.size() != 15 || !todosDigitos(texto))
        return std::nullopt;
    return texto.toLongLong();
}
