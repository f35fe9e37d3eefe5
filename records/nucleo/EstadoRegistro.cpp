/*
 * Writes and reads the state columns of registry rows through the per-side row descriptors:
 * estadoLinha and colunasLote pick the EstadoLinha and its ColunasLote for a row kind and
 * movement, and every statement is built from their table and column names, with keys bound in
 * EstadoLinha::chaves order. GravadorEstado turns a MudancaEstado into one UPDATE and caches each
 * prepared statement by its SQL text; the mark functions and poeNoLote fill a MudancaEstado and
 * run it, while the pending, typed-number and batch-link functions each run their own single
 * UPDATE through Consulta. Writes of several statements open a Transacao and commit only at the
 * end, so an early return leaves them uncommitted. LeituraLoteLinha prepares its two reads once
 * and reads batch keys for one row, or for lots of a hundred keys per statement.
 */
#include "records/nucleo/EstadoRegistro.h"
#include "records/nucleo/MarcasArquivo.h"

#include "db/Transacao.h"
#include "db/dataset/ChavesEmLote.h"
#include "db/dataset/DataSet.h"
#include "db/dataset/ExecutaSql.h"

#include <algorithm>

namespace {

// Key values are bound with text trimmed, so a key read back with padding still matches its row;
// other types pass unchanged.
QVariant valorChave(const QVariant &v)
{
    return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
}

// "ID_RAS = :k0 AND ID_OPERACAO = :k1" over the row kind's key columns.
QString ondeChave(const EstadoLinha &e)
{
    // Parameters are numbered by key position (:k0, :k1, ...), which bindChave relies on to bind
    // the same positions.
    QStringList c;
    for (int i = 0; i < e.chaves.size(); ++i)
        c << QStringLiteral("%1 = :k%2").arg(e.chaves.at(i)).arg(i);
    return c.join(QStringLiteral(" AND "));
}

// The key must carry exactly one value per key column; the values are bound in that order to :k0,
// :k1, and so on.
void bindChave(Consulta &c, const EstadoLinha &e, const ChaveEstado &chave)
{
    Q_ASSERT(chave.size() == e.chaves.size());
    for (int i = 0; i < e.chaves.size(); ++i)
        c.bind(QStringLiteral(":k%1").arg(i), valorChave(chave.value(i)));
}

// Rows per statement of LeituraLoteLinha's set-wise reading.
constexpr int ChavesPorLeituraLote = 100;

// A null typed as text, bound where a text column is emptied or an unused key slot is filled.
QVariant nulo()
{
    return QVariant(QMetaType(QMetaType::QString));
}

} // namespace

// Registro falls through to the return after the switch, so every enum value yields a descriptor
// and the compiler can still flag a new value that is left unhandled.
const EstadoLinha &estadoLinha(const LadoLote &lado, AlvoEstado alvo)
{
    switch (alvo) {
    case AlvoEstado::Aditivo:
        return lado.estadoAditivo;
    case AlvoEstado::Pagamento:
        return lado.estadoPagamento;
    case AlvoEstado::Registro:
        break;
    }
    return lado.estadoRegistro;
}

// Same shape as estadoLinha: Registro and any unmatched value end at the registration batch
// columns.
const ColunasLote &colunasLote(const EstadoLinha &estado, Movimento movimento)
{
    switch (movimento) {
    case Movimento::Retificacao:
        return estado.loteRetificacao;
    case Movimento::Cancelamento:
        return estado.loteCancelamento;
    case Movimento::Registro:
        break;
    }
    return estado.loteRegistro;
}

// The name is trimmed and upper-cased before the comparison, so " ras " finds the descriptor whose
// tabela is "RAS". The RAS side is searched before the RVS side, each in the order registration,
// amendment, payment, and the first match wins.
const EstadoLinha *estadoDaTabela(const QString &tabela)
{
    const QString t = tabela.trimmed().toUpper();
    for (const LadoLote *lado : {&ladoRAS(), &ladoRVS()})
        for (const EstadoLinha *e :
             {&lado->estadoRegistro, &lado->estadoAditivo, &lado->estadoPagamento})
            if (e->tabela == t)
                return e;
    return nullptr;
}

// With no hook the deletion runs alone, and keeping any batch in step is left to the caller.
void excluiNosLotes(const ExclusaoNosLotes &nosLotes,
                    QSqlDatabase db,
                    const LadoLote &lado,
                    AlvoEstado alvo,
                    const ChaveEstado &chave,
                    const std::function<void()> &apaga)
{
    if (nosLotes)
        nosLotes(db, lado, alvo, chave, apaga);
    else
        apaga();
}

