/*
 * Imports a spreadsheet into ADQ_VEND or one of the code tables. importaPlanilha counts the header
 * cells of row 1 and the data rows below it up to the first blank row. Importacao then matches the
 * headers against the catalogue's columns, and each row is converted twice (converteCelula for the
 * text, valorBanco for the typed value) and written through prepared statements that Comandos
 * caches by SQL text. All of this runs inside one transaction. A code-table row is one UPDATE OR
 * INSERT. An ADQ_VEND row looks its party up by ID, CNPJ_CPF or NOME and then updates it or
 * inserts it under a new key, inside a savepoint. Refused rows are gathered with their reasons,
 * and ImportarPlanilha writes them to ERRO.LOG and shows the closing messages.
 */
#include "registers/importacao/ImportarTabelas_Regras.h"

#include "base/dados/uDM.h"
#include "base/funcoes/Chaves.h"
#include "base/funcoes/CodigosTabela.h"
#include "base/funcoes/FuncoesTexto.h"
#include "base/funcoes/Logs.h"
#include "base/janelas/FuncoesForm.h"
#include "db/Catalogo.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"
#include "platform/planilha/PastaTrabalho.h"
#include "registers/base/Cadastro_Regras.h"
#include "registers/tabelas/Tabelas_Regras.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>

#include <map>
#include <memory>
#include <optional>

