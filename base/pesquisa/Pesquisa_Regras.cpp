/*
 * Builds the statements of the lookup dialog and keeps two registries keyed by the trimmed,
 * upper-cased name: the registers that Insert opens and the column dressings per source dataset.
 * montaPesquisa and montaPesquisaChave share one path. The table name is checked, ladoDoRegistro
 * tells whether it is a side's record table, and the column is checked and qualified when a join
 * is in play. origemPesquisa then picks the select list and FROM clause, and junta adds the row
 * limit and the caller's filter. The rest formats values for display: edit masks and money with
 * Brazilian separators.
 */
#include "base/pesquisa/Pesquisa_Regras.h"

#include "base/dados/LadoLote.h"
#include "base/funcoes/FuncoesTexto.h"
#include "platform/Erros.h"

#include <QHash>

QVariant UltimaChaveGravada;

// Reading clears the value, so one saved key is consumed at most once.
QVariant consomeUltimaChaveGravada()
{
    QVariant v = UltimaChaveGravada;
    UltimaChaveGravada = QVariant();
    return v;
}

namespace {

QHash<QString, AbreCadastroPesquisa> &cadastros()
{
    // A function-local static is built on first use, whatever order the registrations at start run
    // in.
    static QHash<QString, AbreCadastroPesquisa> c;
    return c;
}

// The pattern is cast to a text of its own size: bound against a short column it would
// otherwise take the column's size and fail on a long search text.
// Every character of the text may come escaped, plus the two wildcards around it.
const QString parametroPadrao =
    QStringLiteral("CAST(:PESQUISA AS VARCHAR(%1)) ESCAPE '\\'").arg(2 * TamanhoMaximoPesquisa + 2);

// The typed text is matched as it is: "%", "_" and the escape character itself are no
// wildcards for the user, who searches for a part of a name or code.
QString padraoLike(const QString &texto)
{
    QString padrao = QStringLiteral("%");
    // The text is trimmed, upper-cased to match UPPER() on the column, and cut at 200 characters;
    // "50%" becomes "%50\%%".
    for (const QChar c : texto.trimmed().toUpper().left(TamanhoMaximoPesquisa)) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            padrao += QLatin1Char('\\');
        padrao += c;
    }
    return padrao + QLatin1Char('%');
}

// The record lookups of a side bring the names of both parties beside the record.
struct Juncao
{
    QString selecao;
    QString juncoes;
};

Juncao comPartes(const LadoLote &lado)
{
    // The select list is every record column plus each party's NOME, aliased as that party's
    // nomePesquisa, so the dressing can place both names.
    QString selecao = lado.registro + QStringLiteral(".*");
    for (const ParteLote *p : {&lado.parte, &lado.contraparte})
        selecao += QStringLiteral(", %1.NOME AS %2").arg(p->apelido, p->nomePesquisa);
    return {selecao, ::juncaoPartes(lado, lado.registro)};
}

QString campoSeguro(const QString &campo, const QString &tabela, bool qualificar)
{
    // Column names are spliced into the statement rather than bound, so an invalid one throws
    // before any text is built.
    if (!identificadorQualificadoValido(campo))
        throw Erro(QStringLiteral("Campo de pesquisa inválido: \"%1\"").arg(campo));
    const QString c = campo.trimmed().toUpper();
    // In a joined statement an unqualified column may exist in both tables.
    return qualificar && !c.contains('.') ? tabela + '.' + c : c;
}

// What a lookup selects and from where: a side's record table with both parties' names, any
// other table (checked against the catalogue) with its columns less the secret ones.
Juncao origemPesquisa(QSqlDatabase db, const QString &tabela, const LadoLote *lado)
{
    if (lado) {
        const Juncao j = comPartes(*lado);
        // The FROM clause is the table followed by the party joins.
        return {j.selecao, tabela + ' ' + j.juncoes};
    }
    confereTabela(db, tabela);
    // Other tables are checked against the catalogue first, and listaSelecao supplies their column
    // list.
    return {listaSelecao(db, tabela), tabela};
}