// The connection is only stored here; statements are prepared lazily, the first time aplica meets
// a given SQL text.
GravadorEstado::GravadorEstado(QSqlDatabase db)
    : m_db(db)
{
}

// Collects column/value pairs in a fixed order (number, completion mark, status, error, leaving a
// batch, entering a batch), so two changes that set the same fields produce identical SQL and
// share one cached statement.
int GravadorEstado::aplica(const EstadoLinha &e, const ChaveEstado &chave, const MudancaEstado &m)
{
    QStringList colunas;
    QVariantList valores;
    const auto poe = [&](const QString &coluna, const QVariant &valor) {
        Q_ASSERT(!coluna.isEmpty());
        colunas << coluna;
        valores << valor;
    };
    // An empty number leaves both the number and its date alone; a date cannot be written without
    // a number through this path.
    if (!m.numero.isEmpty()) {
        poe(e.numero, m.numero.trimmed());
        poe(e.dataNumero, m.dataNumero);
    }
    if (m.concluido == Movimento::Retificacao) {
        poe(e.retificacao, 1);
        poe(e.dataRetificacao, m.dataConcluido);
    } else if (m.concluido == Movimento::Cancelamento) {
        poe(e.cancelado, 1);
        poe(e.dataCancelamento, m.dataConcluido);
    }
    if (m.status)
        poe(QStringLiteral("STATUS"), *m.status);
    // An erroLote that holds a null QVariant is written as a typed null, which empties the column;
    // nullopt leaves it untouched.
    if (m.erroLote)
        poe(QStringLiteral("ERRO_LOTE"), m.erroLote->isNull() ? nulo() : *m.erroLote);
    // Leaving a batch empties the batch key (a null typed as Int) and the XML file, but keeps the
    // recorded moment.
    if (m.saiDoLote) {
        const ColunasLote &l = colunasLote(e, *m.saiDoLote);
        poe(l.idLote, QVariant(QMetaType(QMetaType::Int)));
        poe(l.arquivo, nulo());
    }
    if (m.entraNoLote) {
        const ColunasLote &l = colunasLote(e, m.entraNoLote->movimento);
        Q_ASSERT(l.existe());
        poe(l.idLote, m.entraNoLote->idLote);
        poe(l.arquivo, m.entraNoLote->arquivo);
        poe(l.momento, m.entraNoLote->momento);
    }
    // When nothing is set, no statement is built or run, and the result 0 also reads as "row gone"
    // to callers that test for > 0.
    if (colunas.isEmpty())
        return 0;

    QStringList sets;
    for (const QString &c : std::as_const(colunas))
        sets << c + QStringLiteral(" = ?");
    QStringList onde;
    for (const QString &c : e.chaves)
        onde << c + QStringLiteral(" = ?");
    // Every name comes from the fixed row descriptors.
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(e.tabela, sets.join(QStringLiteral(", ")), onde.join(QStringLiteral(" AND ")));
    // The cache key is the full SQL text: changes with other column sets or on other tables each
    // get their own prepared QSqlQuery.
    auto it = m_comandos.find(sql);
    if (it == m_comandos.end()) {
        it = m_comandos.insert(sql, QSqlQuery(m_db));
        preparaSql(*it, sql);
    }
    QSqlQuery &q = *it;
    // Positional binding: the SET values first, in the order collected, then the key values in
    // EstadoLinha::chaves order, matching the placeholders built above.
    int p = 0;
    for (const QVariant &v : std::as_const(valores))
        q.bindValue(p++, v);
    Q_ASSERT(chave.size() == e.chaves.size());
    for (const QVariant &k : chave)
        q.bindValue(p++, valorChave(k));
    executaSql(q);
    // The affected-row count is returned, so 0 means no row matched the key.
    return q.numRowsAffected();
}

namespace {

// One change of one row in its own statement, joined to the caller's transaction.
int aplicaUma(QSqlDatabase db,
              const EstadoLinha &e,
              const ChaveEstado &chave,
              const MudancaEstado &m)
{
    // A fresh GravadorEstado per call, so nothing is cached across calls; this suits single-row
    // writes, not bulk imports.
    GravadorEstado g(db);
    return g.aplica(e, chave, m);
}

} // namespace