namespace {

const QString tabelaAdqVend = QStringLiteral("ADQ_VEND");

// The rows of a sheet that a closing message lists in full; the rest are counted and logged.
constexpr int maxLinhasNaMensagem = 30;

// A refused value: the row is refused with this reason.
class ErroLinha : public Erro
{
public:
    using Erro::Erro;
};

// Only the ENQUADRAMENTO columns named in colunasEnquadramento are flags; no other table has any,
// so their yes/no words stay text.
bool colunaFlag(const QString &tabela, const QString &coluna)
{
    if (tabela != QLatin1String("ENQUADRAMENTO"))
        return false;
    for (const char *c : colunasEnquadramento)
        if (coluna == QLatin1String(c))
            return true;
    return false;
}

struct ColunaDestino
{
    enum class Tipo { Texto, Inteiro, Decimal, Data };
    QString nome;
    int indice = 0; // sheet column
    Tipo tipo = Tipo::Texto;
    // precisao and escala are read only for Decimal columns, by marcador and valorBanco.
    int precisao = 0;
    int escala = 0;
};

// Exact decimals travel as text and are cast by the engine, never through a double.
QString marcador(const ColunaDestino &c, const QString &parametro)
{
    if (c.tipo != ColunaDestino::Tipo::Decimal)
        return parametro;
    // For NUMERIC(15,2) and ":p3" this gives CAST(CAST(:p3 AS VARCHAR(40)) AS NUMERIC(15,2)),
    // matching the text that valorBanco binds for decimals.
    return QStringLiteral("CAST(CAST(%1 AS VARCHAR(40)) AS NUMERIC(%2,%3))")
        .arg(parametro)
        .arg(c.precisao)
        .arg(c.escala);
}

QVariant valorBanco(const ColunaDestino &c, const QString &texto)
{
    // An empty cell binds a null QVariant, so the column is written as NULL.
    if (texto.isEmpty())
        return QVariant();
    auto invalido = [&] {
        return ErroLinha(QStringLiteral("valor inválido na coluna %1: \"%2\"").arg(c.nome, texto));
    };
    switch (c.tipo) {
    case ColunaDestino::Tipo::Texto:
        return texto;
    case ColunaDestino::Tipo::Inteiro: {
        const std::optional<qint64> v = leDecimal(texto, 0, SeparadorDecimal::Virgula);
        if (!v)
            throw invalido();
        return QVariant(*v);
    }
    case ColunaDestino::Tipo::Decimal: {
        // Read with a comma as the decimal separator at the column's own scale, then bound as text
        // for the cast in marcador.
        const std::optional<qint64> v = leDecimal(texto, c.escala, SeparadorDecimal::Virgula);
        if (!v)
            throw invalido();
        return formataDecimal(*v, c.escala);
    }
    case ColunaDestino::Tipo::Data: {
        QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(texto, QStringLiteral("d/M/yyyy"));
        if (!d.isValid())
            throw invalido();
        return d;
    }
    }
    return texto;
}

// The columns a header may name, with their kinds: the catalogue's, less the computed ones.
QHash<QString, ColunaDestino> colunasDestino(QSqlDatabase db, const QString &tabela)
{
    QHash<QString, ColunaDestino> r;
    const QSqlRecord registro = db.record(tabela);
    // A column with a positive scale is Decimal whatever the driver reports; the others take their
    // kind from the QSqlRecord field type, and any type not listed is Text.
    for (const ColunaCatalogo &c : colunasCatalogo(db, tabela)) {
        if (c.calculada || c.blob)
            continue;
        ColunaDestino d;
        d.nome = c.nome;
        if (c.escala > 0) {
            d.tipo = ColunaDestino::Tipo::Decimal;
            d.precisao = c.precisao;
            d.escala = c.escala;
        } else {
            switch (registro.field(c.nome).metaType().id()) {
            case QMetaType::Short:
            case QMetaType::Int:
            case QMetaType::LongLong:
                d.tipo = ColunaDestino::Tipo::Inteiro;
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime:
                d.tipo = ColunaDestino::Tipo::Data;
                break;
            default:
                break;
            }
        }
        r.insert(c.nome, d);
    }
    // An empty result is taken to mean the table does not exist; it is thrown from preparaColunas,
    // outside the per-row handling.
    if (r.isEmpty())
        throw ErroBanco(QStringLiteral("Tabela %1 não encontrada").arg(tabela));
    return r;
}

QString motivoBanco(const ErroBanco &e)
{
    if (violacaoDeChave(e))
        return QStringLiteral("violação de Chave Primária");
    // Only the first line of the engine's message is kept as the row's reason.
    return e.texto().trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

// One statement per set of columns, prepared once inside the import's transaction.
class Comandos
{
public:
    explicit Comandos(QSqlDatabase db)
        : m_db(db)
    {
    }

    // Rows with the same columns produce the same SQL text, so each statement is prepared once per
    // import. An ADQ_VEND import may cache several, because the set of derived columns changes
    // from row to row.
    Consulta &comando(const QString &sql)
    {
        auto it = m_comandos.find(sql);
        if (it == m_comandos.end())
            it = m_comandos.emplace(sql, std::make_unique<Consulta>(m_db, sql)).first;
        return *it->second;
    }

private:
    QSqlDatabase m_db;
    std::map<QString, std::unique_ptr<Consulta>> m_comandos;
};

using Valores = QList<QPair<const ColunaDestino *, QVariant>>;

// Replaces the value of a column already present, so the order in which columns first appeared,
// and with it the statement text, stays the same.
void poe(Valores &valores, const ColunaDestino *coluna, const QVariant &valor)
{
    for (auto &v : valores) {
        if (v.first->nome == coluna->nome) {
            v.second = valor;
            return;
        }
    }
    valores.append({coluna, valor});
}

void insere(Comandos &cmds, const QString &tabela, const Valores &valores)
{
    QStringList nomes, marcadores;
    for (int i = 0; i < valores.size(); ++i) {
        nomes << valores[i].first->nome;
        marcadores << marcador(*valores[i].first, QStringLiteral(":p%1").arg(i));
    }
    // Parameters are named by position, p0 to pN, in the order of valores.
    Consulta &q = cmds.comando(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabela, nomes.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", "))));
    for (int i = 0; i < valores.size(); ++i)
        q.bind(QStringLiteral("p%1").arg(i), valores[i].second);
    q.executa();
}

// One statement for a row of a code table: the engine undoes a refused one alone.
void insereOuAtualiza(Comandos &cmds,
                      const QString &tabela,
                      const QString &chave,
                      const Valores &valores)
{
    QStringList nomes, marcadores;
    for (int i = 0; i < valores.size(); ++i) {
        nomes << valores[i].first->nome;
        marcadores << marcador(*valores[i].first, QStringLiteral(":p%1").arg(i));
    }
    // One row, matched by its key, is updated or else inserted, so a code table's existing codes
    // are overwritten with the sheet's values.
    Consulta &q = cmds.comando(QStringLiteral("UPDATE OR INSERT INTO %1 (%2) VALUES (%3) "
                                              "MATCHING (%4)")
                                   .arg(tabela,
                                        nomes.join(QStringLiteral(", ")),
                                        marcadores.join(QStringLiteral(", ")),
                                        chave));
    for (int i = 0; i < valores.size(); ++i)
        q.bind(QStringLiteral("p%1").arg(i), valores[i].second);
    q.executa();
}