ComandoPesquisa junta(const QString &selecao,
                      const QString &origem,
                      const QString &condicao,
                      const CondicaoSql &filtro,
                      int limite)
{
    ComandoPesquisa cmd;
    cmd.sql = QStringLiteral("SELECT FIRST (:LIMITE) ") + selecao + QStringLiteral(" FROM ") +
              origem + QStringLiteral(" WHERE ") + condicao;
    // A limit of zero or less still fetches one row.
    cmd.params.insert(QStringLiteral("LIMITE"), std::max(1, limite));
    if (!filtro.vazia()) {
        // The parentheses keep an OR inside the filter from escaping the AND.
        cmd.sql += QStringLiteral(" AND (") + filtro.texto.trimmed() + ')';
        for (auto it = filtro.params.cbegin(); it != filtro.params.cend(); ++it)
            cmd.params.insert(it.key().toUpper(), it.value());
    }
    return cmd;
}

} // namespace

void registraCadastroPesquisa(const QString &tabela, AbreCadastroPesquisa abre)
{
    // A second registration under the same name replaces the first.
    cadastros().insert(tabela.trimmed().toUpper(), std::move(abre));
}

AbreCadastroPesquisa cadastroPesquisa(const QString &tabela)
{
    // An unknown name gives an empty function, which callers must test before calling.
    return cadastros().value(tabela.trimmed().toUpper());
}

ComandoPesquisa montaPesquisa(QSqlDatabase db,
                              const QString &tabela,
                              const OpcaoPesquisa &opcao,
                              const QString &texto,
                              const CondicaoSql &filtro,
                              int limite)
{
    const QString t = nomeSeguro(tabela);
    const LadoLote *lado = ladoDoRegistro(t);
    const QString campo = campoSeguro(opcao.campo, t, lado != nullptr);
    const Juncao j = origemPesquisa(db, t, lado);
    QString condicao;
    if (lado) {
        // The option's caption is compared with each party's title after trimming and upper-casing
        // on both sides.
        const QString titulo = opcao.titulo.trimmed().toUpper();
        // A party is found by its name or by its code.
        for (const ParteLote *p : {&lado->parte, &lado->contraparte})
            if (titulo == p->titulo.toUpper())
                condicao = QStringLiteral("(UPPER(%1.NOME) LIKE %4 OR "
                                          "CAST(%2.%3 AS VARCHAR(20)) LIKE %4)")
                               .arg(p->apelido, t, p->coluna, parametroPadrao);
    }
    // Any option that is not a party, and every lookup outside a side's record table, searches the
    // chosen column alone.
    if (condicao.isEmpty())
        condicao = QStringLiteral("UPPER(%1) LIKE %2").arg(campo, parametroPadrao);
    ComandoPesquisa cmd = junta(j.selecao, j.juncoes, condicao, filtro, limite);
    // The pattern is bound as a value, and the same parameter serves every LIKE in the condition.
    cmd.params.insert(QStringLiteral("PESQUISA"), padraoLike(texto));
    return cmd;
}

ComandoPesquisa montaPesquisaChave(QSqlDatabase db,
                                   const QString &tabela,
                                   const QString &campoChave,
                                   const QVariant &chave,
                                   const CondicaoSql &filtro,
                                   int limite)
{
    const QString t = nomeSeguro(tabela);
    const LadoLote *lado = ladoDoRegistro(t);
    const QString campo = campoSeguro(campoChave, t, lado != nullptr);
    const Juncao j = origemPesquisa(db, t, lado);
    ComandoPesquisa cmd =
        junta(j.selecao, j.juncoes, campo + QStringLiteral(" = :CHAVE"), filtro, limite);
    cmd.params.insert(QStringLiteral("CHAVE"), chave);
    return cmd;
}

// ---------------------------------------------------------------------------------------------

namespace {

QHash<QString, VesteResultado> &vestimentas()
{
    static QHash<QString, VesteResultado> v;
    return v;
}

} // namespace

VestimentaPesquisa &
VestimentaPesquisa::titulo(const QString &campo, const QString &texto, int tamanho)
{
    // titulo("DOCUMENTO", "Documento", 20) stores "Documento" padded to 20 characters and a width
    // of 20; a size of 0 leaves both untouched.
    titulos.insert(campo, tamanho > 0 ? CompletaEspacos(texto, tamanho) : texto);
    if (tamanho > 0)
        larguras.insert(campo, tamanho);
    return *this;
}