// Setting the number also empties the registration batch columns, since saiDoLote is Registro.
bool marcaRegistrado(QSqlDatabase db,
                     const LadoLote &lado,
                     AlvoEstado alvo,
                     const ChaveEstado &chave,
                     const QString &numero,
                     const QDate &data)
{
    MudancaEstado m;
    m.numero = numero;
    m.dataNumero = data;
    m.saiDoLote = Movimento::Registro;
    // Only the affected-row count tells whether the row existed; nothing is read first.
    return aplicaUma(db, estadoLinha(lado, alvo), chave, m) > 0;
}

bool marcaRetificado(QSqlDatabase db,
                     const LadoLote &lado,
                     AlvoEstado alvo,
                     const ChaveEstado &chave,
                     const QDateTime &momento,
                     bool esvaziaLote)
{
    // The completion date keeps only the day of momento, while the history row gets the full
    // moment.
    MudancaEstado m;
    m.concluido = Movimento::Retificacao;
    m.dataConcluido = momento.date();
    if (esvaziaLote)
        m.saiDoLote = Movimento::Retificacao;
    // The Transacao spans the row update and the history write, so both are committed together or
    // not at all.
    Transacao t(db);
    // The row first: a row that is gone leaves no history behind.
    if (aplicaUma(db, estadoLinha(lado, alvo), chave, m) == 0)
        return false;
    gravaHistoricoRetificacao(db, lado, alvo, chave, momento);
    t.commit();
    return true;
}

// Cancellation applies only to payments, so the payment descriptor is used directly and no
// AlvoEstado is taken.
bool marcaCancelado(QSqlDatabase db,
                    const LadoLote &lado,
                    const ChaveEstado &chave,
                    const QDate &data)
{
    MudancaEstado m;
    m.concluido = Movimento::Cancelamento;
    m.dataConcluido = data;
    m.saiDoLote = Movimento::Cancelamento;
    return aplicaUma(db, lado.estadoPagamento, chave, m) > 0;
}

namespace {

// Each assignment is a literal SQL fragment such as "COL = NULL"; only the key is bound, so the
// fragments must not contain parameters.
bool atualiza(QSqlDatabase db,
              const EstadoLinha &e,
              const ChaveEstado &chave,
              const QStringList &atribuicoes)
{
    Consulta u(db,
               QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                   .arg(e.tabela, atribuicoes.join(QStringLiteral(", ")), ondeChave(e)));
    bindChave(u, e, chave);
    u.executa();
    return u.linhasAfetadas() > 0;
}

} // namespace

// Assigning -1 is the pending mark, as opposed to 1 for done; emptying all three rectification
// batch columns takes the row out of any rectification batch it was queued in.
bool marcaRetificacaoPendente(QSqlDatabase db,
                              const LadoLote &lado,
                              AlvoEstado alvo,
                              const ChaveEstado &chave)
{
    const EstadoLinha &e = estadoLinha(lado, alvo);
    const ColunasLote &l = e.loteRetificacao;
    return atualiza(db,
                    e,
                    chave,
                    {e.retificacao + QStringLiteral(" = -1"),
                     e.dataRetificacao + QStringLiteral(" = NULL"),
                     l.idLote + QStringLiteral(" = NULL"),
                     l.momento + QStringLiteral(" = NULL"),
                     l.arquivo + QStringLiteral(" = NULL")});
}

// Only the mark changes here; the cancellation date and the batch columns stay as they are.
bool marcaCancelamentoPendente(QSqlDatabase db, const LadoLote &lado, const ChaveEstado &chave)
{
    const EstadoLinha &e = lado.estadoPagamento;
    return atualiza(db, e, chave, {e.cancelado + QStringLiteral(" = -1")});
}

// Both the mark and its date become NULL, so the payment no longer reads as pending or as
// cancelled.
bool desfazCancelamentoPendente(QSqlDatabase db, const LadoLote &lado, const ChaveEstado &chave)
{
    const EstadoLinha &e = lado.estadoPagamento;
    return atualiza(
        db,
        e,
        chave,
        {e.cancelado + QStringLiteral(" = NULL"), e.dataCancelamento + QStringLiteral(" = NULL")});
}