void atualiza(Comandos &cmds,
              const QString &tabela,
              const QString &chave,
              const QVariant &valorChave,
              const Valores &valores)
{
    QStringList atribuicoes;
    QList<int> usados;
    // The key column is left out of SET, yet the parameter keeps its position in valores, so names
    // may skip a number (p0, p2); a row that holds only the key writes nothing.
    for (int i = 0; i < valores.size(); ++i) {
        if (valores[i].first->nome == chave)
            continue;
        atribuicoes << valores[i].first->nome + QStringLiteral(" = ") +
                           marcador(*valores[i].first, QStringLiteral(":p%1").arg(i));
        usados << i;
    }
    if (atribuicoes.isEmpty())
        return;
    Consulta &q = cmds.comando(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :chave")
                                   .arg(tabela, atribuicoes.join(QStringLiteral(", ")), chave));
    for (int i : std::as_const(usados))
        q.bind(QStringLiteral("p%1").arg(i), valores[i].second);
    q.bind(QStringLiteral("chave"), valorChave);
    q.executa();
}

QVariant primeiroId(Comandos &cmds, const QString &coluna, const QVariant &valor)
{
    // The column comes from the fixed pair CNPJ_CPF / NOME / ID_ADQ_VEND.
    Consulta &q = cmds.comando(
        QStringLiteral(
            "SELECT FIRST 1 ID_ADQ_VEND FROM ADQ_VEND WHERE %1 = :v ORDER BY ID_ADQ_VEND")
            .arg(coluna));
    q.bind(QStringLiteral("v"), valor);
    // Gives the lowest matching key; gravaAdqVend treats a null result as no match.
    return q.escalar();
}

struct Leitura
{
    const PastaTrabalho &pasta;
    int colunas = 0;
    QStringList cabecalhos; // trimmed, upper-cased

    // Sheet cells are addressed from 1, with row 1 holding the headers.
    QString celula(int linha, int coluna) const { return pasta.texto(linha, coluna); }
};

class Importacao
{
public:
    Importacao(QSqlDatabase db, const Leitura &leitura, const OpcoesImportacao &op)
        : m_db(db)
        , m_leitura(leitura)
        , m_op(op)
        , m_tabela(tabelaDoItem(op.item))
        , m_cmds(db)
    {
    }

    // Checks the headers; false for a counterparty sheet without its key columns.
    bool preparaColunas();
    // Writes one data row (throws ErroBanco or ErroLinha to refuse it); false when skipped.
    bool gravaLinha(int linha);
    // Whether a row is written by one statement, which the engine undoes alone when it fails
    // (a code table); a counterparty row may take several, undone together by a savepoint.
    bool umComandoPorLinha() const { return m_tabela != tabelaAdqVend; }

private:
    bool gravaTabelaCodigo(int linha);
    bool gravaAdqVend(int linha);
    QString converte(const ColunaDestino &c, int linha) const
    {
        return converteCelula(
            m_tabela, c.nome, m_leitura.celula(linha, c.indice), m_op.camposStrZero);
    }

    QSqlDatabase m_db;
    const Leitura &m_leitura;
    const OpcoesImportacao &m_op;
    QString m_tabela;
    Comandos m_cmds;
    QHash<QString, ColunaDestino> m_disponiveis;
    QList<ColunaDestino> m_colunas; // the sheet's columns that are written, in sheet order
    int m_colId = 0, m_colCnpj = 0, m_colNome = 0;
};

