/*
 * Checks a batch XML file against the batch grammar and returns its faults as a list. Reading
 * comes first. The bytes are checked for a BOM, valid UTF-8 and the declaration. The tree is then
 * built by the program's own reader, or, when that fails or disagrees, by QXmlStreamReader, which
 * also reports namespace, attribute and schema-location faults. The root names the kind, and
 * amendment roots are split by side. With a kind and a tree, checaNo walks the grammar for order,
 * occurrences and values, and checaOperacoes adds the rules across elements. The public functions
 * reuse the same reading for the kind name, the rectified keys and a dump of the tree.
 */
#include "batches/nucleo/ValidacaoLote.h"

#include "batches/nucleo/GramaticaLote.h"
#include "batches/nucleo/LeituraPropriaLote.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A mask of this file compiled once per thread: a file has hundreds of values to check.
const QRegularExpression &expressao(const char *padrao)
{
    // Keyed by the pattern's address, not its text, so each literal passed in gets its own entry
    // in each thread's cache.
    thread_local QHash<const char *, QRegularExpression> compiladas;
    auto it = compiladas.constFind(padrao);
    if (it == compiladas.cend())
        it = compiladas.insert(padrao, QRegularExpression(QString::fromLatin1(padrao)));
    return *it;
}

// Compared both with the xsi namespace the own reader returns and with each xmlns:xsi the general
// reader meets.
const QString NamespaceInstancia = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

using namespace GramaticaLote;
using LeituraPropriaLote::No;

// ---------------------------------------------------------------------------------------------
// The file read into its tree: the program's own files by their own reader, any other by the
// general one, which tells the faults.

struct Analise
{
    // Null when the root names no kind, when an amendment root has neither record number, or when
    // the general reader hit an error.
    const TipoValidado *tipo = nullptr;
    // Empty when the general reader failed or found no root; analisa then skips every grammar
    // check.
    std::optional<No> raiz;
    QList<FalhaLote> falhas;
};

void falha(QList<FalhaLote> &falhas,
           const QString &caminho,
           RegraLote regra,
           const QString &descricao)
{
    // The first field, the file shown by descreveFalhas, is left empty here.
    falhas.append(FalhaLote{{}, caminho, regra, descricao});
}

bool temBom(const QByteArray &bytes)
{
    // The three-byte UTF-8 byte order mark.
    return bytes.startsWith("\xEF\xBB\xBF");
}

// The declaration, read from the bytes: the reader does not tell a missing one apart.
void checaDeclaracao(const QByteArray &bytes, QList<FalhaLote> &falhas)
{
    // The size test guards at(5). Whitespace must follow "<?xml", so a processing instruction such
    // as "<?xml-stylesheet" counts as no declaration.
    if (!bytes.startsWith("<?xml") || bytes.size() < 6 ||
        !QChar::fromLatin1(bytes.at(5)).isSpace()) {
        falha(falhas, {}, RegraLote::Declaracao, QStringLiteral("sem declaração XML no início"));
        return;
    }
    // Without "?>" the text taken is empty, so both version and encoding fail, each quoting an
    // empty value.
    const qsizetype fim = bytes.indexOf("?>");
    const QString decl = QString::fromLatin1(bytes.left(fim < 0 ? 0 : fim));
    static const QRegularExpression versao(QStringLiteral(R"(\sversion\s*=\s*["']([^"']*)["'])"));
    static const QRegularExpression codificacao(
        QStringLiteral(R"(\sencoding\s*=\s*["']([^"']*)["'])"));
    const QRegularExpressionMatch v = versao.match(decl);
    if (!v.hasMatch() || v.captured(1) != QLatin1String("1.0"))
        falha(falhas,
              {},
              RegraLote::Declaracao,
              QStringLiteral("versão \"%1\" em vez de 1.0").arg(v.captured(1)));
    const QRegularExpressionMatch c = codificacao.match(decl);
    // The encoding is compared case-insensitively, so "utf-8" passes, while the version must be
    // exactly "1.0".
    if (!c.hasMatch() || c.captured(1).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
        falha(falhas,
              {},
              RegraLote::Declaracao,
              QStringLiteral("codificação \"%1\" em vez de UTF-8").arg(c.captured(1)));
}