// Runs in its own Transacao, which joins marcaRetificado's when called from there, so the update
// and the possible insert land together.
void gravaHistoricoRetificacao(QSqlDatabase db,
                               const LadoLote &lado,
                               AlvoEstado alvo,
                               const ChaveEstado &chave,
                               const QDateTime &momento)
{
    const EstadoLinha &e = estadoLinha(lado, alvo);
    Transacao t(db);
    // One history row per rectified row: a later rectification moves the first one found
    // (older databases may hold several).
    Consulta u(db,
               QStringLiteral("UPDATE %1 SET DH_RETIF = :dh WHERE %2 ROWS 1")
                   .arg(e.historico, ondeChave(e)));
    u.bind(QStringLiteral(":dh"), momento);
    bindChave(u, e, chave);
    u.executa();
    // No history row was moved, so one is added with the key columns and the moment, using the
    // same :k placeholders that bindChave fills.
    if (u.linhasAfetadas() == 0) {
        QStringList parametros;
        for (int i = 0; i < e.chaves.size(); ++i)
            parametros << QStringLiteral(":k%1").arg(i);
        Consulta n(db,
                   QStringLiteral("INSERT INTO %1 (%2, DH_RETIF) VALUES (%3, :dh)")
                       .arg(e.historico,
                            e.chaves.join(QStringLiteral(", ")),
                            parametros.join(QStringLiteral(", "))));
        n.bind(QStringLiteral(":dh"), momento);
        bindChave(n, e, chave);
        n.executa();
    }
    t.commit();
}

// A MudancaEstado with only entraNoLote set, so aplica writes just the batch key, file and moment;
// aplica asserts that the movement has batch columns.
bool poeNoLote(QSqlDatabase db,
               const LadoLote &lado,
               AlvoEstado alvo,
               const ChaveEstado &chave,
               Movimento movimento,
               int idLote,
               const QString &arquivo,
               const QDateTime &momento)
{
    MudancaEstado m;
    m.entraNoLote = MudancaEstado::EntradaLote{movimento, idLote, arquivo, momento};
    return GravadorEstado(db).aplica(estadoLinha(lado, alvo), chave, m) > 0;
}

LeituraLoteLinha::LeituraLoteLinha(QSqlDatabase db,
                                   const LadoLote &lado,
                                   AlvoEstado alvo,
                                   Movimento movimento)
    : m_estado(estadoLinha(lado, alvo))
{
    // Row kinds with no columns for this movement leave both queries null, so both le overloads
    // return nothing without touching the database.
    const ColunasLote &l = colunasLote(m_estado, movimento);
    if (!l.existe())
        return;
    // The single-row read selects only the batch key by the row's key; a row that exists but is in
    // no batch gives a null value, not nullopt.
    m_consulta =
        std::make_unique<Consulta>(db,
                                   QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                       .arg(l.idLote, m_estado.tabela, ondeChave(m_estado)));
    // The key's columns after the batch key, for the set-wise reading.
    QStringList junta;
    QStringList chaves;
    for (int j = 0; j < m_estado.chaves.size(); ++j) {
        junta << QStringLiteral("T.%1 = X.K%2").arg(m_estado.chaves.at(j)).arg(j);
        chaves << QStringLiteral("T.") + m_estado.chaves.at(j);
    }
    // Joins the derived table X that sqlChavesEmLote builds for ChavesPorLeituraLote key slots to
    // the table on each key column; column 0 is the batch key and the key columns follow, so each
    // result row can be matched to its key.
    m_varias = std::make_unique<Consulta>(
        db,
        QStringLiteral("SELECT T.%1, %2 FROM %3 JOIN %4 T ON %5")
            .arg(l.idLote,
                 chaves.join(QStringLiteral(", ")),
                 sqlChavesEmLote(
                     m_estado.tabela, m_estado.chaves, ChavesPorLeituraLote, QStringLiteral("X")),
                 m_estado.tabela,
                 junta.join(QStringLiteral(" AND "))));
}

LeituraLoteLinha::~LeituraLoteLinha() = default;

// nullopt covers both a row kind with no such batch and a key that finds no row; a found row
// returns its batch key, which may be null.
std::optional<QVariant> LeituraLoteLinha::le(const ChaveEstado &chave)
{
    if (!m_consulta)
        return std::nullopt;
    bindChave(*m_consulta, m_estado, chave);
    m_consulta->executa();
    if (!m_consulta->proximo())
        return std::nullopt;
    return m_consulta->valor(0);
}