bool Importacao::preparaColunas()
{
    m_disponiveis = colunasDestino(m_db, m_tabela);
    const bool adq = m_tabela == tabelaAdqVend;
    QSet<QString> vistos;
    for (int c = 1; c <= m_leitura.colunas; ++c) {
        const QString h = m_leitura.cabecalhos.value(c - 1);
        // Headers are compared after trimming and upper-casing, so "nome" and "NOME " count as the
        // same column.
        if (vistos.contains(h))
            throw Erro(QStringLiteral("A coluna %1 aparece mais de uma vez na planilha").arg(h));
        vistos.insert(h);
        if (adq) {
            // Only ID gives the party to update; CNPJ_CPF and NOME are recorded as fallbacks for
            // rows found by them.
            if (h == QLatin1String("ID") && !m_colId)
                m_colId = c;
            if (h == QLatin1String("CNPJ_CPF"))
                m_colCnpj = c;
            if (h == QLatin1String("NOME"))
                m_colNome = c;
            // The key is drawn here or found by the ID column; a sheet never rewrites it.
            if (h == QLatin1String("ID_ADQ_VEND"))
                continue;
        }
        const auto it = m_disponiveis.constFind(h);
        if (it == m_disponiveis.constEnd()) {
            if (adq)
                continue; // not a column of the table: ignored
            throw Erro(
                QStringLiteral("A coluna %1 da planilha não existe na tabela %2").arg(h, m_tabela));
        }
        ColunaDestino d = *it;
        d.indice = c;
        m_colunas << d;
    }
    // An ADQ_VEND sheet needs CNPJ_CPF or NOME even when it has an ID column; otherwise the import
    // stops with SemCamposChave.
    if (adq)
        return m_colCnpj || m_colNome;
    // For MOEDA the first header must be ID_MOEDA.
    const QString chave = QStringLiteral("ID_") + m_tabela;
    if (m_leitura.cabecalhos.value(0) != chave)
        throw Erro(QStringLiteral("A coluna 1 da planilha deve ser %1").arg(chave));
    return true;
}

bool Importacao::gravaLinha(int linha)
{
    return m_tabela == tabelaAdqVend ? gravaAdqVend(linha) : gravaTabelaCodigo(linha);
}

bool Importacao::gravaTabelaCodigo(int linha)
{
    const QString colChave = QStringLiteral("ID_") + m_tabela;
    // The key is looked up as it is stored: without punctuation, padded, NBS as digits.
    const QString chave =
        converteCelula(m_tabela,
                       colChave,
                       RetiraPontuacao(m_leitura.celula(linha, 1).trimmed(), QChar(), true),
                       m_op.camposStrZero);
    if (chave.isEmpty())
        throw ErroLinha(QStringLiteral("código vazio"));

    Valores valores;
    for (const ColunaDestino &c : std::as_const(m_colunas))
        valores.append(
            {&c, c.nome == colChave ? QVariant(chave) : valorBanco(c, converte(c, linha))});

    insereOuAtualiza(m_cmds, m_tabela, colChave, valores);
    return true;
}