// The amendment roots serve both sides: the record number says which.
void ladoDoAditivo(Analise &a, const No &raiz)
{
    // Only kinds with a record-number name share their root. Others keep the kind found by root
    // alone.
    if (!a.tipo || a.tipo->numero.isEmpty())
        return;
    const TipoValidado *lado = nullptr;
    // The first child whose name is some kind's record number for this root decides the side.
    // Later children are not looked at.
    for (const No &f : raiz.filhos) {
        for (const TipoValidado &tipo : tiposLote()) {
            if (tipo.raiz == raiz.nome && tipo.numero == f.nome)
                lado = &tipo;
        }
        if (lado)
            break;
    }
    if (!lado)
        falha(a.falhas,
              raiz.nome + QStringLiteral("/NumeroRASEmpresa"),
              RegraLote::Faltando,
              QStringLiteral("nem NumeroRASEmpresa nem NumeroRVSEmpresa"));
    // Null when no side was found, so the grammar is not applied to an amendment without its
    // number.
    a.tipo = lado;
}

Analise le(const QByteArray &entrada, bool soLeitorGeral = false)
{
    Analise a;
    // A copy, so the BOM can be cut without touching the caller's bytes.
    QByteArray bytes = entrada;
    if (temBom(bytes)) {
        falha(a.falhas, {}, RegraLote::MarcaBom, QStringLiteral("marca de ordem de bytes (BOM)"));
        // Cut after it is reported, so the declaration check below sees "<?xml" at offset 0.
        bytes.remove(0, 3);
    }
    if (!QByteArrayView(bytes).isValidUtf8())
        falha(a.falhas, {}, RegraLote::Utf8, QStringLiteral("bytes que não são UTF-8"));
    checaDeclaracao(bytes, a.falhas);

    // Any byte-level fault, or the caller's request, sends the file straight to the general
    // reader, which reports the faults the own reader does not.
    if (a.falhas.isEmpty() && !soLeitorGeral) {
        QString xsi;
        QString esquema;
        // The own reader also returns the xsi namespace and the schema location it met. Both must
        // match before its tree is trusted.
        if (std::optional<No> raiz = LeituraPropriaLote::le(bytes, xsi, esquema)) {
            const TipoValidado *tipo = nullptr;
            // The first kind with this root. For an amendment root, ladoDoAditivo then picks the
            // side.
            for (const TipoValidado &t : tiposLote()) {
                if (t.raiz == raiz->nome) {
                    tipo = &t;
                    break;
                }
            }
            // A root that is no kind, or its schema attributes wrong: the general reader tells.
            if (tipo && xsi == NamespaceInstancia && esquema == tipo->esquema) {
                a.tipo = tipo;
                ladoDoAditivo(a, *raiz);
                a.raiz = std::move(raiz);
                return a;
            }
        }
    }

    // Reached for any file the own reader did not accept. It rebuilds the tree and records each
    // fault it meets, rather than stopping at the first.
    QXmlStreamReader r(bytes);
    // Pointers to the open elements, root first. Only the innermost open element's children grow,
    // so pointers to its ancestors stay valid while a child is appended.
    std::vector<No *> pilha;
    No raiz;
    bool temRaiz = false;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            // The stack is empty only before the root opens or after it closes, so a second
            // top-level element also arrives here with ehRaiz set.
            const bool ehRaiz = pilha.empty();
            const QString nome = r.qualifiedName().toString();
            // Named in a failure only: built when one is told.
            struct Caminho
            {
                // Holds references only, and the path is built only when a failure converts it to
                // text. Example: inside RAS/Operacao, for Valor, it gives "RAS/Operacao/Valor",
                // with no occurrence index.
                const std::vector<No *> &pilha;
                const QString &nome;
                operator QString() const
                {
                    QString c;
                    for (const No *n : pilha)
                        c += n->nome + QLatin1Char('/');
                    return c + nome;
                }
            } const caminho{pilha, nome};
            // A default namespace is always refused. A prefixed declaration passes only as
            // xmlns:xsi on the root, and then its URI must be the instance namespace.
            for (const QXmlStreamNamespaceDeclaration &d : r.namespaceDeclarations()) {
                if (d.prefix().isEmpty())
                    falha(a.falhas,
                          caminho,
                          RegraLote::Namespace,
                          QStringLiteral("namespace padrão \"%1\"").arg(d.namespaceUri()));
                else if (!ehRaiz || d.prefix() != QLatin1String("xsi"))
                    falha(a.falhas,
                          caminho,
                          RegraLote::Namespace,
                          QStringLiteral("namespace xmlns:%1").arg(d.prefix()));
                else if (d.namespaceUri() != NamespaceInstancia)
                    falha(a.falhas,
                          caminho,
                          RegraLote::Esquema,
                          QStringLiteral("xmlns:xsi \"%1\" em vez de %2")
                              .arg(d.namespaceUri(), NamespaceInstancia));
            }
            if (ehRaiz) {
                if (temRaiz) // a second root is refused by the reader already
                    break;
                temRaiz = true;
                raiz.nome = nome;
                for (const TipoValidado &tipo : tiposLote()) {
                    if (tipo.raiz == nome) {
                        a.tipo = &tipo;
                        break;
                    }
                }
                if (!a.tipo)
                    falha(a.falhas,
                          nome,
                          RegraLote::Raiz,
                          QStringLiteral("raiz %1 não é de um arquivo de lote").arg(nome));
                bool temXsi = false;
                // Only checks that an xsi prefix is declared on the root. Its URI was already
                // checked in the loop above.
                for (const QXmlStreamNamespaceDeclaration &d : r.namespaceDeclarations())
                    temXsi = temXsi || d.prefix() == QLatin1String("xsi");
                if (!temXsi)
                    falha(a.falhas, nome, RegraLote::Esquema, QStringLiteral("sem xmlns:xsi"));
            }
            bool temLocal = false;
            // Every attribute is refused except xsi:noNamespaceSchemaLocation on the root. The
            // schema value is compared only when the root named a kind.
            for (const QXmlStreamAttribute &at : r.attributes()) {
                const QString q = at.qualifiedName().toString();
                if (ehRaiz && q == QLatin1String("xsi:noNamespaceSchemaLocation")) {
                    temLocal = true;
                    if (a.tipo && at.value() != a.tipo->esquema)
                        falha(a.falhas,
                              caminho,
                              RegraLote::Esquema,
                              QStringLiteral("xsi:noNamespaceSchemaLocation \"%1\" em vez de %2")
                                  .arg(at.value().toString(), a.tipo->esquema));
                } else {
                    falha(a.falhas,
                          caminho,
                          RegraLote::Atributo,
                          QStringLiteral("atributo %1").arg(q));
                }
            }
            if (ehRaiz && !temLocal)
                falha(a.falhas,
                      caminho,
                      RegraLote::Esquema,
                      QStringLiteral("sem xsi:noNamespaceSchemaLocation"));
            // The root's node is the local raiz, pushed once. Every other node lives in its
            // parent's children.
            if (ehRaiz) {
                pilha.push_back(&raiz);
            } else if (!r.prefix().isEmpty()) {
                falha(a.falhas,
                      caminho,
                      RegraLote::Namespace,
                      QStringLiteral("elemento com namespace \"%1\"").arg(r.namespaceUri()));
                // Skipping consumes the element through its end tag, and it was never pushed, so
                // no pop is owed for it.
                r.skipCurrentElement();
            } else {
                No novo;
                novo.nome = nome;
                pilha.back()->filhos.push_back(std::move(novo));
                pilha.push_back(&pilha.back()->filhos.back());
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (!pilha.empty())
                pilha.pop_back();
        } else if (t == QXmlStreamReader::Characters) {
            // Text pieces are concatenated, including the whitespace between child elements.
            // checaNo trims a group's text before refusing it.
            if (!pilha.empty())
                pilha.back()->texto += r.text();
        }
    }
    if (r.hasError()) {
        falha(a.falhas,
              {},
              RegraLote::MalFormado,
              QStringLiteral("linha %1, coluna %2: %3")
                  .arg(r.lineNumber())
                  .arg(r.columnNumber())
                  .arg(r.errorString()));
        // A malformed file is given no kind, and its partial tree is dropped.
        a.tipo = nullptr;
        return a;
    }
    if (!temRaiz) {
        // Reached when the reader ends without error and without a start element.
        falha(a.falhas, {}, RegraLote::MalFormado, QStringLiteral("sem elemento raiz"));
        return a;
    }
    // The same side check as for the own reader's tree.
    ladoDoAditivo(a, raiz);
    a.raiz = std::move(raiz);
    return a;
}

