/*
 * Checks the XML writer: DocumentoXml opens a root element named after the file type and points it
 * at a schema file. ElementoXml's define and adiciona build the tree below that root, and
 * escreveXml turns it into bytes. The tests compare those bytes exactly: the UTF-8 declaration
 * with no BOM, the xsi declaration on the root, no indentation, trimmed and escaped texts, empty
 * elements written self-closed, and characters XML 1.0 forbids written as blanks. Each result is
 * also parsed back with QXmlStreamReader to show the file is well formed.
 */
#include "batches/nucleo/XmlLote.h"
#include "tests/testsupport/Impressao.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>

// The overloads sit in Qt's namespace, so googletest finds them through argument-dependent lookup
// and prints byte arrays and lists as readable text in failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << '"' << b.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}';
}
QT_END_NAMESPACE

namespace {

// The exact declaration expected at the start of every file.
const QByteArray Declaracao = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// The expected start tag of the root. It declares only the xsi prefix and gives the schema file as
// noNamespaceSchemaLocation.
QByteArray raiz(const QByteArray &nome, const QByteArray &esquema)
{
    return "<" + nome +
           R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation=")" +
           esquema + "\">";
}

// Every text of the file as a parser reads it back, element by element ("Nome=texto").
QStringList lido(const QByteArray &bytes)
{
    QStringList r;
    // The reader keeps the name of the last element opened, so each piece of text is paired with
    // the element it belongs to.
    QXmlStreamReader x(bytes);
    QString nome;
    while (!x.atEnd()) {
        x.readNext();
        // Whitespace-only text is skipped, so only real values show up in the list.
        if (x.isStartElement())
            nome = x.name().toString();
        else if (x.isCharacters() && !x.isWhitespace())
            r << nome + QLatin1Char('=') + x.text().toString();
    }
    if (x.hasError())
        r << QStringLiteral("ERRO: ") + x.errorString();
    return r;
}

// The file without the one line end the writer may put after the root.
QByteArray semFimDeLinha(QByteArray bytes)
{
    // Only one final line end is removed. Any other line break stays and makes the comparison
    // fail.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

struct CasoXml
{
    const char *nome;
    std::function<void(ElementoXml &)> monta;
    // Holds the expected bytes after the root's start tag, including the root's closing tag.
    QByteArray corpo; // what follows the root's start tag
};

TEST(XmlLote, escreveArvoreComoOArquivoPede)
{
    const QByteArray fim = "</IncluirRAS>";
    const CasoXml casos[] = {
        {"ordem de montagem mantida",
         [](ElementoXml &r) {
             // Children are written in the order they were added.
             r.define(QStringLiteral("NumeroRASEmpresa"), QStringLiteral("R1"));
             r.define(QStringLiteral("NomeVendedor"), QStringLiteral("Foreign Co"));
             r.define(QStringLiteral("CodigoMoeda"), QStringLiteral("220"));
         },
         "<NumeroRASEmpresa>R1</NumeroRASEmpresa><NomeVendedor>Foreign Co</NomeVendedor>"
         "<CodigoMoeda>220</CodigoMoeda>" +
             fim},
        {"define substitui no lugar, adiciona acrescenta",
         [](ElementoXml &r) {
             r.define(QStringLiteral("A"), QStringLiteral("1"));
             r.define(QStringLiteral("B"), QStringLiteral("2"));
             // define with a name already in use replaces that element's text in place.
             r.define(QStringLiteral("A"), QStringLiteral("3"));
             // adiciona always adds a new element at the end.
             r.adiciona(QStringLiteral("B"), QStringLiteral("4"));
             // With two B's present, define changes the first one, so the output is A=3, B=5, B=4.
             r.define(QStringLiteral("B"), QStringLiteral("5")); // the first B
         },
         "<A>3</A><B>5</B><B>4</B>" + fim},
        {"elementos repetidos com filhos",
         [](ElementoXml &r) {
             for (int i = 1; i <= 2; ++i) {
                 // adiciona with no text returns the new child by reference, so the caller can add
                 // elements inside it.
                 ElementoXml &op = r.adiciona(QStringLiteral("Operacao"));
                 op.define(QStringLiteral("NumeroOperacaoEmpresa"), QString::number(i));
                 op.adiciona(QStringLiteral("Enquadramento"))
                     .define(QStringLiteral("CodigoEnquadramento"), QStringLiteral("101"));
                 op.adiciona(QStringLiteral("VinculacaoNumRE"), QStringLiteral("26/1234567890"));
             }
         },
         "<Operacao><NumeroOperacaoEmpresa>1</NumeroOperacaoEmpresa><Enquadramento>"
         "<CodigoEnquadramento>101</CodigoEnquadramento></Enquadramento>"
         "<VinculacaoNumRE>26/1234567890</VinculacaoNumRE></Operacao>"
         "<Operacao><NumeroOperacaoEmpresa>2</NumeroOperacaoEmpresa><Enquadramento>"
         "<CodigoEnquadramento>101</CodigoEnquadramento></Enquadramento>"
         "<VinculacaoNumRE>26/1234567890</VinculacaoNumRE></Operacao>" +
             fim},
        {"textos aparados, vazio escrito vazio",
         [](ElementoXml &r) {
             // The text is trimmed, including the CR LF at its end.
             r.define(QStringLiteral("NomeVendedor"), QStringLiteral("  Foreign Co \r\n"));
             // Given no text or blank text, an element is written empty as <Name/> rather than
             // left out.
             r.define(QStringLiteral("InfoComplementar"));
             r.define(QStringLiteral("Nif"), QStringLiteral("   "));
             r.adiciona(QStringLiteral("IdentificadorFiscal"));
         },
         "<NomeVendedor>Foreign Co</NomeVendedor><InfoComplementar/><Nif/>"
         "<IdentificadorFiscal/>" +
             fim},
        {"escape e acentos em UTF-8",
         [](ElementoXml &r) {
             // The characters &, < and > are escaped, and accented letters are written as their
             // UTF-8 bytes.
             r.define(QStringLiteral("NomeVendedor"), QStringLiteral("Smith & Sons <Ltd>"));
             r.define(QStringLiteral("EnderecoVendedor"),
                      QStringLiteral("Rua São João, 1º - Zürich / ç"));
         },
         "<NomeVendedor>Smith &amp; Sons &lt;Ltd&gt;</NomeVendedor><EnderecoVendedor>"
         "Rua S\xC3\xA3o Jo\xC3\xA3o, 1\xC2\xBA - Z\xC3\xBCrich / \xC3\xA7</EnderecoVendedor>" +
             fim},
        {"caractere fora do plano basico",
         [](ElementoXml &r) {
             // A character outside the basic plane is written as its four UTF-8 bytes, not as a
             // character reference.
             r.define(QStringLiteral("InfoComplementar"),
                      QString::fromUtf8("clave \xF0\x9D\x84\x9E fim"));
         },
         "<InfoComplementar>clave \xF0\x9D\x84\x9E fim</InfoComplementar>" + fim},
    };
    for (const CasoXml &c : casos) {
        SCOPED_TRACE(c.nome);
        DocumentoXml doc(QStringLiteral("IncluirRAS"), QStringLiteral("incluir_RAS.xsd"));
        c.monta(*doc.raiz);
        const QByteArray bytes = escreveXml(doc);
        // The final line end is optional, so it is stripped before the comparison.
        EXPECT_EQ(semFimDeLinha(bytes),
                  Declaracao + raiz("IncluirRAS", "incluir_RAS.xsd") + c.corpo);
        // Checks that the bytes read back as well-formed XML.
        EXPECT_FALSE(lido(bytes).join(u'|').contains(QStringLiteral("ERRO")))
            << lido(bytes).join(u'|').toStdString();
    }
}

TEST(XmlLote, declaracaoSemBomERaizSemNamespacePadrao)
{
    DocumentoXml doc(QStringLiteral("RetificarRVS"), QStringLiteral("retificar_registro.xsd"));
    doc.raiz->define(QStringLiteral("NumeroRVSEmpresa"), QStringLiteral("V1"));
    const QByteArray bytes = escreveXml(doc);
    ASSERT_TRUE(bytes.startsWith(Declaracao)) << bytes.constData();
    // The bytes of a UTF-8 BOM must not come before the declaration.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(semFimDeLinha(bytes).contains('\n')); // no indentation, no line breaks
    // The root uses no default namespace, so the elements below it are in no namespace, as the
    // schema location expects.
    EXPECT_FALSE(bytes.contains("xmlns=\""));

    QXmlStreamReader x(bytes);
    ASSERT_EQ(x.readNext(), QXmlStreamReader::StartDocument);
    EXPECT_EQ(x.documentEncoding(), QStringLiteral("UTF-8"));
    EXPECT_EQ(x.documentVersion(), QStringLiteral("1.0"));
    ASSERT_EQ(x.readNext(), QXmlStreamReader::StartElement);
    EXPECT_EQ(x.name(), QStringLiteral("RetificarRVS"));
    EXPECT_TRUE(x.namespaceUri().isEmpty());
    // The reader lists xmlns:xsi under namespaceDeclarations, so the schema location is the root's
    // only attribute.
    ASSERT_EQ(x.attributes().size(), 1); // the namespace declaration is not an attribute
    EXPECT_EQ(x.attributes().at(0).qualifiedName(),
              QStringLiteral("xsi:noNamespaceSchemaLocation"));
    EXPECT_EQ(x.attributes().at(0).namespaceUri(),
              QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    EXPECT_EQ(x.attributes().at(0).value(), QStringLiteral("retificar_registro.xsd"));
    ASSERT_EQ(x.namespaceDeclarations().size(), 1);
    EXPECT_EQ(x.namespaceDeclarations().at(0).prefix(), QStringLiteral("xsi"));
}

// A character XML 1.0 does not allow (a control character pasted into an observation, half of a
// surrogate pair) neither breaks the file nor vanishes without trace: it is written as a blank.
TEST(XmlLote, caracteresProibidosNoXmlViramBranco)
{
    // clang-format off
    const struct { QString texto; QString lido; } casos[] = {
        {QStringLiteral("a\x01" "b"), QStringLiteral("a b")},
        {QStringLiteral("quebra\fde pagina"), QStringLiteral("quebra de pagina")},
        {QStringLiteral("vertical\vtab"), QStringLiteral("vertical tab")},
        {QStringLiteral("no fim\x1F"), QStringLiteral("no fim")},
        {QStringLiteral("meio ") + QChar(0xD800) + QStringLiteral(" par"), QStringLiteral("meio   par")},
        {QStringLiteral("sem par") + QChar(0xDC00), QStringLiteral("sem par")},
        {QStringLiteral("x") + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("y"), QStringLiteral("x  y")},
        {QStringLiteral("tab\tfica"), QStringLiteral("tab\tfica")},
    };
    // clang-format on
    for (const auto &c : casos) {
        SCOPED_TRACE(c.lido.toStdString());
        DocumentoXml doc(QStringLiteral("IncluirRAS"), QStringLiteral("incluir_RAS.xsd"));
        doc.raiz->define(QStringLiteral("InfoComplementar"), c.texto);
        // A second element after the cleaned text checks that the file still reads past it.
        doc.raiz->define(QStringLiteral("CodigoMoeda"), QStringLiteral("220"));
        const QByteArray bytes = escreveXml(doc);
        EXPECT_EQ(lido(bytes),
                  QStringList({QStringLiteral("InfoComplementar=") + c.lido,
                               QStringLiteral("CodigoMoeda=220")}))
            << bytes.constData();
    }
}

} // namespace