bool Importacao::gravaAdqVend(int linha)
{
    QVariant id;
    // With an ID column, an ID cell that is empty, not a whole number or not in the table skips
    // the row, and it is counted as ignored rather than refused.
    if (m_colId) {
        const QVariant k =
            chaveInteira(RetiraPontuacao(m_leitura.celula(linha, m_colId), QChar(), true));
        if (!k.isNull())
            id = primeiroId(m_cmds, QStringLiteral("ID_ADQ_VEND"), k);
        if (id.isNull())
            return false; // an ID that is not in the table: the row is skipped
    } else {
        const QString cnpj =
            m_colCnpj ? RetiraPontuacao(m_leitura.celula(linha, m_colCnpj), QChar(), true)
                      : QString();
        // The CNPJ_CPF lookup comes before NOME; a row with a CNPJ_CPF is never matched by its
        // name.
        if (!cnpj.isEmpty()) {
            id = primeiroId(m_cmds, QStringLiteral("CNPJ_CPF"), cnpj);
        } else {
            const QString nome =
                m_colNome ? m_leitura.celula(linha, m_colNome).trimmed() : QString();
            // Nothing to find the party by: a row without both would add a nameless party
            // again at each import.
            if (nome.isEmpty())
                throw ErroLinha(QStringLiteral("sem CNPJ_CPF e sem NOME"));
            id = primeiroId(m_cmds, QStringLiteral("NOME"), nome);
        }
    }

    // These three are written even without a sheet column for them, which is why they come from
    // the catalogue and not from m_colunas.
    const ColunaDestino &nacionalidade = m_disponiveis[QStringLiteral("NACIONALIDADE")];
    const ColunaDestino &pessoa = m_disponiveis[QStringLiteral("PESSOA")];
    const ColunaDestino &uf = m_disponiveis[QStringLiteral("UF")];
    Valores valores;
    for (const ColunaDestino &c : std::as_const(m_colunas)) {
        const QString texto = converte(c, linha);
        poe(valores, &c, valorBanco(c, texto));
        // Runs in sheet order: a PESSOA, NACIONALIDADE or UF column placed after CNPJ_CPF
        // overwrites the value derived here, while one placed before it is overwritten.
        if (c.nome == QLatin1String("CNPJ_CPF")) {
            // A CNPJ is 14 digits and a CPF 11; any other number ("GB123456789") is foreign.
            const bool digitos = soDigitos(texto) == texto;
            poe(valores, &nacionalidade, 0);
            // texto has already passed converteCelula, which strips punctuation from CNPJ_CPF. An
            // empty cell (a party found by NOME) has no digits to count and so ends up foreign,
            // with UF EX.
            if (digitos && texto.size() == 14) {
                poe(valores, &pessoa, 1);
            } else if (digitos && texto.size() == 11) {
                poe(valores, &pessoa, 0);
            } else {
                poe(valores, &nacionalidade, 1);
                poe(valores, &uf, QStringLiteral("EX"));
            }
        }
    }
    // Without a CNPJ_CPF column every row is stored as foreign.
    if (!m_colCnpj) {
        poe(valores, &nacionalidade, 1);
        poe(valores, &uf, QStringLiteral("EX"));
    }

    if (!id.isNull()) {
        atualiza(m_cmds, tabelaAdqVend, QStringLiteral("ID_ADQ_VEND"), id, valores);
        return true;
    }
    ColunaDestino colId;
    colId.nome = QStringLiteral("ID_ADQ_VEND");
    colId.tipo = ColunaDestino::Tipo::Inteiro;
    // The new key is added as the first value of the insert; colId lives on the stack until
    // InsereComNovoCod returns.
    InsereComNovoCod(m_db, tabelaAdqVend, QStringLiteral("ID_ADQ_VEND"), {}, [&](int novo) {
        Valores comChave = valores;
        comChave.prepend({&colId, novo});
        insere(m_cmds, tabelaAdqVend, comChave);
    });
    return true;
}

void mostraContagem(const QString &prefixo, int n, bool final)
{
    // Shown at every 500th count and once at the end, so long counts do not redraw the status on
    // each row.
    if (final || n % 500 == 0)
        MostraStatus(prefixo + QString::number(n) + QLatin1Char(')'));
}

} // namespace

QStringList itensTabelasImportacao()
{
    return {itemAdqVend,
            QStringLiteral("ENQUADRAMENTO"),
            QStringLiteral("MOEDA"),
            QStringLiteral("NBS"),
            QStringLiteral("PAIS")};
}

QString tabelaDoItem(const QString &item)
{
    // The counterparty item maps to ADQ_VEND; the other items are their own table names; anything
    // else gives an empty name, which importaPlanilha refuses.
    if (item == itemAdqVend)
        return tabelaAdqVend;
    if (itensTabelasImportacao().contains(item))
        return item;
    return {};
}

QList<CampoStrZero> camposStrZeroPadrao()
{
    return camposLarguraFixa();
}

QString converteCelula(const QString &tabela,
                       const QString &coluna,
                       const QString &texto,
                       const QList<CampoStrZero> &camposStrZero)
{
    const QString t = texto.trimmed();
    // The first fixed-width rule for the column wins and returns before the rules below, so a
    // width rule on ID_NBS pads the code instead of keeping only its digits.
    for (const CampoStrZero &c : camposStrZero)
        if (c.campo == coluna)
            return codigoComLargura(t, c.tamanho);
    // NBS codes are kept as their nine digits, however the sheet shows them.
    if (tabela == QLatin1String("NBS") && coluna == QLatin1String("ID_NBS"))
        return soDigitos(t);
    // The yes/no words become flags only where a flag goes: a description saying "Sim" is text.
    if (colunaFlag(tabela, coluna)) {
        const QString m = t.toUpper();
        if (m == QLatin1String("SIM"))
            return QStringLiteral("-1");
        if (m == QStringLiteral("NÃO") || m == QLatin1String("NAO") || m == QStringLiteral("NãO"))
            return QStringLiteral("0");
        return t;
    }
    if (tabela == tabelaAdqVend &&
        (coluna == QLatin1String("CNPJ_CPF") || coluna == QLatin1String("TELEFONE") ||
         coluna == QLatin1String("CEP")))
        return RetiraPontuacao(t, QChar(), true);
    return t;
}

