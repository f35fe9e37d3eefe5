/*
 * Keeps rows in memory for a form or grid: the rows come from the statement of an SqlDataSet
 * provider, or from nothing at all (criaDataSet), and are browsed, edited and posted one at a
 * time. A Campo is a handle made of the dataset and a column index, and it always reads and writes
 * the current row. The state moves from Inativo to Navegando, and from there to Editando or
 * Inserindo. Any move to another row first posts a pending edit, and post hands provider-backed
 * changes to aplicaInsercao, aplicaAlteracao or aplicaExclusao. A detail dataset takes its
 * parameters from its master's current row, and reabreDetalhes reloads it whenever that row
 * changes.
 */
#include "db/dataset/DataSet.h"

#include "db/Catalogo.h"
#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "db/dataset/ClientDataSet_Tabela.h"
#include "db/dataset/ExecutaSql.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace {

// Placeholder names in order of first appearance. A name met again in other case is dropped. For
// example, "A = :id AND B = ':x' OR C = :ID" gives only "id".
QStringList nomesParametros(const QString &sql)
{
    // ":name" placeholders outside quoted text.
    QStringList nomes;
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < n && sql[j] != c)
                ++j;
            // Lands on the closing quote, and the loop's ++i steps past it. An unclosed quote runs
            // j to n and ends the scan.
            i = j;
            continue;
        }
        if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_'))
                ++j;
            const QString nome = sql.mid(i + 1, j - i - 1);
            if (!nomes.contains(nome, Qt::CaseInsensitive))
                nomes << nome;
            // Leaves i on the name's last character, so the loop's ++i starts on the character
            // after the name.
            i = j - 1;
        }
    }
    return nomes;
}

QMetaType::Type tipoDe(const QSqlField &f)
{
    return QMetaType::Type(f.metaType().id());
}

// Only a column the driver types as double and reports with a positive precision counts. Integer
// columns and plain doubles with precision 0 do not.
bool numeroEscalado(const QSqlField &f)
{
    // NUMERIC/DECIMAL columns report their scale as precision.
    return f.metaType().id() == QMetaType::Double && f.precision() > 0;
}

bool comecaComSelect(const QString &sql)
{
    // Only a statement that starts with SELECT, after any whitespace, counts as one. A leading
    // WITH or a comment makes it "not a SELECT", and then nothing is nested around it.
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return select.match(sql).hasMatch();
}

// Names of the scaled columns of a plain SELECT whose column names are unique and plain
// enough to be nested; empty otherwise.
QStringList colunasEscaladas(const QString &sql, const QSqlRecord &rec)
{
    if (!comecaComSelect(sql))
        return {};
    // A column name that is empty, holds a double quote or appears twice cannot be written as
    // Q_."NAME" in leituraExata without breaking the text or becoming ambiguous. In any of those
    // cases the whole list is given up.
    QStringList escaladas;
    QSet<QString> nomes;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        const QString nome = f.name();
        if (nome.isEmpty() || nome.contains('"') || nomes.contains(nome))
            return {};
        nomes.insert(nome);
        if (numeroEscalado(f))
            escaladas << nome;
    }
    return escaladas;
}

// The statement nested in one that adds the text of the scaled columns after all of its own.
QString leituraExata(const QString &sql, const QStringList &escaladas)
{
    // For example, "SELECT ID, VALOR FROM T" with ["VALOR"] gives SELECT Q_.*, CAST(Q_."VALOR" AS
    // VARCHAR(40)) FROM (SELECT ID, VALOR FROM T) Q_. The original columns keep positions 0..n-1.
    QString texto = QStringLiteral("SELECT Q_.*");
    for (const QString &nome : escaladas)
        texto += QStringLiteral(", CAST(Q_.\"%1\" AS VARCHAR(40))").arg(nome);
    return texto + QStringLiteral(" FROM (%1) Q_").arg(sql);
}