// Keys are read in lots of ChavesPorLeituraLote: 250 keys run three statements, the last binding
// 50 real keys and 50 null slots.
QHash<QString, QVariant> LeituraLoteLinha::le(const QList<ChaveEstado> &chaves)
{
    QHash<QString, QVariant> r;
    if (!m_varias)
        return r;
    // The count of key columns per row, used both to bind each slot and to rebuild each result's
    // key from columns 1..n.
    const int n = int(m_estado.chaves.size());
    for (qsizetype inicio = 0; inicio < chaves.size(); inicio += ChavesPorLeituraLote) {
        for (int i = 0; i < ChavesPorLeituraLote; ++i) {
            // The last lot filled up with nulls, which find nothing.
            const bool tem = inicio + i < chaves.size();
            Q_ASSERT(!tem || chaves.at(inicio + i).size() == n);
            for (int j = 0; j < n; ++j)
                m_varias->bind(nomeChaveEmLote(i, j),
                               tem ? valorChave(chaves.at(inicio + i).value(j)) : nulo());
        }
        m_varias->executa();
        // The key comes from the row as the database returns it, and textoChaveEstado trims it, so
        // it matches the text the caller builds from its own key even when the stored value is
        // padded.
        while (m_varias->proximo()) {
            ChaveEstado chave;
            for (int j = 0; j < n; ++j)
                chave << m_varias->valor(j + 1);
            r.insert(textoChaveEstado(chave), m_varias->valor(0));
        }
    }
    return r;
}

// Values are trimmed and joined with the control character U+001F, so ("A", "B") gives "A",
// U+001F, "B" and cannot collide with ("AB") or with texts that do not contain that character.
QString textoChaveEstado(const ChaveEstado &chave)
{
    QStringList partes;
    for (const QVariant &v : chave)
        partes << v.toString().trimmed();
    return partes.join(QChar(0x1f));
}

// Row kinds that keep no batch name on the row return true without any statement, so callers can
// call this for every kind.
bool poeNomeDoLote(QSqlDatabase db,
                   const LadoLote &lado,
                   AlvoEstado alvo,
                   const ChaveEstado &chave,
                   Movimento movimento,
                   const QString &zip)
{
    const EstadoLinha &e = estadoLinha(lado, alvo);
    if (!e.nomeLoteNaLinha)
        return true;
    const ColunasLote &l = colunasLote(e, movimento);
    Consulta u(
        db,
        QStringLiteral("UPDATE %1 SET %2 = :zip WHERE %3").arg(e.tabela, l.nomeLote, ondeChave(e)));
    u.bind(QStringLiteral("zip"), zip);
    bindChave(u, e, chave);
    u.executa();
    return u.linhasAfetadas() > 0;
}

// Record rows only, keyed by the one record value. The number is trimmed and an empty one is
// written as null; an invalid date is written as a null typed as QDate.
bool gravaNumeroDigitado(QSqlDatabase db,
                         const LadoLote &lado,
                         const QVariant &registro,
                         const QString &numero,
                         const QDate &data)
{
    const EstadoLinha &e = lado.estadoRegistro;
    Consulta u(db,
               QStringLiteral("UPDATE %1 SET %2 = :nr, %3 = :data WHERE %4")
                   .arg(e.tabela, e.numero, e.dataNumero, ondeChave(e)));
    const QString nr = numero.trimmed();
    u.bind(QStringLiteral("nr"), nr.isEmpty() ? nulo() : QVariant(nr));
    u.bind(QStringLiteral("data"),
           data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDate)));
    bindChave(u, e, {registro});
    u.executa();
    return u.linhasAfetadas() > 0;
}

// Same write as gravaNumeroDigitado on the payment descriptor, which takes a full key because a
// payment row has several key columns.
bool gravaNumeroPagamentoDigitado(QSqlDatabase db,
                                  const LadoLote &lado,
                                  const ChaveEstado &chave,
                                  const QString &numero,
                                  const QDate &data)
{
    const EstadoLinha &e = estadoLinha(lado, AlvoEstado::Pagamento);
    Consulta u(db,
               QStringLiteral("UPDATE %1 SET %2 = :nr, %3 = :data WHERE %4")
                   .arg(e.tabela, e.numero, e.dataNumero, ondeChave(e)));
    const QString nr = numero.trimmed();
    u.bind(QStringLiteral("nr"), nr.isEmpty() ? nulo() : QVariant(nr));
    u.bind(QStringLiteral("data"),
           data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDate)));
    bindChave(u, e, chave);
    u.executa();
    return u.linhasAfetadas() > 0;
}