ResultadoImportacao
importaPlanilha(QSqlDatabase db, const PastaTrabalho &pasta, const OpcoesImportacao &opcoes)
{
    ResultadoImportacao r;
    if (tabelaDoItem(opcoes.item).isEmpty())
        throw Erro(QStringLiteral("Tabela inválida: %1").arg(opcoes.item));

    Leitura leitura{pasta, 0, {}};
    // Columns end at the first blank header cell, so any column after a gap in row 1 is not
    // imported.
    while (!pasta.texto(1, leitura.colunas + 1).trimmed().isEmpty()) {
        leitura.cabecalhos << pasta.texto(1, leitura.colunas + 1).trimmed().toUpper();
        ++leitura.colunas;
        mostraContagem(QStringLiteral("Contando Colunas ("), leitura.colunas, false);
    }
    mostraContagem(QStringLiteral("Contando Colunas ("), leitura.colunas, true);
    r.colunas = leitura.colunas;

    const int ultima = pasta.linhas();
    auto vazia = [&](int linha) {
        for (int c = 1; c <= leitura.colunas; ++c)
            if (!pasta.texto(linha, c).trimmed().isEmpty())
                return false;
        return true;
    };
    int n = 0;
    if (leitura.colunas > 0) {
        // Rows are counted from row 2 up to the first all-blank row or the sheet's last row: rows
        // 2–4 filled, row 5 blank and row 6 filled give n = 3.
        while (n + 2 <= ultima && !vazia(n + 2)) {
            ++n;
            mostraContagem(QStringLiteral("Contando Linhas ("), n, false);
        }
    }
    mostraContagem(QStringLiteral("Contando Linhas ("), n, true);
    r.linhas = n;
    if (leitura.colunas == 0 || n == 0) {
        r.fim = ResultadoImportacao::Fim::SemLinhasOuColunas;
        return r;
    }

    Transacao t(db);
    Importacao imp(db, leitura, opcoes);
    if (!imp.preparaColunas()) {
        r.fim = ResultadoImportacao::Fim::SemCamposChave;
        return r;
    }
    MostraStatus(QStringLiteral("Recebendo Planilha ") + opcoes.nomeArquivo);

    // Savepoints are used only for ADQ_VEND rows, where a row may run several statements.
    const bool umComando = imp.umComandoPorLinha();
    Consulta marca(db, QStringLiteral("SAVEPOINT IMPORTA_LINHA"));
    Consulta desfaz(db, QStringLiteral("ROLLBACK TO SAVEPOINT IMPORTA_LINHA"));
    Consulta libera(db, QStringLiteral("RELEASE SAVEPOINT IMPORTA_LINHA ONLY"));
    EtapaProgresso etapa(n, QStringLiteral("Buscando Campo-Chave..."));
    try {
        for (int k = 1; k <= n; ++k) {
            const int linha = k + 1;
            etapa.avanca(
                k, QStringLiteral("Recebendo linha %1 - %2%").arg(linha).arg(qint64(k) * 100 / n));
            if (!umComando)
                marca.executa();
            const auto desfazLinha = [&] {
                if (!umComando)
                    desfaz.executa();
            };
            try {
                if (imp.gravaLinha(linha))
                    ++r.gravadas;
                else
                    ++r.ignoradas;
            } catch (const ErroLinha &e) {
                desfazLinha();
                r.recusadas.append({linha, e.texto()});
                continue;
            } catch (const ErroBanco &e) {
                desfazLinha();
                r.recusadas.append({linha, motivoBanco(e)});
                continue;
            } catch (...) {
                desfazLinha();
                throw;
            }
            // Released only after a row written or skipped; a refused row was rolled back to the
            // savepoint instead.
            if (!umComando)
                libera.executa();
        }
    } catch (...) {
        // The import stops here; the rows before this one are kept.
        t.commit();
        throw;
    }
    t.commit();
    return r;
}