// ---------------------------------------------------------------------------------------------
// The values.

int digitos(const QString &s)
{
    // Counts digits anywhere in the text, e.g. "12.345.678/0001-90" gives 14.
    int n = 0;
    for (const QChar c : s)
        n += c.isDigit() ? 1 : 0;
    return n;
}

void checaValor(const Elemento &e,
                const QString &bruto,
                const QString &caminho,
                QList<FalhaLote> &falhas)
{
    // Each check below uses the trimmed value. Surrounding spaces are one Conteudo fault, and the
    // value is otherwise judged as if trimmed.
    const QString v = bruto.trimmed();
    if (v != bruto)
        falha(falhas, caminho, RegraLote::Conteudo, QStringLiteral("espaços em volta do valor"));
    auto formato = [&](const QString &esperado) {
        falha(falhas,
              caminho,
              RegraLote::Formato,
              QStringLiteral("\"%1\" fora do formato %2").arg(v, esperado));
    };
    auto mascara = [&](const char *padrao, const QString &esperado) {
        if (!expressao(padrao).match(v).hasMatch())
            formato(esperado);
    };
    // Digits only, then membership in the accepted set. The length guard keeps a string of ten or
    // more digits from passing, e.g. one that toInt cannot hold and turns into 0, which Vinculacao
    // would accept. Leading zeros under ten characters pass, so "002" is Modo 2.
    auto inteiroEm = [&](std::initializer_list<int> aceitos, const QString &esperado) {
        static const QRegularExpression soDigitos(QStringLiteral("^[0-9]+$"));
        if (!soDigitos.match(v).hasMatch()) {
            formato(QStringLiteral("de número inteiro"));
            return;
        }
        const int n = v.toInt();
        for (const int aceito : aceitos) {
            if (n == aceito && v.size() < 10)
                return;
        }
        falha(falhas,
              caminho,
              RegraLote::ForaDaFaixa,
              QStringLiteral("%1 não é %2").arg(v, esperado));
    };
    switch (e.valor) {
    case Valor::Container:
        break;
    case Valor::Texto: {
        // Counts code points, so a character outside the BMP counts once. A textoMax of 0 sets no
        // upper bound.
        const qsizetype n = v.toUcs4().size();
        if (n < e.textoMin)
            falha(falhas,
                  caminho,
                  RegraLote::Tamanho,
                  n == 0 ? QStringLiteral("vazio")
                         : QStringLiteral("menos de %1 caracteres").arg(e.textoMin));
        else if (e.textoMax > 0 && n > e.textoMax)
            falha(falhas,
                  caminho,
                  RegraLote::Tamanho,
                  QStringLiteral("%1 caracteres, mais de %2").arg(n).arg(e.textoMax));
        break;
    }
    case Valor::Data: {
        // The mask comes first, then calendar validity. A month of 13, or a day 31 in a thirty-day
        // month, passes the mask and fails here.
        static const QRegularExpression re(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
        if (!re.match(v).hasMatch())
            formato(QStringLiteral("aaaa-mm-dd"));
        else if (!QDate::isValid(QStringView(v).mid(0, 4).toInt(),
                                 QStringView(v).mid(5, 2).toInt(),
                                 QStringView(v).mid(8, 2).toInt()))
            falha(falhas, caminho, RegraLote::Data, QStringLiteral("%1 não é uma data").arg(v));
        break;
    }
    case Valor::Quantia:
    case Valor::QuantiaPositiva: {
        // No sign or thousands separator, and one or two decimals after a point.
        static const QRegularExpression re(QStringLiteral(R"(^[0-9]+(\.[0-9]{1,2})?$)"));
        if (!re.match(v).hasMatch())
            formato(QStringLiteral("de quantia (ponto decimal, até 2 decimais)"));
        else if (digitos(v) > 15)
            formato(QStringLiteral("de quantia (até 15 dígitos)"));
        else if (e.valor == Valor::QuantiaPositiva &&
                 std::none_of(v.cbegin(), v.cend(), [](QChar c) {
                     // Positive means some digit from 1 to 9: "0.00" fails, "0.01" passes.
                     return c >= QLatin1Char('1') && c <= QLatin1Char('9');
                 }))
            falha(falhas,
                  caminho,
                  RegraLote::ForaDaFaixa,
                  QStringLiteral("%1 não é maior que 0").arg(v));
        break;
    }
    case Valor::Nbs:
        mascara("^[0-9]{9}$", QStringLiteral("de 9 dígitos"));
        break;
    case Valor::Modo:
        inteiroEm({1, 2, 4}, QStringLiteral("1, 2 ou 4"));
        break;
    case Valor::Motivo:
        inteiroEm({1, 2}, QStringLiteral("1 ou 2"));
        break;
    case Valor::Vinculacao:
        inteiroEm({0, 1, 2, 3, 4}, QStringLiteral("de 0 a 4"));
        break;
    case Valor::Cnpj:
        mascara(R"(^[0-9]{2}\.[0-9]{3}\.[0-9]{3}/[0-9]{4}-[0-9]{2}$)",
                QStringLiteral("99.999.999/9999-99"));
        break;
    case Valor::Rc:
        mascara("^[0-9]{2}/[0-9]{6}$", QStringLiteral("99/999999"));
        break;
    case Valor::Re:
        mascara("^[0-9]{2}/[0-9]{10}$", QStringLiteral("99/9999999999"));
        break;
    case Valor::Di:
        mascara("^[0-9]{2}/[0-9]{7}-[0-9]$", QStringLiteral("99/9999999-9"));
        break;
    case Valor::Verdade:
        // Only the literal "true" is accepted, not "1" or "TRUE".
        if (v != QLatin1String("true"))
            formato(QStringLiteral("\"true\""));
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// The element order and occurrences.

QString comIndice(const QString &caminho, const Elemento &e, int ocorrencia)
{
    QString c = caminho + QLatin1Char('/') + e.nome;
    // The index is added only for a rule that may repeat, e.g. "RAS/Operacao[2]". The occurrence
    // counts children of the same name.
    if (e.maximo != 1)
        c += QStringLiteral("[%1]").arg(ocorrencia);
    return c;
}

void checaNo(const No &no, const Elemento &e, const QString &caminho, QList<FalhaLote> &falhas);

void checaFilhos(const No &pai,
                 const Gramatica &g,
                 const QString &caminho,
                 QList<FalhaLote> &falhas)
{
    // pos is the current grammar rule and cont is how many children have matched it so far. The
    // rules form one ordered sequence, and matching only moves forward.
    int pos = 0;
    int cont = 0;
    QList<int> faltando; // rules passed over without their minimum, reported at the end
    QHash<QString, int> ocorrencias;
    // Marks each rule from pos up to ate, exclusive, that falls short of its minimum. Only the
    // current rule is credited with cont. Example: with rule A of minimum 2, one A followed by a
    // later rule B gives 2 - 1 > 0, so A is reported missing.
    auto passa = [&](int ate) {
        for (int k = pos; k < ate; ++k) {
            if (g[size_t(k)].minimo - (k == pos ? cont : 0) > 0 && !faltando.contains(k))
                faltando.append(k);
        }
    };
    for (const No &f : pai.filhos) {
        const int n = ++ocorrencias[f.nome];
        int achado = -1;
        // The search runs forward from the current rule, so a child may only repeat the current
        // rule or move ahead.
        for (int k = pos; k < int(g.size()); ++k) {
            if (g[size_t(k)].nome == f.nome) {
                achado = k;
                break;
            }
        }
        if (achado == pos) {
            ++cont;
        } else if (achado > pos) {
            passa(achado);
            pos = achado;
            cont = 1;
        } else {
            // Not found ahead: the child is either unknown here or belongs to a rule already
            // passed. The last earlier rule with its name is taken.
            int antes = -1;
            for (int k = 0; k < pos; ++k) {
                if (g[size_t(k)].nome == f.nome)
                    antes = k;
            }
            if (antes < 0) {
                falha(falhas,
                      caminho + QLatin1Char('/') + f.nome,
                      RegraLote::Desconhecido,
                      QStringLiteral("elemento %1 não existe aqui").arg(f.nome));
                continue;
            }
            const Elemento &e = g[size_t(antes)];
            falha(falhas,
                  comIndice(caminho, e, n),
                  RegraLote::ForaDeOrdem,
                  QStringLiteral("%1 depois de %2").arg(f.nome, g[size_t(pos)].nome));
            // An element out of order still counts as present for its rule, so it is not also
            // reported as missing. Its content is checked under that rule.
            faltando.removeAll(antes);
            checaNo(f, e, comIndice(caminho, e, n), falhas);
            continue;
        }
        const Elemento &e = g[size_t(pos)];
        // A child past the rule's maximum is reported, and its content is not checked.
        if (e.maximo != Muitos && cont > e.maximo) {
            falha(falhas,
                  comIndice(caminho, e, n),
                  RegraLote::Excesso,
                  QStringLiteral("%1 mais de %2 vez(es)").arg(e.nome).arg(e.maximo));
            continue;
        }
        checaNo(f, e, comIndice(caminho, e, n), falhas);
    }
    // Closes the sequence, so the current rule and every rule after it are held to their minimums
    // too.
    passa(int(g.size()));
    for (const int k : faltando)
        falha(falhas,
              caminho + QLatin1Char('/') + g[size_t(k)].nome,
              RegraLote::Faltando,
              QStringLiteral("%1 obrigatório").arg(g[size_t(k)].nome));
}

void checaNo(const No &no, const Elemento &e, const QString &caminho, QList<FalhaLote> &falhas)
{
    // A group may carry only whitespace as text. Its children are then matched against its own
    // grammar.
    if (e.valor == Valor::Container) {
        if (!no.texto.trimmed().isEmpty())
            falha(falhas, caminho, RegraLote::Conteudo, QStringLiteral("texto em um grupo"));
        checaFilhos(no, *e.filhos, caminho, falhas);
        // Counts children whose name is any rule of the group. Unknown children are left out, so
        // with exatamenteUm both none and two known children fail.
        int conhecidos = 0;
        for (const No &f : no.filhos) {
            for (const Elemento &r : *e.filhos)
                conhecidos += r.nome == f.nome ? 1 : 0;
        }
        if (e.exatamenteUm && conhecidos != 1)
            falha(falhas,
                  caminho,
                  RegraLote::IdentificadorFiscal,
                  conhecidos == 0 ? QStringLiteral("sem Nif nem MotivoNaoPreenchimentoNif")
                                  : QStringLiteral("Nif e MotivoNaoPreenchimentoNif juntos"));
        return;
    }
    // A value element with children reports only the first child, and its text is not checked.
    if (!no.filhos.empty()) {
        falha(falhas,
              caminho + QLatin1Char('/') + no.filhos.front().nome,
              RegraLote::Conteudo,
              QStringLiteral("elemento dentro de um valor"));
        return;
    }
    checaValor(e, no.texto, caminho, falhas);
}

// ---------------------------------------------------------------------------------------------
// The rules across elements.

enum class Pessoa { Desconhecida, Juridica, Fisica };

Pessoa pessoa(const ContextoValidacao &contexto)
{
    // 14 digits is taken as a CNPJ (legal entity) and 11 as a CPF (individual). Any other count
    // leaves both person-dependent rules unchecked.
    const int n = digitos(contexto.cnpjCpfParte);
    if (n == 14)
        return Pessoa::Juridica;
    if (n == 11)
        return Pessoa::Fisica;
    return Pessoa::Desconhecida;
}

void checaOperacoes(const No &raiz, const TipoValidado &tipo, Pessoa p, QList<FalhaLote> &falhas)
{
    QHash<QString, int> numeros;
    int i = 0;
    // i counts Operacao children only, so the index in a path matches the comIndice numbering.
    for (const No &f : raiz.filhos) {
        if (f.nome != QLatin1String("Operacao"))
            continue;
        ++i;
        const QString caminho = QStringLiteral("%1/Operacao[%2]").arg(raiz.nome).arg(i);
        if (const No *numero = f.filho(QStringLiteral("NumeroOperacaoEmpresa"))) {
            const QString v = numero->texto.trimmed();
            // The value is trimmed before comparing. The first operation with a number is kept as
            // its owner, e.g. "7" in Operacao[1] and Operacao[3] reports Operacao[3] as already
            // Operacao[1]. Operations without a number are not compared.
            if (numeros.contains(v))
                falha(falhas,
                      caminho + QStringLiteral("/NumeroOperacaoEmpresa"),
                      RegraLote::Repetido,
                      QStringLiteral("%1 já é a Operacao[%2]").arg(v).arg(numeros.value(v)));
            else
                numeros.insert(v, i);
        }
        if (p == Pessoa::Juridica && f.filho(QStringLiteral("CnpjGastoPessoal")))
            falha(falhas,
                  caminho + QStringLiteral("/CnpjGastoPessoal"),
                  RegraLote::GastoPessoal,
                  QStringLiteral("CnpjGastoPessoal em registro de pessoa jurídica"));
    }
    bool temVinculacao = false;
    // The vinculação rules apply only to kinds whose top grammar has TipoVinculacao.
    for (const Elemento &e : *tipo.gramatica)
        temVinculacao = temVinculacao || e.nome == QLatin1String("TipoVinculacao");
    if (!temVinculacao)
        return;
    const bool vinculacao = raiz.filho(QStringLiteral("TipoVinculacao")) != nullptr;
    if (p == Pessoa::Fisica && vinculacao)
        falha(falhas,
              raiz.nome + QStringLiteral("/TipoVinculacao"),
              RegraLote::Vinculacao,
              QStringLiteral("TipoVinculacao para pessoa física"));
    // Required only for a legal entity in a registration movement. Rectifications may leave it
    // out.
    if (p == Pessoa::Juridica && !vinculacao && tipo.movimento == Movimento::Registro)
        falha(falhas,
              raiz.nome + QStringLiteral("/TipoVinculacao"),
              RegraLote::Vinculacao,
              QStringLiteral("TipoVinculacao obrigatório para pessoa jurídica"));
}

Analise
analisa(const QByteArray &bytes, const QString &nomeArquivo, const ContextoValidacao &contexto)
{
    // File-name faults are added to the reading faults even when the content could not be read.
    Analise a = le(bytes);
    if (!nomeArquivo.isEmpty())
        a.falhas += validaNomeArquivoLote(nomeArquivo);
    if (a.tipo && a.raiz) {
        // The root is wrapped as a group whose grammar is the kind's, so checaNo handles it like
        // any other group, with the root name as the path.
        Elemento raiz;
        raiz.nome = a.tipo->raiz;
        raiz.valor = Valor::Container;
        raiz.filhos = a.tipo->gramatica;
        checaNo(*a.raiz, raiz, a.raiz->nome, a.falhas);
        checaOperacoes(*a.raiz, *a.tipo, pessoa(contexto), a.falhas);
    }
    // Checked whenever a kind was found, even if the grammar checks failed, so a file of the wrong
    // kind is reported as such.
    if (!contexto.tipoEsperado.isEmpty() && a.tipo && a.tipo->nome != contexto.tipoEsperado)
        falha(a.falhas,
              a.tipo->raiz,
              RegraLote::Raiz,
              QStringLiteral("%1 em vez de %2").arg(a.tipo->nome, contexto.tipoEsperado));
    return a;
}

// What a rectification batch may hold once: the record, the amendment (record and operation),
// the payment or invoicing record.
QStringList chavesRetificadas(const Analise &a)
{
    // Empty for anything but a well-read rectification.
    if (!a.tipo || !a.raiz || a.tipo->movimento != Movimento::Retificacao)
        return {};
    const No &raiz = *a.raiz;
    QString registro;
    // Takes whichever record number is present. If both are, the RVS number, looked at last, is
    // kept.
    for (const char *n : {"NumeroRASEmpresa", "NumeroRVSEmpresa"}) {
        if (const No *f = raiz.filho(QString::fromLatin1(n)))
            registro = f->texto.trimmed();
    }
    if (a.tipo->raiz == QLatin1String("RetificarAditivo")) {
        QStringList chaves;
        // One key per child carrying an operation number, e.g. "<record>, operação 3". Children
        // without one give no key.
        for (const No &f : raiz.filhos) {
            if (const No *op = f.filho(QStringLiteral("NumeroOperacaoEmpresa")))
                chaves << registro + QStringLiteral(", operação ") + op->texto.trimmed();
        }
        return chaves;
    }
    // The payment id is looked for before the invoice id, and the first one present forms the key
    // "<record>, <id>".
    for (const char *n : {"IdPagamentoEmpresa", "IdFaturaEmpresa"}) {
        if (const No *f = raiz.filho(QString::fromLatin1(n)))
            return {registro + QStringLiteral(", ") + f->texto.trimmed()};
    }
    return {registro};
}

QList<FalhaLote> checaNome(const QString &nome, const QRegularExpression &re, const QString &forma)
{
    QList<FalhaLote> falhas;
    // Both faults can be given for one name. The length is counted in UTF-16 units.
    if (!re.match(nome).hasMatch())
        falha(falhas,
              {},
              RegraLote::Nome,
              QStringLiteral("\"%1\": só letras e dígitos ASCII e %2").arg(nome, forma));
    if (nome.size() > 32)
        falha(falhas,
              {},
              RegraLote::Nome,
              QStringLiteral("\"%1\": %2 caracteres, mais de 32").arg(nome).arg(nome.size()));
    return falhas;
}

} // namespace

const char *nomeRegraLote(RegraLote regra)
{
    switch (regra) {
    case RegraLote::MarcaBom:
        return "MarcaBom";
    case RegraLote::Declaracao:
        return "Declaracao";
    case RegraLote::Utf8:
        return "Utf8";
    case RegraLote::MalFormado:
        return "MalFormado";
    case RegraLote::Raiz:
        return "Raiz";
    case RegraLote::Namespace:
        return "Namespace";
    case RegraLote::Esquema:
        return "Esquema";
    case RegraLote::Atributo:
        return "Atributo";
    case RegraLote::Desconhecido:
        return "Desconhecido";
    case RegraLote::ForaDeOrdem:
        return "ForaDeOrdem";
    case RegraLote::Faltando:
        return "Faltando";
    case RegraLote::Excesso:
        return "Excesso";
    case RegraLote::Conteudo:
        return "Conteudo";
    case RegraLote::Tamanho:
        return "Tamanho";
    case RegraLote::Formato:
        return "Formato";
    case RegraLote::Data:
        return "Data";
    case RegraLote::ForaDaFaixa:
        return "ForaDaFaixa";
    case RegraLote::Repetido:
        return "Repetido";
    case RegraLote::IdentificadorFiscal:
        return "IdentificadorFiscal";
    case RegraLote::Vinculacao:
        return "Vinculacao";
    case RegraLote::GastoPessoal:
        return "GastoPessoal";
    case RegraLote::Nome:
        return "Nome";
    case RegraLote::ZipIlegivel:
        return "ZipIlegivel";
    case RegraLote::ZipTamanho:
        return "ZipTamanho";
    case RegraLote::ZipEntrada:
        return "ZipEntrada";
    case RegraLote::ZipVazio:
        return "ZipVazio";
    case RegraLote::ZipMisto:
        return "ZipMisto";
    case RegraLote::ZipRetificacaoDupla:
        return "ZipRetificacaoDupla";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

QStringList arvoreLidaLote(const QByteArray &bytes, bool geral)
{
    const Analise a = le(bytes, geral);
    QStringList linhas;
    // Without a tree, the output is the faults alone, as "Rule: description" lines.
    if (!a.raiz) {
        for (const FalhaLote &f : a.falhas)
            linhas << QStringLiteral("%1: %2").arg(QLatin1String(nomeRegraLote(f.regra)),
                                                   f.descricao);
        return linhas;
    }
    linhas << QStringLiteral("tipo=") + (a.tipo ? a.tipo->nome : QString());
    // Depth first, parent before children. Each line is "path=text", with the text as read,
    // surrounding whitespace included. The faults follow as "Rule path" lines.
    const auto desce = [&](const auto &desce, const No &n, const QString &caminho) -> void {
        const QString aqui = caminho + n.nome;
        linhas << aqui + QLatin1Char('=') + n.texto;
        for (const No &f : n.filhos)
            desce(desce, f, aqui + QLatin1Char('/'));
    };
    desce(desce, *a.raiz, {});
    for (const FalhaLote &f : a.falhas)
        linhas << QStringLiteral("%1 %2").arg(QLatin1String(nomeRegraLote(f.regra)), f.caminho);
    return linhas;
}

QString tipoArquivoLote(const QByteArray &bytes)
{
    // Reading only, without grammar checks, so a file with a BOM or grammar faults still yields
    // its kind. A malformed one yields an empty name.
    const Analise a = le(bytes);
    return a.tipo ? a.tipo->nome : QString();
}

QList<FalhaLote> validaArquivoLote(const QByteArray &bytes,
                                   const QString &nomeArquivo,
                                   const ContextoValidacao &contexto)
{
    return analisa(bytes, nomeArquivo, contexto).falhas;
}

QStringList chavesRetificadasLote(const QByteArray &bytes)
{
    // Works from the tree as read, without the grammar checks.
    return chavesRetificadas(le(bytes));
}

QList<FalhaLote> validaNomeArquivoLote(const QString &nome)
{
    // ASCII letters and digits, then a lowercase ".xml". "A.XML" fails, and so does a name with a
    // dot before the extension.
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z0-9]+\.xml$)"));
    return checaNome(nome, re, QStringLiteral(".xml"));
}

QList<FalhaLote> validaNomeZipLote(const QString &nome)
{
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z0-9]+\.zip$)"));
    return checaNome(nome, re, QStringLiteral(".zip"));
}

// One line per fault: "[file] path: Rule - description". The file part is left out when empty, and
// "(arquivo)" stands for an empty path. The lines are joined with no final newline, and an empty
// list gives an empty string.
QString descreveFalhas(const QList<FalhaLote> &falhas)
{
    QStringList linhas;
    for (const FalhaLote &f : falhas) {
        QString l;
        if (!f.arquivo.isEmpty())
            l += QStringLiteral("[%1] ").arg(f.arquivo);
        l += QStringLiteral("%1: %2 - %3")
                 .arg(f.caminho.isEmpty() ? QStringLiteral("(arquivo)") : f.caminho,
                      QString::fromLatin1(nomeRegraLote(f.regra)),
                      f.descricao);
        linhas << l;
    }
    return linhas.join(QLatin1Char('\n'));
}