// Only the registration batch key is set; the file and moment columns are left as they were.
bool ligaPagamentoAoLote(QSqlDatabase db,
                         const LadoLote &lado,
                         const ChaveEstado &chave,
                         int idLote)
{
    const EstadoLinha &e = estadoLinha(lado, AlvoEstado::Pagamento);
    Consulta u(db,
               QStringLiteral("UPDATE %1 SET %2 = :lote WHERE %3")
                   .arg(e.tabela, e.loteRegistro.idLote, ondeChave(e)));
    u.bind(QStringLiteral("lote"), idLote);
    bindChave(u, e, chave);
    u.executa();
    return u.linhasAfetadas() > 0;
}

bool ligaAoLoteRegistro(QSqlDatabase db, const LadoLote &lado, const QVariant &registro, int idLote)
{
    const EstadoLinha &e = lado.estadoRegistro;
    Consulta u(db,
               QStringLiteral("UPDATE %1 SET %2 = :lote WHERE %3")
                   .arg(e.tabela, e.loteRegistro.idLote, ondeChave(e)));
    u.bind(QStringLiteral("lote"), idLote);
    bindChave(u, e, {registro});
    u.executa();
    return u.linhasAfetadas() > 0;
}

// The extra "AND ID_LOTE = :lote" condition leaves a row that has since moved to another batch
// untouched, and the call then returns false.
bool desvinculaDoLote(QSqlDatabase db,
                      const LadoLote &lado,
                      AlvoEstado alvo,
                      const ChaveEstado &chave,
                      Movimento movimento,
                      int idLote)
{
    const EstadoLinha &e = estadoLinha(lado, alvo);
    const ColunasLote &l = colunasLote(e, movimento);
    if (!l.existe())
        return false;
    Consulta u(db,
               QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 AND %2 = :lote")
                   .arg(e.tabela, l.idLote, ondeChave(e)));
    bindChave(u, e, chave);
    u.bind(QStringLiteral("lote"), idLote);
    u.executa();
    return u.linhasAfetadas() > 0;
}

// Uses the amendment descriptor's column names against the record table, since the assert requires
// that these batch columns also live on the record row; the batch key and file are emptied, while
// the moment stays.
bool esvaziaLoteAditivoNoRegistro(QSqlDatabase db,
                                  const LadoLote &lado,
                                  Movimento movimento,
                                  const QVariant &registro)
{
    const ColunasLote &l = colunasLote(lado.estadoAditivo, movimento);
    Q_ASSERT(lado.estadoAditivo.loteTambemNoRegistro && l.existe());
    const EstadoLinha &r = lado.estadoRegistro;
    Consulta u(db,
               QStringLiteral("UPDATE %1 SET %2 = NULL, %3 = NULL WHERE %4")
                   .arg(r.tabela, l.idLote, l.arquivo, ondeChave(r)));
    bindChave(u, r, {registro});
    u.executa();
    return u.linhasAfetadas() > 0;
}

// Delegates to MarcasArquivo, which chooses the row by anexo and codigo within the record and
// operation.
void marcaEnviado(QSqlDatabase db,
                  const LadoLote &lado,
                  Anexo anexo,
                  const QVariant &registro,
                  int operacao,
                  const QString &codigo)
{
    MarcasArquivo(db, lado).marcaEnviado(anexo, registro, operacao, codigo);
}

// The same UPDATE runs on the classification, DI and RE tables under one Transacao; with operacao
// given, only that operation's rows change. Rows not at -1 are left as they are.
void confirmaExclusoes(QSqlDatabase db,
                       const LadoLote &lado,
                       const QVariant &registro,
                       std::optional<int> operacao)
{
    Transacao t(db);
    for (const QString &tabela : {lado.enquadramento, lado.operacaoDI, lado.operacaoRE}) {
        Consulta x(db,
                   QStringLiteral("UPDATE %1 SET EXCLUSAO = 1 WHERE %2 = :id%3 AND EXCLUSAO = -1")
                       .arg(tabela,
                            lado.chave,
                            operacao ? QStringLiteral(" AND ID_OPERACAO = :op") : QString()));
        x.bind(QStringLiteral(":id"), valorChave(registro));
        if (operacao)
            x.bind(QStringLiteral(":op"), *operacao);
        x.executa();
    }
    t.commit();
}