void registraVestimentaPesquisa(const QString &origem, VestimentaPesquisa vestimenta)
{
    // A fixed dressing is wrapped in a function that ignores the person value, so both overloads
    // share one registry.
    registraVestimentaPesquisa(origem, [v = std::move(vestimenta)](const QVariant &) { return v; });
}

void registraVestimentaPesquisa(const QString &origem, VesteResultado veste)
{
    vestimentas().insert(origem.trimmed().toUpper(), std::move(veste));
}

VestimentaPesquisa vestimentaPesquisa(const QString &origem, const QVariant &pessoaPrimeiraLinha)
{
    const VesteResultado veste = vestimentas().value(origem.trimmed().toUpper());
    // Without a registration the default dressing is returned, which keeps the field names as
    // captions.
    return veste ? veste(pessoaPrimeiraLinha) : VestimentaPesquisa();
}

QString aplicaMascara(const QString &mascara, const QString &valor)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return {};
    // Only the part of the mask before the first ';' is read.
    const QString m = mascara.section(';', 0, 0);
    QList<QPair<bool, QChar>> partes; // (slot, literal)
    for (int i = 0; i < m.size(); ++i) {
        // A backslash makes the next character a literal; a backslash at the very end stays a
        // literal itself.
        if (m[i] == '\\' && i + 1 < m.size())
            partes << qMakePair(false, m[++i]);
        else if (QStringLiteral("90#LlAaCc").contains(m[i]))
            partes << qMakePair(true, QChar());
        else
            partes << qMakePair(false, m[i]);
    }
    const auto vagas =
        std::count_if(partes.cbegin(), partes.cend(), [](const auto &p) { return p.first; });
    // A value longer than the slots comes back unmasked.
    if (v.size() > vagas)
        return v;
    QString r;
    int k = 0;
    // Literals are emitted only while value characters remain, so a short value stops early: "01"
    // under "99\/99999999" gives "01", not "01/".
    for (const auto &[vaga, literal] : partes) {
        if (vaga) {
            if (k >= v.size())
                break;
            r += v[k++];
        } else {
            if (k >= v.size())
                break;
            r += literal;
        }
    }
    return r;
}

QString formataDinheiro(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    // Doubles are rounded to two decimals by QString::number; other values are read as text, such
    // as an exact decimal "1234.567".
    QString t = valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float
                    ? QString::number(valor.toDouble(), 'f', 2)
                    : valor.toString().trimmed();
    if (t.isEmpty())
        return {};
    bool negativo = t.startsWith('-');
    if (negativo || t.startsWith('+'))
        t.remove(0, 1);
    QString inteira = t.section('.', 0, 0);
    QString fracao = t.section('.', 1, 1);
    // Anything that is not plain digits around the point, such as an exponent or a comma, comes
    // back unformatted.
    for (const QChar c : inteira + fracao)
        if (!c.isDigit())
            return valor.toString();
    // Half up on the third decimal, carried through the digits as text.
    bool sobe = fracao.size() > 2 && fracao[2] >= '5';
    fracao = fracao.left(2).leftJustified(2, '0');
    QString digitos = (inteira.isEmpty() ? QStringLiteral("0") : inteira) + fracao;
    if (sobe) {
        int i = int(digitos.size()) - 1;
        while (i >= 0 && digitos[i] == '9')
            digitos[i--] = '0';
        if (i < 0)
            digitos.prepend('1');
        else
            digitos[i] = QChar(digitos[i].unicode() + 1);
    }
    inteira = digitos.left(digitos.size() - 2);
    fracao = digitos.right(2);
    // Leading zeros are stripped but one is kept: "007.5" gives "7,50".
    while (inteira.size() > 1 && inteira.startsWith('0'))
        inteira.remove(0, 1);
    QString agrupada;
    for (int i = 0; i < inteira.size(); ++i) {
        // A dot goes before each group of three digits counted from the right: "1234567" gives
        // "1.234.567".
        if (i > 0 && (inteira.size() - i) % 3 == 0)
            agrupada += '.';
        agrupada += inteira[i];
    }
    // The sign is dropped when the result is zero: "-0.001" gives "0,00".
    if (negativo && (agrupada != QLatin1String("0") || fracao != QLatin1String("00")))
        agrupada.prepend('-');
    return agrupada + ',' + fracao;
}