// The engine writes every decimal place ("10.50"); keep the shorter form the driver gives.
QVariant semZerosADireita(const QVariant &v)
{
    // Only text with a decimal point loses its trailing zeros, so "100" stays as it is. For
    // example, "10.50" becomes "10.5", "3.000" becomes "3" and "-0.00" becomes "0". The result is
    // a text QVariant, not a number.
    if (v.isNull())
        return v;
    QString t = v.toString().trimmed();
    if (t.contains('.')) {
        while (t.endsWith('0'))
            t.chop(1);
        if (t.endsWith('.'))
            t.chop(1);
    }
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}

} // namespace

QString Campo::nome() const
{
    // Reads the definition's name, which trocaCampos has already upper-cased.
    return m_ds->m_campos[m_indice].nome;
}

QVariant Campo::valor() const
{
    // Gives an invalid QVariant when there is no current row, for example in an empty dataset.
    return m_ds->valorAtual(m_indice);
}

void Campo::setValor(const QVariant &v)
{
    // Goes through gravaValorAtual, so it throws unless the row is in edit or insert and runs that
    // field's validation and change handlers.
    m_ds->gravaValorAtual(m_indice, v);
}

bool Campo::isNull() const
{
    return valor().isNull();
}

QString Campo::asString() const
{
    const QVariant v = valor();
    if (v.isNull())
        return {};
    // Dates come out as dd/MM/yyyy and date-times add hh:mm:ss. Every other type uses QVariant's
    // own text.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v.toString();
}

int Campo::asInteger() const
{
    const QVariant v = valor();
    if (v.isNull())
        return 0;
    // Text that is not an integer is read as a double and truncated: "12.7" gives 12, and "abc"
    // gives 0.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        bool ok = false;
        const int i = s.toInt(&ok);
        return ok ? i : int(s.toDouble());
    }
    return v.toInt();
}

qint64 Campo::asInt64() const
{
    const QVariant v = valor();
    return v.isNull() ? 0 : v.toLongLong();
}

double Campo::asFloat() const
{
    const QVariant v = valor();
    return v.isNull() ? 0.0 : v.toDouble();
}