// The filter binds :id and one :opN per operation; an empty list leaves only the record filter, so
// every row of the record is taken as sent.
void marcaAnexosRegistrados(QSqlDatabase db,
                            const LadoLote &lado,
                            const QVariant &registro,
                            const QList<int> &operacoes)
{
    QString onde = QStringLiteral("%1 = :id").arg(lado.chave);
    if (!operacoes.isEmpty()) {
        QStringList ops;
        for (int i = 0; i < operacoes.size(); ++i)
            ops << QStringLiteral(":op%1").arg(i);
        onde += QStringLiteral(" AND ID_OPERACAO IN (%1)").arg(ops.join(QStringLiteral(", ")));
    }
    Transacao t(db);
    for (const QString &tabela : {lado.enquadramento, lado.operacaoDI, lado.operacaoRE}) {
        // Pending removals first: once sent they are no longer live rows.
        for (const QString &sets :
             {QStringLiteral("EXCLUSAO = 1, ENVIADO = -1 WHERE EXCLUSAO = -1"),
              QStringLiteral("ENVIADO = -1 WHERE (EXCLUSAO IS NULL OR EXCLUSAO NOT IN (-1, 1))")}) {
            // Each sets fragment ends in its own WHERE condition, so the record and operation
            // filter is appended with AND.
            Consulta u(db, QStringLiteral("UPDATE %1 SET %2 AND %3").arg(tabela, sets, onde));
            u.bind(QStringLiteral("id"), valorChave(registro));
            for (int i = 0; i < operacoes.size(); ++i)
                u.bind(QStringLiteral("op%1").arg(i), operacoes.at(i));
            u.executa();
        }
    }
    t.commit();
}

QList<int> gravaNumerosAditivo(QSqlDatabase db,
                               const LadoLote &lado,
                               const QVariant &registro,
                               const QList<NumeroAditivo> &aditivos)
{
    // An empty list returns before any transaction is opened, so nothing is read or written.
    if (aditivos.isEmpty())
        return {}; // no operation: marcaAnexosRegistrados would take every row of the record
    const EstadoLinha &e = lado.estadoAditivo;
    Transacao t(db);
    QList<int> operacoes;
    QList<int> naoGravadas;
    {
        // Both statements carry "ADITIVO = -1", so an operation that is no longer an amendment is
        // neither read nor written and ends up in naoGravadas.
        Consulta l(db,
                   QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND ADITIVO = -1")
                       .arg(e.numero, e.dataNumero, e.tabela, ondeChave(e)));
        Consulta u(db,
                   QStringLiteral("UPDATE %1 SET %2 = :nr, %3 = :data WHERE %4 AND ADITIVO = -1")
                       .arg(e.tabela, e.numero, e.dataNumero, ondeChave(e)));
        for (const NumeroAditivo &a : aditivos) {
            bindChave(l, e, {registro, a.operacao});
            l.executa();
            if (!l.proximo()) {
                naoGravadas << a.operacao;
                continue;
            }
            // A null stored number compares as an empty text, so a loaded empty number matches a
            // null column.
            const QString numeroAntes =
                l.valor(0).isNull() ? QString() : l.valor(0).toString().trimmed();
            const QDate dataAntes = l.valor(1).toDate();
            // The stale check runs only when the form passed what it loaded: if it loaded "123"
            // and the row now holds "125", the operation is refused and the other user's answer
            // stays.
            if (a.numeroCarregado &&
                (a.numeroCarregado->trimmed() != numeroAntes || a.dataCarregada != dataAntes)) {
                naoGravadas << a.operacao;
                continue;
            }
            const QString numero = a.numero.trimmed();
            u.bind(QStringLiteral(":nr"), numero.isEmpty() ? nulo() : QVariant(numero));
            u.bind(QStringLiteral(":data"),
                   a.data.isValid() ? QVariant(a.data) : QVariant(QMetaType(QMetaType::QDate)));
            bindChave(u, e, {registro, a.operacao});
            u.executa();
            // The registry has the operation as it stands once it gives it a number.
            if (!numero.isEmpty() && numero != numeroAntes)
                operacoes << a.operacao;
        }
    }
    // Rows already updated for the other operations are not committed, so a single refused
    // operation writes none of them.
    if (!naoGravadas.isEmpty())
        return naoGravadas; // rolled back: the guard ends without commit
    if (!operacoes.isEmpty())
        marcaAnexosRegistrados(db, lado, registro, operacoes);
    t.commit();
    return {};
}