QString textoLinhasRecusadas(const QList<LinhaRecusada> &recusadas)
{
    QStringList linhas;
    // At most 30 rows are listed: 45 refusals give 30 lines plus "... e mais 15 linhas".
    for (int i = 0; i < recusadas.size() && i < maxLinhasNaMensagem; ++i)
        linhas << QStringLiteral("%1: %2").arg(recusadas[i].linha).arg(recusadas[i].motivo);
    if (recusadas.size() > maxLinhasNaMensagem)
        linhas << QStringLiteral("... e mais %1 linhas (ver ERRO.LOG)")
                      .arg(recusadas.size() - maxLinhasNaMensagem);
    return QStringLiteral("As linhas abaixo não foram importadas:\r") +
           linhas.join(QLatin1Char('\r'));
}

QString textoConclusao(const QString &sPlanilha, const QString &sTabela, int recusadas)
{
    // The closing text names the refused count only when there is one.
    if (recusadas == 0)
        return QStringLiteral("Planilha ") + sPlanilha +
               QStringLiteral("\rrecebida com êxito na Tabela ") + sTabela;
    return QStringLiteral("Planilha ") + sPlanilha +
           QStringLiteral("\rimportada com %1 linhas recusadas na Tabela ").arg(recusadas) +
           sTabela;
}

ResultadoImportacao ImportarPlanilha(const QString &sPlanilha,
                                     const QString &sTabela,
                                     int nSobrepor,
                                     const QList<CampoStrZero> &camposStrZero)
{
    const QString nome = QFileInfo(sPlanilha).fileName();
    ResultadoImportacao r;
    // forma is passed on to executaComAviso alongside the operation and unit names.
    FormaAviso forma;
    const bool ok = executaComAviso(
        QStringLiteral("IMPORTAR A PLANILHA") + nome,
        QStringLiteral("uImportarTabelas"),
        [&] {
            const PastaTrabalho pasta(sPlanilha);
            OpcoesImportacao op;
            op.item = sTabela;
            op.nSobrepor = nSobrepor;
            op.nomeArquivo = nome;
            op.camposStrZero = camposStrZero;
            r = importaPlanilha(bancoConectado(), pasta, op);
        },
        forma);
    // A failed run returns an empty result and shows none of the messages below.
    if (!ok)
        return ResultadoImportacao{};
    switch (r.fim) {
    case ResultadoImportacao::Fim::SemLinhasOuColunas:
        mensagens().erro(QStringLiteral("Planilha não contém linhas e/ou colunas!"));
        break;
    case ResultadoImportacao::Fim::SemCamposChave:
        mensagens().aviso(QStringLiteral(
            "Campos-chave CNPJ_CPF e/ou NOME não encontrados!\rRecepção de arquivo abortada."));
        break;
    case ResultadoImportacao::Fim::Importada:
        if (!r.recusadas.isEmpty()) {
            // Each refusal is logged with the file name and its sheet row, including those left
            // out of the message.
            for (const LinhaRecusada &l : std::as_const(r.recusadas))
                GravaLogArquivo(QStringLiteral("ERRO.LOG"),
                                QStringLiteral("uImportarTabelas - %1 - linha %2: %3")
                                    .arg(nome)
                                    .arg(l.linha)
                                    .arg(l.motivo));
            // One row in its box; more in one window that lists them all.
            if (r.recusadas.size() == 1) {
                mensagens().informacao(textoLinhasRecusadas(r.recusadas));
            } else {
                QStringList linhas;
                for (const LinhaRecusada &l : std::as_const(r.recusadas))
                    linhas << QStringLiteral("%1: %2").arg(l.linha).arg(l.motivo);
                mensagens().listaRecusas(
                    QStringLiteral("As %1 linhas abaixo não foram importadas:").arg(linhas.size()),
                    linhas);
            }
        }
        // The closing message follows the refusal list, so the count it gives matches the rows
        // just listed.
        mensagens().informacao(textoConclusao(sPlanilha, sTabela, int(r.recusadas.size())));
        break;
    }
    // Reached only when the run completed, after its messages.
    RestauraPainelStatus();
    return r;
}