QDate Campo::asDate() const
{
    const QVariant v = valor();
    // A date-time gives its date part. Any other type goes through QVariant::toDate, which is
    // invalid for text it cannot convert.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QDateTime Campo::asDateTime() const
{
    const QVariant v = valor();
    // A plain date becomes its start of day in local time.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

qint64 Campo::asEscalado(int escala) const
{
    // Text that is not a number, or does not fit, reads as zero like an empty field.
    return decimalDoValor(valor(), escala).value_or(0);
}

// ---------------------------------------------------------------------------------------------

ClientDataSet::ClientDataSet(const QString &nome, QObject *parent)
    : QObject(parent)
{
    setObjectName(nome);
}

ClientDataSet::~ClientDataSet()
{
    // Unlinks both ways, so neither the master nor the details keep a pointer to this object.
    if (m_mestre)
        m_mestre->m_detalhes.removeAll(this);
    for (ClientDataSet *d : std::as_const(m_detalhes))
        d->m_mestre = nullptr;
}

void ClientDataSet::setProvider(SqlDataSet *sql, ModoAtualizacao modo)
{
    // Only swaps the provider and the mode; an open dataset keeps its rows until it is reloaded or
    // closed.
    m_sql = sql;
    m_modo = modo;
    m_emMemoria = false;
}

QString ClientDataSet::tabelaAtualizacao() const
{
    // An explicit table wins. Otherwise it is the first name after a FROM in the provider's text,
    // upper-cased and without its quote: for example, "select * from clientes c" gives "CLIENTES".
    // An empty result is returned when there is no provider or no match.
    if (!m_tabela.isEmpty())
        return m_tabela;
    if (!m_sql)
        return {};
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+\"?([A-Za-z0-9_$]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(m_sql->commandText());
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

const ClientDataSet::InfoTabela &ClientDataSet::infoTabela() const
{
    // Entries stay for the thread's lifetime. m_sql must be set: it is used without a check.
    thread_local QHash<QString, InfoTabela> cache; // keyed by connection, so per thread
    const QString tabela = tabelaAtualizacao();
    const QString chaveCache = m_sql->conexao() + '|' + tabela;
    auto it = cache.find(chaveCache);
    if (it != cache.end())
        return *it;

    InfoTabela info;
    const QSqlDatabase db = m_sql->banco();
    for (const ColunaCatalogo &c : colunasCatalogo(db, tabela)) {
        // COMPUTED BY columns are left out, so they are never among the columns written.
        if (c.calculada)
            continue;
        info.colunas.insert(c.nome);
        if (c.blob)
            info.blobs.insert(c.nome);
        // Only decimal types with places are recorded. For example, precision 18 and scale 2 give
        // "NUMERIC(18,2)" in exatas and 2 in escalas.
        if (c.escala > 0) {
            info.exatas.insert(c.nome,
                               QStringLiteral("NUMERIC(%1,%2)").arg(c.precisao).arg(c.escala));
            info.escalas.insert(c.nome, c.escala);
        }
    }
    // Also empty when the table's only columns are computed ones.
    if (info.colunas.isEmpty())
        throw ErroBanco(QStringLiteral("Tabela %1 não encontrada").arg(tabela));
    info.chave = chavePrimaria(db, tabela);
    return *cache.insert(chaveCache, info);
}

void ClientDataSet::defineCampos(const QList<DefinicaoCampo> &campos)
{
    // Closes first so that the field list is never swapped under open rows.
    if (ativo())
        close();
    trocaCampos(campos);
}

void ClientDataSet::trocaCampos(const QList<DefinicaoCampo> &campos)
{
    // Names are upper-cased here, and every lookup folds to match. When two fields have the same
    // name, the later index wins in m_indices.
    m_campos = campos;
    m_indices.clear();
    for (int i = 0; i < m_campos.size(); ++i) {
        m_campos[i].nome = m_campos[i].nome.toUpper();
        m_indices.insert(m_campos[i].nome, i);
    }
}

void ClientDataSet::criaDataSet()
{
    // When a provider-backed dataset is open, close() drops its fields, so defineCampos must run
    // after that for the in-memory rows to have any.
    if (ativo())
        close();
    // Starts empty with the fields already defined. No load runs and the details are not reopened.
    m_emMemoria = true;
    m_linhas.clear();
    if (m_eventos.beforeOpen)
        m_eventos.beforeOpen(*this);
    m_estado = Estado::Navegando;
    preparaNavegacao();
    emit dadosRecarregados();
    if (m_eventos.afterOpen)
        m_eventos.afterOpen(*this);
    if (m_eventos.afterScroll)
        m_eventos.afterScroll(*this);
}

// Each pair names a master field and, on the detail side, both the provider parameter that
// carregaDoBanco binds and the field that insert() fills.
void ClientDataSet::setMestre(ClientDataSet *mestre, const QList<QPair<QString, QString>> &ligacao)
{
    // Leaves the previous master's list before joining the new one, so a dataset is on at most one
    // master's list.
    if (m_mestre)
        m_mestre->m_detalhes.removeAll(this);
    m_mestre = mestre;
    m_ligacao = ligacao;
    if (m_mestre)
        m_mestre->m_detalhes << this;
}

void ClientDataSet::carregaDoBanco()
{
    if (!m_sql)
        throw Erro(QStringLiteral("%1: sem provedor de dados").arg(nome()));
    if (m_mestre) {
        for (const auto &[campoMestre, param] : std::as_const(m_ligacao)) {
            // A closed or empty master binds null for every linked parameter.
            const QVariant v = m_mestre->ativo() && !m_mestre->isEmpty()
                                   ? m_mestre->valor(campoMestre)
                                   : QVariant();
            m_sql->setParam(param, v);
        }
    }
    const QString sql = m_sql->commandText();
    // The text run may be the nesting statement, while the parameters are taken from the original.
    // Names are looked up upper-cased in the provider, and a name the provider lacks is bound as
    // an invalid QVariant.
    const auto executa = [this](const QString &texto, const QString &original) {
        QSqlQuery q(m_sql->banco());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        preparaSql(q, texto);
        for (const QString &p : nomesParametros(original))
            q.bindValue(':' + p, m_sql->params().value(p.toUpper()));
        executaSql(q);
        return q;
    };
    // The driver reads scaled numbers through a double, which cannot hold 18 digits. They are
    // read again as the engine's text by a statement that nests this one. Which columns need it
    // is only known once the statement has run, so it is remembered per statement.
    thread_local QHash<QString, QStringList> exatasPorComando;
    // The connection and database names are part of the key, so the same text on another database
    // is learnt again.
    const QString chave =
        m_sql->banco().connectionName() + '|' + m_sql->banco().databaseName() + '|' + sql;
    auto conhecida = exatasPorComando.constFind(chave);
    QSqlQuery q;
    QStringList exatas;
    // A statement already known to have scaled columns goes straight to the nesting form.
    if (conhecida != exatasPorComando.constEnd() && !conhecida->isEmpty()) {
        try {
            q = executa(leituraExata(sql, *conhecida), sql);
            exatas = *conhecida;
        } catch (const ErroBanco &) {
            exatasPorComando.remove(chave); // the table changed: learn it again
            conhecida = exatasPorComando.constEnd();
        }
    }
    if (exatas.isEmpty()) {
        bool executada = false;
        // Runs only for a statement never seen before. A known empty list skips this and runs the
        // plain statement below.
        if (conhecida == exatasPorComando.constEnd()) {
            // Learnt from the statement nested in one that reads no row (a sort or a grouping
            // would otherwise go over the table once more); from the statement itself when it
            // cannot be nested.
            std::optional<QSqlQuery> descricao;
            try {
                if (comecaComSelect(sql))
                    descricao =
                        executa(QStringLiteral("SELECT FIRST 0 Q_.* FROM (%1) Q_").arg(sql), sql);
            } catch (const ErroBanco &) {
                // cannot be nested: the statement itself tells its columns below
            }
            if (!descricao) {
                // Not nestable, so the plain run both describes the columns and, when none are
                // scaled, is kept as the result.
                q = executa(sql, sql);
                executada = true;
            }
            const QStringList novas =
                colunasEscaladas(sql, descricao ? descricao->record() : q.record());
            descricao.reset();
            // An empty list is also remembered. On the next load the lookup finds it, both
            // branches above are skipped, and the statement runs plain once.
            exatasPorComando.insert(chave, novas);
            if (!novas.isEmpty()) {
                try {
                    q = executa(leituraExata(sql, novas), sql);
                    exatas = novas;
                    executada = true;
                } catch (const ErroBanco &) {
                    // cannot be nested (a lock clause, a plan): read as the driver gives it
                    exatasPorComando.insert(chave, {});
                    // Forces the plain run below, even when the statement already ran plain above.
                    executada = false;
                }
            }
        }
        if (!executada)
            q = executa(sql, sql);
    }
    QSqlRecord rec = q.record();
    // The nested statement brings the text of the scaled columns after the others.
    const int n = rec.count() - int(exatas.size());
    QList<int> destinos; // position of each text column's own column, -1 when not found
    for (const QString &e : std::as_const(exatas)) {
        const int i = rec.indexOf(e);
        // Only a match among the original columns counts. A name not found (-1) or found only
        // among the appended columns gets -1 and keeps the driver's double.
        destinos << (i < n ? i : -1);
    }
    QList<DefinicaoCampo> campos;
    for (int i = 0; i < n; ++i) {
        const QSqlField f = rec.field(i);
        DefinicaoCampo d;
        d.nome = f.name().toUpper();
        d.tipo = tipoDe(f);
        // Length is only kept for text columns the driver reports a length for; 0 means not known.
        d.tamanho = d.tipo == QMetaType::QString && f.length() > 0 ? f.length() : 0;
        // NUMERIC/DECIMAL columns report their scale as precision; they arrive as exact text.
        d.escala = numeroEscalado(f) ? f.precision() : 0;
        campos << d;
    }
    // A reload of an open dataset keeps it open: the rows are replaced, not the dataset.
    trocaCampos(campos);
    m_linhas.clear();
    // A fetch the engine refuses throws here after the fields were swapped. The rows read up to
    // that point stay in m_linhas.
    while (proximaLinha(q)) {
        QVector<QVariant> linha(n);
        for (int i = 0; i < n; ++i)
            linha[i] = q.value(i);
        for (int j = 0; j < destinos.size(); ++j)
            if (destinos[j] >= 0)
                linha[destinos[j]] = semZerosADireita(q.value(n + j));
        m_linhas.push_back(std::move(linha));
    }
}

void ClientDataSet::open()
{
    // Already open: nothing reloads, and refresh is the call that reloads.
    if (ativo())
        return;
    // beforeOpen runs before the load, so a handler can still set the provider's parameters. If
    // the load throws, the state stays Inativo and no later event runs.
    if (m_eventos.beforeOpen)
        m_eventos.beforeOpen(*this);
    carregaDoBanco();
    if (m_sql)
        m_sql->setAtivo(true);
    m_estado = Estado::Navegando;
    preparaNavegacao();
    emit dadosRecarregados();
    if (m_eventos.afterOpen)
        m_eventos.afterOpen(*this);
    if (m_eventos.afterScroll)
        m_eventos.afterScroll(*this);
    // The details load last, after every event of this dataset.
    reabreDetalhes();
}

void ClientDataSet::close()
{
    if (!ativo())
        return;
    if (m_eventos.beforeClose)
        m_eventos.beforeClose(*this);
    // An edit or insert in progress is dropped here without cancel events.
    m_estado = Estado::Inativo;
    m_linhas.clear();
    m_original.clear();
    m_preparadas.clear();
    m_atual = -1;
    m_eof = m_bof = true;
    // An in-memory dataset keeps its definitions, so criaDataSet can reopen it with the same
    // fields.
    if (!m_emMemoria) {
        // Fields exist only while the dataset is open.
        m_campos.clear();
        m_indices.clear();
    }
    emit dadosRecarregados();
    if (m_eventos.afterClose)
        m_eventos.afterClose(*this);
    // Details close after this dataset's own events.
    for (ClientDataSet *d : std::as_const(m_detalhes))
        d->close();
}

void ClientDataSet::refresh()
{
    if (!ativo())
        return open();
    verificaNavegando("refresh");
    // An in-memory dataset has nothing to reload and keeps its rows.
    if (m_emMemoria)
        return;
    const int onde = m_atual;
    carregaDoBanco();
    // The position is kept within the new rows. For example, row 7 of 10, reloaded to 5 rows,
    // becomes row 4.
    m_atual = m_linhas.isEmpty() ? -1 : qBound(0, onde, int(m_linhas.size()) - 1);
    m_bof = m_atual <= 0;
    m_eof = m_linhas.isEmpty();
    emit dadosRecarregados();
    emit registroAtualMudou(m_atual);
    reabreDetalhes();
}

void ClientDataSet::preparaNavegacao()
{
    m_atual = m_linhas.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_linhas.isEmpty();
}

void ClientDataSet::verificaNavegando(const char *operacao) const
{
    // Only checks that the dataset is open; it does not check the edit state.
    if (!ativo())
        throw Erro(QStringLiteral("%1: conjunto de dados fechado (%2)")
                       .arg(nome(), QLatin1String(operacao)));
}

void ClientDataSet::disparaScroll(const std::function<void()> &mover)
{
    verificaNavegando("navegação");
    // The pending row is posted before the move. If the post throws, the move, its events and the
    // details' reload do not happen.
    if (m_estado == Estado::Editando || m_estado == Estado::Inserindo)
        post();
    if (m_eventos.beforeScroll)
        m_eventos.beforeScroll(*this);
    const int antes = m_atual;
    mover();
    // A move that lands on the same row fires no event and reloads no detail.
    if (m_atual != antes) {
        emit registroAtualMudou(m_atual);
        if (m_eventos.afterScroll)
            m_eventos.afterScroll(*this);
        reabreDetalhes();
    }
}

void ClientDataSet::setLinha(int linha)
{
    // An index out of range is ignored without posting or firing events.
    if (linha < 0 || linha >= m_linhas.size())
        return;
    disparaScroll([&] {
        m_atual = linha;
        m_bof = m_eof = false;
    });
}

void ClientDataSet::first()
{
    disparaScroll([&] { preparaNavegacao(); });
    // Set after the move whether or not the row changed, so a first() on row 0 still reports bof.
    m_bof = true;
    m_eof = m_linhas.isEmpty();
}

void ClientDataSet::last()
{
    disparaScroll([&] { m_atual = int(m_linhas.size()) - 1; });
    m_eof = m_linhas.isEmpty();
    // bof is true here only for an empty dataset, so last() on a single row leaves it false.
    m_bof = m_linhas.isEmpty();
}

void ClientDataSet::next()
{
    verificaNavegando("next");
    // At the last row there is no move: a pending edit is posted and eof is set, with no scroll
    // events.
    if (m_atual + 1 >= m_linhas.size()) {
        if (m_estado != Estado::Navegando)
            post();
        m_eof = true;
        return;
    }
    disparaScroll([&] { ++m_atual; });
    m_bof = false;
    m_eof = false;
}

void ClientDataSet::prior()
{
    verificaNavegando("prior");
    // Mirrors next(): at the first row it posts and sets bof without moving.
    if (m_atual <= 0) {
        if (m_estado != Estado::Navegando)
            post();
        m_bof = true;
        return;
    }
    disparaScroll([&] { --m_atual; });
    m_bof = false;
    m_eof = false;
}

bool ClientDataSet::locate(const QString &campo, const QVariant &valor, bool semCaixa)
{
    verificaNavegando("locate");
    const int c = indiceCampo(campo);
    if (c < 0)
        throw Erro(QStringLiteral("%1: campo %2 não encontrado").arg(nome(), campo));
    // A linear scan from the first row. A null matches only a null. If either side is text, both
    // are compared as text, so 10 matches "10". Any other pair uses QVariant::compare.
    for (int i = 0; i < m_linhas.size(); ++i) {
        const QVariant &v = m_linhas[i][c];
        bool igual;
        if (v.isNull() || valor.isNull())
            igual = v.isNull() && valor.isNull();
        else if (v.typeId() == QMetaType::QString || valor.typeId() == QMetaType::QString)
            igual = v.toString().compare(valor.toString(),
                                         semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
        else
            igual = QVariant::compare(v, valor) == QPartialOrdering::Equivalent;
        if (igual) {
            // Moves through setLinha, so a pending edit is posted and the scroll events and detail
            // reload run.
            setLinha(i);
            return true;
        }
    }
    return false;
}

void ClientDataSet::insert()
{
    verificaNavegando("insert");
    if (m_estado != Estado::Navegando)
        post();
    if (m_eventos.beforeInsert)
        m_eventos.beforeInsert(*this);
    if (m_eventos.beforeScroll)
        m_eventos.beforeScroll(*this);
    // The new row goes before the current one, at its index, or at 0 when there is none. For
    // example, with the current row at 3, the new row becomes row 3 and the old one moves to 4.
    const int onde = m_atual < 0 ? 0 : m_atual;
    m_linhas.insert(onde, QVector<QVariant>(m_campos.size()));
    m_atual = onde;
    // An all-null original marks the row as new for whatever reads m_original during the post.
    m_original = QVector<QVariant>(m_campos.size());
    m_estado = Estado::Inserindo;
    m_eof = m_bof = false;
    emit linhaInserida(onde);
    emit estadoMudou();
    // The detail fields linked to the master take the master's current values before onNewRecord
    // runs, so a handler sees them already filled.
    if (m_mestre && m_mestre->ativo() && !m_mestre->isEmpty()) {
        for (const auto &[campoMestre, campoDetalhe] : std::as_const(m_ligacao))
            if (temCampo(campoDetalhe))
                m_linhas[m_atual][indiceCampo(campoDetalhe)] = m_mestre->valor(campoMestre);
    }
    if (m_eventos.onNewRecord)
        m_eventos.onNewRecord(*this);
    if (m_eventos.afterInsert)
        m_eventos.afterInsert(*this);
    if (m_eventos.afterScroll)
        m_eventos.afterScroll(*this);
}

void ClientDataSet::append()
{
    verificaNavegando("append");
    if (m_estado != Estado::Navegando)
        post();
    if (!m_linhas.isEmpty())
        m_atual = int(m_linhas.size()); // insert() places the row here
    insert();
}

void ClientDataSet::edit()
{
    verificaNavegando("edit");
    // Calling edit while already editing or inserting does nothing, and no event runs.
    if (m_estado != Estado::Navegando)
        return;
    if (m_linhas.isEmpty())
        return insert();
    if (m_eventos.beforeEdit)
        m_eventos.beforeEdit(*this);
    // The copy kept here is what cancel() restores.
    m_original = m_linhas[m_atual];
    m_estado = Estado::Editando;
    emit estadoMudou();
    if (m_eventos.afterEdit)
        m_eventos.afterEdit(*this);
}

void ClientDataSet::post()
{
    if (m_estado != Estado::Editando && m_estado != Estado::Inserindo)
        return;
    if (m_eventos.beforePost)
        m_eventos.beforePost(*this);
    // If the database write throws, the state stays Editando or Inserindo with the user's values,
    // so the user can correct them and post again.
    if (!m_emMemoria && m_sql) {
        if (m_estado == Estado::Inserindo)
            aplicaInsercao();
        else
            aplicaAlteracao();
    }
    const bool inseriu = m_estado == Estado::Inserindo;
    m_estado = Estado::Navegando;
    m_original.clear();
    emit linhaAlterada(m_atual);
    emit estadoMudou();
    if (m_eventos.afterPost)
        m_eventos.afterPost(*this);
    // Only an insert reloads the details, because the new master row may carry a key they read by.
    if (inseriu)
        reabreDetalhes();
}

void ClientDataSet::cancel()
{
    if (m_estado != Estado::Editando && m_estado != Estado::Inserindo)
        return;
    if (m_eventos.beforeCancel)
        m_eventos.beforeCancel(*this);
    // A new row is removed and the next one, or the last, becomes current. An edited row gets back
    // the copy taken by edit().
    if (m_estado == Estado::Inserindo) {
        const int onde = m_atual;
        m_linhas.removeAt(onde);
        m_atual = m_linhas.isEmpty() ? -1 : qMin(onde, int(m_linhas.size()) - 1);
        m_eof = m_bof = m_linhas.isEmpty();
        emit linhaRemovida(onde);
    } else {
        m_linhas[m_atual] = m_original;
        emit linhaAlterada(m_atual);
    }
    m_estado = Estado::Navegando;
    m_original.clear();
    emit estadoMudou();
    if (m_eventos.afterCancel)
        m_eventos.afterCancel(*this);
}

void ClientDataSet::remove()
{
    verificaNavegando("delete");
    // Deleting a row being inserted only drops it, since the database never saw it.
    if (m_estado == Estado::Inserindo)
        return cancel();
    if (m_linhas.isEmpty())
        throw Erro(QStringLiteral("%1: não há registro para excluir").arg(nome()));
    if (m_estado == Estado::Editando)
        cancel();
    if (m_eventos.beforeDelete)
        m_eventos.beforeDelete(*this);
    if (!m_emMemoria && m_sql) {
        // The row's values are kept in m_original while aplicaExclusao runs. When it throws, they
        // are cleared, the row stays, and nothing moves.
        m_original = m_linhas[m_atual];
        try {
            aplicaExclusao();
        } catch (...) {
            m_original.clear();
            throw;
        }
        m_original.clear();
    }
    const int onde = m_atual;
    m_linhas.removeAt(onde);
    m_atual = m_linhas.isEmpty() ? -1 : qMin(onde, int(m_linhas.size()) - 1);
    // eof is set when the removed row was the last one.
    m_eof = m_linhas.isEmpty() || onde >= m_linhas.size();
    m_bof = m_linhas.isEmpty();
    emit linhaRemovida(onde);
    if (m_eventos.afterDelete)
        m_eventos.afterDelete(*this);
    if (m_eventos.afterScroll)
        m_eventos.afterScroll(*this);
    reabreDetalhes();
}

QStringList ClientDataSet::nomesCampos() const
{
    QStringList l;
    for (const auto &c : m_campos)
        l << c.nome;
    return l;
}

int ClientDataSet::indiceCampo(const QString &nome) const
{
    // Callers nearly always spell fields in upper case: try that before folding the name.
    const auto it = m_indices.constFind(nome);
    // The name exactly as given is tried first. Otherwise the upper-cased name is tried, which
    // matches how trocaCampos stores every name.
    if (it != m_indices.constEnd())
        return *it;
    return m_indices.value(nome.toUpper(), -1);
}

Campo ClientDataSet::campo(const QString &nome)
{
    const int i = indiceCampo(nome);
    if (i < 0)
        throw Erro(QStringLiteral("%1: campo %2 não encontrado").arg(this->nome(), nome));
    return Campo(this, i);
}

QVariant ClientDataSet::valor(const QString &nome) const
{
    const int i = indiceCampo(nome);
    if (i < 0)
        throw Erro(QStringLiteral("%1: campo %2 não encontrado").arg(this->nome(), nome));
    return valorAtual(i);
}

void ClientDataSet::setValor(const QString &nome, const QVariant &v)
{
    campo(nome).setValor(v);
}

QVariant ClientDataSet::valorEm(int linha, int coluna) const
{
    // Out of range in either direction gives an invalid QVariant instead of throwing.
    if (linha < 0 || linha >= m_linhas.size() || coluna < 0 || coluna >= m_campos.size())
        return {};
    return m_linhas[linha][coluna];
}

QVariant ClientDataSet::valorAtual(int indice) const
{
    // Only the row is checked; the caller must pass a valid column index.
    if (m_atual < 0 || m_atual >= m_linhas.size())
        return {};
    return m_linhas[m_atual][indice];
}

void ClientDataSet::gravaValorAtual(int indice, const QVariant &v)
{
    if (m_estado != Estado::Editando && m_estado != Estado::Inserindo)
        throw Erro(QStringLiteral("%1: o registro não está em edição").arg(nome()));
    const QString campoNome = m_campos[indice].nome;
    // The validation runs before the value is stored, so a handler that throws refuses the value
    // and leaves the row as it was.
    if (auto f = m_validacoesPendentes.value(campoNome))
        f(*this, v);
    QVariant valor = v;
    // Typed values keep their column's type so that comparisons and writes are exact.
    if (!valor.isNull() && valor.typeId() == QMetaType::QString &&
        m_campos[indice].tipo == QMetaType::QString && m_campos[indice].tamanho > 0) {
        // text is stored as given; the database refuses what does not fit
    }
    m_linhas[m_atual][indice] = valor;
    emit linhaAlterada(m_atual);
    // The change handler runs after the value is stored and the row signal is sent, so it reads
    // the new value.
    if (auto f = m_aoMudarPendentes.value(campoNome))
        f(*this, valor);
}

void ClientDataSet::setValidacao(const QString &campo, EventoCampo f)
{
    // One handler per field: a second call for the same field replaces the first. The name is
    // upper-cased like the field names.
    m_validacoesPendentes.insert(campo.toUpper(), std::move(f));
}

void ClientDataSet::setAoMudar(const QString &campo, EventoCampo f)
{
    m_aoMudarPendentes.insert(campo.toUpper(), std::move(f));
}

void ClientDataSet::reabreDetalhes()
{
    for (ClientDataSet *d : std::as_const(m_detalhes)) {
        // A detail without a provider has nothing to reload from.
        if (!d->m_sql)
            continue;
        if (d->ativo()) {
            // An unsaved edit in the detail is dropped. The reopen then binds the master's new
            // values, and its own reabreDetalhes reloads any detail below it.
            d->cancel();
            d->m_estado = Estado::Inativo; // reopen without the close events of a user close
            d->open();
        } else {
            d->open();
        }
    }
}
