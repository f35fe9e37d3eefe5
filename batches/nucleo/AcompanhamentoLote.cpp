/*
 * Describes the batch follow-up forms, which resend batches and query protocols on the purchase
 * (RAS) and sale (RVS) sides, and turns each description into SQL. membrosAcompanhamento builds a
 * static table of these definitions once, and the lookups here search it. listaAcompanhamento
 * reads the open batches, decides each batch's file kind, finds the party of its first tied record
 * and drops batches with nothing left to do. excluiLote clears the batch column of every tied row
 * and deletes the batch inside one transaction. pedidoReenvio and pedidoConsulta package what a
 * resend or a protocol query needs.
 */
#include "batches/nucleo/AcompanhamentoLote.h"

#include "base/funcoes/Logs.h"
#include "batches/nucleo/EstadoLote.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "platform/Progresso.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <tuple>

namespace {

using Membro = MembroAcompanhamento;
using T = TipoArquivo;

// Status of a batch that succeeded; the resend query leaves out batches whose trimmed STATUS
// equals this code.
const QString SemStatusPS = codigoEstadoLote(EstadoLote::Sucesso);

// The first kind in tipos always gets the registration legend. Each later kind gets the
// cancellation legend when its movement is cancellation, otherwise the rectification one. For
// example, {RegistroRP, CancelamentoRP, RetificacaoRP} gives registration, cancellation and
// rectification legends, and the sort below then reorders them. tipos must not be empty.
DefinicaoAcompanhamento reenvio(Membro membro,
                                bool venda,
                                QList<T> tipos,
                                int nTipoAcao,
                                const char *titulo,
                                const char *unidade)
{
    DefinicaoAcompanhamento d;
    d.membro = membro;
    d.venda = venda;
    d.protocolo = false;
    d.nTipoAcao = nTipoAcao;
    d.titulo = QString::fromUtf8(titulo);
    d.unidade = QString::fromLatin1(unidade);
    d.acaoExclusao =
        venda ? QStringLiteral("EXCLUIR O LOTE - RVS") : QStringLiteral("EXCLUIR O LOTE - RAS");
    d.textoDesvinculo = QStringLiteral("Aguarde, desvinculando processo ");
    // Registration blue, rectification (of a record, an amendment or a payment) red,
    // cancellation purple.
    d.legendas = {{QStringLiteral("Lote de Registro"), Qt::blue, {tipos.at(0)}}};
    for (T t : tipos.mid(1)) {
        if (definicaoArquivo(t).movimento == Movimento::Cancelamento)
            d.legendas.append({QStringLiteral("Lote de Cancelamento"), Qt::darkMagenta, {t}});
        else
            d.legendas.append({QStringLiteral("Lote de Retificação"), Qt::red, {t}});
    }
    // The legends in the order the forms show them: registration, rectification, cancellation.
    std::stable_sort(d.legendas.begin(), d.legendas.end(), [](const auto &a, const auto &b) {
        // Legends are compared by the movement of their first kind, taken in the enum's order; the
        // stable sort keeps legends of equal movement in the order they were added.
        return definicaoArquivo(a.tipos.at(0)).movimento <
               definicaoArquivo(b.tipos.at(0)).movimento;
    });
    // tipos is moved in only after the legends have read from it.
    d.tipos = std::move(tipos);
    return d;
}

// The six resend members come first, then the two record protocol members, then the two payment
// protocol members. Lookups by member walk the list in this order.
QList<DefinicaoAcompanhamento> montaMembros()
{
    QList<DefinicaoAcompanhamento> m;
    // clang-format off
    m.append(reenvio(Membro::ReenvioRAS, false, {T::RegistroRAS, T::RetificacaoRAS}, 3,
                     " Reenviar Lote - RAS", "uRAS_ReenvioLote"));
    m.append(reenvio(Membro::ReenvioAditivoRAS, false, {T::AditivoRAS, T::RetifAditivoRAS}, 3,
                     " Reenviar Lote - Aditivo RAS", "uRAS_Aditivo_ReenvioLote"));
    m.append(reenvio(Membro::ReenvioRP, false,
                     {T::RegistroRP, T::CancelamentoRP, T::RetificacaoRP}, 5,
                     " Reenviar Lote - RP", "uRAS_RP_ReenvioLote"));
    m.append(reenvio(Membro::ReenvioRVS, true, {T::RegistroRVS, T::RetificacaoRVS}, 4,
                     " Reenviar Lote - RVS", "uRVS_ReenvioLote"));
    m.append(reenvio(Membro::ReenvioAditivoRVS, true, {T::AditivoRVS, T::RetifAditivoRVS}, 4,
                     " Reenviar Lote - Aditivo RVS", "uRVS_Aditivo_ReenvioLote"));
    m.append(reenvio(Membro::ReenvioRF, true,
                     {T::RegistroRF, T::CancelamentoRF, T::RetificacaoRF}, 7,
                     " Reenviar Lote - RF", "uRVS_RF_ReenvioLote"));
    // clang-format on

    // The record protocol forms: registration, rectification, amendment, amendment
    // rectification, in that order of name columns and legends.
    for (const bool venda : {false, true}) {
        const QString sigla = venda ? QStringLiteral("RVS") : QStringLiteral("RAS");
        DefinicaoAcompanhamento d;
        d.membro = venda ? Membro::ProtocoloRVS : Membro::ProtocoloRAS;
        d.venda = venda;
        d.protocolo = true;
        d.tipos =
            venda ? QList<T>{T::RegistroRVS, T::RetificacaoRVS, T::AditivoRVS, T::RetifAditivoRVS}
                  : QList<T>{T::RegistroRAS, T::RetificacaoRAS, T::AditivoRAS, T::RetifAditivoRAS};
        // A protocol batch whose name columns are all blank but whose PROTOCOLO is filled is
        // listed as this registration kind. The resend definitions never set this field.
        d.tipoSemNome = d.tipos.at(0);
        d.nTipoAcao = venda ? 2 : 1;
        d.titulo = QStringLiteral(" Consultar Protocolo - ") + sigla;
        // For the purchase side this gives "uRAS_Protocolo".
        d.unidade = QLatin1Char('u') + sigla + QStringLiteral("_Protocolo");
        d.acaoExclusao = QStringLiteral("EXCLUIR O LOTE - ") + sigla;
        d.textoDesvinculo = QStringLiteral("Aguarde, desvinculando processo");
        d.legendas = {
            {QStringLiteral("Protocolo de Registro"), Qt::blue, {d.tipos.at(0)}},
            {QStringLiteral("Protocolo de Retificação"), Qt::red, {d.tipos.at(1)}},
            {QStringLiteral("Protocolo de Aditivo"), Qt::darkGreen, {d.tipos.at(2)}},
            {QStringLiteral("Protocolo de Retificação - Aditivo"),
             Qt::darkMagenta,
             {d.tipos.at(3)}},
        };
        m.append(d);
    }

    // The payment (invoicing) protocol forms: the rectification column is told first, then
    // the cancellation one, then the registration one.
    for (const bool venda : {false, true}) {
        const QString sigla = venda ? QStringLiteral("RVS") : QStringLiteral("RAS");
        const QString pagamento = venda ? QStringLiteral("RF") : QStringLiteral("RP");
        DefinicaoAcompanhamento d;
        d.membro = venda ? Membro::ProtocoloRF : Membro::ProtocoloRP;
        d.venda = venda;
        d.protocolo = true;
        d.tipos = venda ? QList<T>{T::RetificacaoRF, T::CancelamentoRF, T::RegistroRF}
                        : QList<T>{T::RetificacaoRP, T::CancelamentoRP, T::RegistroRP};
        // Index 2 is the registration kind in this list, so a batch with no name is taken as a
        // registration.
        d.tipoSemNome = d.tipos.at(2);
        d.nTipoAcao = venda ? 8 : 6;
        d.titulo = QStringLiteral(" Consultar Protocolo - ") + pagamento;
        d.unidade =
            QLatin1Char('u') + sigla + QLatin1Char('_') + pagamento + QStringLiteral("_Protocolo");
        d.acaoExclusao = QStringLiteral("EXCLUIR O LOTE - ") + pagamento;
        d.textoDesvinculo =
            QStringLiteral("Aguarde, desvinculando ") + pagamento + QStringLiteral(" do processo");
        d.legendas = {
            {QStringLiteral("Protocolo de Registro"), Qt::blue, {d.tipos.at(2)}},
            {QStringLiteral("Protocolo de Retificação"), Qt::darkMagenta, {d.tipos.at(0)}},
            {QStringLiteral("Protocolo de Cancelamento"), Qt::red, {d.tipos.at(1)}},
        };
        m.append(d);
    }
    return m;
}

// A null value becomes an empty string. Any other value is converted to text and trimmed, so a
// column holding only blanks counts as empty as well.
QString textoAcompanhamento(const QVariant &valor)
{
    return valor.isNull() ? QString() : valor.toString().trimmed();
}

// "TRIM(COALESCE(L.LOTE, '')) <> ''": a filled column.
QString preenchida(const QString &coluna)
{
    return QStringLiteral("TRIM(COALESCE(L.") + coluna + QStringLiteral(", '')) <> ''");
}

} // namespace

const LadoLote &DefinicaoAcompanhamento::lado() const
{
    return venda ? ladoRVS() : ladoRAS();
}

// Gives one batch-name column per kind, in the order of tipos. loteListado and consultaLotes both
// rely on this order.
QStringList DefinicaoAcompanhamento::colunasNome() const
{
    QStringList colunas;
    for (T t : tipos)
        colunas.append(definicaoArquivo(t).colunaLote);
    return colunas;
}

// Kinds with the same target and side share one link (see ligacaoDoTipo). The links are
// deduplicated by table and kept in the order they were first seen.
QList<LigacaoLote> DefinicaoAcompanhamento::ligacoes() const
{
    QList<LigacaoLote> lista;
    for (T t : tipos) {
        const LigacaoLote &l = ligacaoDoTipo(t);
        const bool nova = std::none_of(lista.cbegin(), lista.cend(), [&](const LigacaoLote &o) {
            return o.tabela == l.tabela;
        });
        if (nova)
            lista.append(l);
    }
    return lista;
}

const QList<DefinicaoAcompanhamento> &membrosAcompanhamento()
{
    // Built on the first call and kept for the life of the program. The pointers returned by
    // membrosReenvio and membrosProtocolo point into this list.
    static const QList<DefinicaoAcompanhamento> membros = montaMembros();
    return membros;
}

// Linear search. A member missing from the table throws std::logic_error instead of returning a
// default.
const DefinicaoAcompanhamento &definicaoAcompanhamento(MembroAcompanhamento membro)
{
    for (const DefinicaoAcompanhamento &d : membrosAcompanhamento())
        if (d.membro == membro)
            return d;
    throw std::logic_error("membro de acompanhamento sem definição");
}

QList<const DefinicaoAcompanhamento *> membrosReenvio()
{
    QList<const DefinicaoAcompanhamento *> lista;
    for (const DefinicaoAcompanhamento &d : membrosAcompanhamento())
        if (!d.protocolo)
            lista.append(&d);
    return lista;
}

QList<const DefinicaoAcompanhamento *> membrosProtocolo()
{
    QList<const DefinicaoAcompanhamento *> lista;
    for (const DefinicaoAcompanhamento &d : membrosAcompanhamento())
        if (d.protocolo)
            lista.append(&d);
    return lista;
}

// The first kind in tipos whose name column holds non-blank text decides the result. For the
// payment protocol members the rectification kind is checked first, so a row whose rectification
// and registration columns are both filled is listed as a rectification. The PROTOCOLO fallback
// applies only to members with a tipoSemNome, and it returns empty column and name. Without it the
// batch is not listed.
std::optional<LoteListado> loteListado(const DefinicaoAcompanhamento &membro,
                                       const QVariantMap &linhaLote)
{
    for (T t : membro.tipos) {
        const QString &coluna = definicaoArquivo(t).colunaLote;
        const QString nome = textoAcompanhamento(linhaLote.value(coluna));
        if (!nome.isEmpty())
            return LoteListado{t, coluna, nome};
    }
    if (membro.tipoSemNome &&
        !textoAcompanhamento(linhaLote.value(QStringLiteral("PROTOCOLO"))).isEmpty())
        return LoteListado{*membro.tipoSemNome, {}, {}};
    return std::nullopt;
}

// Returns a pointer into the member's own legend list, or nullptr when no legend names the kind;
// callers must check for null.
const LegendaLote *legendaDoTipo(const DefinicaoAcompanhamento &membro, TipoArquivo tipo)
{
    for (const LegendaLote &l : membro.legendas)
        if (l.tipos.contains(tipo))
            return &l;
    return nullptr;
}

// The key is the target's integer value times two, plus one on the sale side, so each target has
// one key per side.
const LigacaoLote &ligacaoDoTipo(TipoArquivo tipo)
{
    // One per side and family, built from the row descriptors: the columns in the order
    // registration, rectification, cancellation (the first that holds the batch is cleared).
    static const QHash<int, LigacaoLote> ligacoes = [] {
        QHash<int, LigacaoLote> h;
        for (const DefinicaoArquivo &d : tiposArquivo()) {
            const int chave = int(d.alvo) * 2 + (d.venda ? 1 : 0);
            // Only the first descriptor seen for a key builds its link; the other descriptors of
            // the same target and side reuse it.
            if (h.contains(chave))
                continue;
            const EstadoLinha &e = estadoLinha(d.lado(), d.alvo);
            // The first key column of the target table is taken as the column that points to the
            // record.
            LigacaoLote l{d.alvo, e.tabela, e.chaves.at(0), {}};
            for (const ColunasLote *c : {&e.loteRegistro, &e.loteRetificacao, &e.loteCancelamento})
                if (c->existe())
                    l.colunasIdLote.append(c->idLote);
            h.insert(chave, l);
        }
        return h;
    }();
    const DefinicaoArquivo &d = definicaoArquivo(tipo);
    return ligacoes.find(int(d.alvo) * 2 + (d.venda ? 1 : 0)).value();
}

// Compares the trimmed text of each batch column with the id in decimal, checking the columns in
// the link's order. With id 42 and 42 only in the rectification column, that column is returned.
// With no match the row is left alone.
std::optional<QString>
colunaADesvincular(const LigacaoLote &ligacao, const QVariantMap &linha, int idLote)
{
    const QString lote = QString::number(idLote);
    for (const QString &coluna : ligacao.colunasIdLote)
        if (textoAcompanhamento(linha.value(coluna)) == lote)
            return coluna;
    return std::nullopt;
}

// Batches with LOTE_OK equal to -1 are never listed. Protocol members also need a filled PROTOCOLO
// and a status that sqlLoteAcompanhavel accepts. Resend members accept any status except the
// success code, bound as the only parameter. At least one name condition must hold, and the
// batches come out in ID_LOTE order.
ConsultaLote consultaLotes(const DefinicaoAcompanhamento &membro)
{
    ConsultaLote c;
    c.sql = QStringLiteral("SELECT L.* FROM ") + membro.tabelaLote() +
            QStringLiteral(" L WHERE (L.LOTE_OK IS NULL OR L.LOTE_OK <> -1)");
    if (membro.protocolo) {
        c.sql += QStringLiteral(" AND ") + preenchida(QStringLiteral("PROTOCOLO")) +
                 QStringLiteral(" AND ") + sqlLoteAcompanhavel(QStringLiteral("L.STATUS"));
    } else {
        c.sql += QStringLiteral(" AND (L.STATUS IS NULL OR TRIM(L.STATUS) <> ?)");
        c.valores << SemStatusPS;
    }
    QStringList nomes;
    for (const QString &coluna : membro.colunasNome()) {
        nomes.append(preenchida(coluna));
    }
    if (membro.tipoSemNome) {
        // The batch typed by hand: tied by the registration column of its family.
        const LigacaoLote &l = ligacaoDoTipo(*membro.tipoSemNome);
        // With this EXISTS, a protocol batch with blank names still shows when some row of its
        // family points at it through the first batch column.
        nomes.append(QStringLiteral("EXISTS (SELECT 1 FROM ") + l.tabela +
                     QStringLiteral(" T WHERE T.") + l.colunasIdLote.at(0) +
                     QStringLiteral(" = L.ID_LOTE)"));
    }
    c.sql += QStringLiteral(" AND (") + nomes.join(QStringLiteral(" OR ")) +
             QStringLiteral(") ORDER BY L.ID_LOTE");
    return c;
}

// ---------------------------------------------------------------------------------------------

TipoArquivo tipoDoProtocolo(const DefinicaoAcompanhamento &membro, const QString &protocolo)
{
    // The same two letters appear for several sides and families, so a prefix counts only when the
    // member's own tipos contains that kind. For example, " RA123" trims to "RA", which gives
    // RetifAditivoRVS for ProtocoloRVS and RetifAditivoRAS for ProtocoloRAS.
    struct Prefixo
    {
        const char *letras;
        T tipo;
    };
    // clang-format off
    static const Prefixo prefixos[] = {
        {"RR", T::RetificacaoRAS}, {"IA", T::AditivoRAS}, {"RA", T::RetifAditivoRAS},
        {"RR", T::RetificacaoRVS}, {"IA", T::AditivoRVS}, {"RA", T::RetifAditivoRVS},
        {"RP", T::RetificacaoRP},  {"CP", T::CancelamentoRP},
        {"RF", T::RetificacaoRF},  {"CF", T::CancelamentoRF},
    };
    // clang-format on
    const QString letras = protocolo.trimmed().left(2);
    // The comparison is case-sensitive, and protocols shorter than two characters match no prefix.
    for (const Prefixo &p : prefixos)
        if (letras == QLatin1String(p.letras) && membro.tipos.contains(p.tipo))
            return p.tipo;
    // The registration kind of the form: the one no legend of another movement claims.
    for (T t : membro.tipos)
        if (definicaoArquivo(t).movimento == Movimento::Registro &&
            definicaoArquivo(t).alvo != AlvoEstado::Aditivo)
            return t;
    // The last fallback is the member's first kind; tipos must not be empty.
    return membro.tipos.at(0);
}

namespace {

QString textoCampo(const QSqlQuery &q, int coluna)
{
    return textoAcompanhamento(q.value(coluna));
}

// The query is forward-only because each result is read once, from front to back. Values are bound
// by position in list order. A failure to prepare or to execute throws ErroBanco with the driver's
// message and the SQL.
QSqlQuery executaConsulta(QSqlDatabase db, const QString &sql, const QVariantList &valores)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroBanco(q.lastError().text(), sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw ErroBanco(q.lastError().text(), sql);
    return q;
}

// "T.ID_LOTE = ? OR T.ID_LOTE_RETIF = ?" over the family's batch columns, one value each.
QString ondeLigado(const LigacaoLote &l, const QString &apelido, QVariantList &valores, int lote)
{
    // Appends the batch id once per column so the positional placeholders line up. The caller must
    // bind valores in this order, after any values added earlier.
    QStringList c;
    for (const QString &coluna : l.colunasIdLote) {
        c << apelido + QLatin1Char('.') + coluna + QStringLiteral(" = ?");
        valores << lote;
    }
    return QLatin1Char('(') + c.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The record of the batch's first tied row with its party: record key, name, CNPJ/CPF.
// Nothing when no row is tied.
std::optional<std::array<QString, 3>>
parteDoLote(QSqlDatabase db, const DefinicaoAcompanhamento &membro, const LigacaoLote &l, int lote)
{
    // For a record-target link the batch columns sit on the record table itself, so R is queried
    // alone. Otherwise the link table T is joined to its record through the record key column.
    // FIRST 1 with the ORDER BY picks the row with the lowest key every time. The LEFT JOIN keeps
    // a record whose party is missing, and its name and CNPJ/CPF then come back empty.
    const LadoLote &lado = membro.lado();
    QVariantList valores;
    QString sql = QStringLiteral("SELECT FIRST 1 R.") + lado.chave +
                  QStringLiteral(", A.NOME, A.CNPJ_CPF FROM ");
    QStringList ordem;
    if (l.alvo == AlvoEstado::Registro) {
        sql += lado.registro + QStringLiteral(" R");
        ordem << QStringLiteral("R.") + lado.chave;
    } else {
        sql += l.tabela + QStringLiteral(" T INNER JOIN ") + lado.registro +
               QStringLiteral(" R ON R.") + lado.chave + QStringLiteral(" = T.") + l.chaveRegistro;
        for (const QString &k : estadoLinha(lado, l.alvo).chaves)
            ordem << QStringLiteral("T.") + k;
    }
    sql += QStringLiteral(" LEFT JOIN ADQ_VEND A ON A.ID_ADQ_VEND = R.") + membro.parte().coluna +
           QStringLiteral(" WHERE ") +
           ondeLigado(l,
                      l.alvo == AlvoEstado::Registro ? QStringLiteral("R") : QStringLiteral("T"),
                      valores,
                      lote) +
           QStringLiteral(" ORDER BY ") + ordem.join(QStringLiteral(", "));
    QSqlQuery q = executaConsulta(db, sql, valores);
    if (!q.next())
        return std::nullopt;
    return std::array<QString, 3>{textoCampo(q, 0), textoCampo(q, 1), textoCampo(q, 2)};
}

bool listaSemLigacao(const DefinicaoAcompanhamento &membro)
{
    // The payment protocol members still list a batch when no row is tied to it; the other members
    // drop such a batch.
    return membro.membro == Membro::ProtocoloRP || membro.membro == Membro::ProtocoloRF;
}

} // namespace

QList<LinhaAcompanhamento> listaAcompanhamento(QSqlDatabase db,
                                               const DefinicaoAcompanhamento &membro)
{
    struct Lido
    {
        int id;
        QVariantMap linha;
    };
    QList<Lido> lotes;
    {
        const ConsultaLote c = consultaLotes(membro);
        QSqlQuery q = executaConsulta(db, c.sql, c.valores);
        while (q.next()) {
            QVariantMap m;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                m.insert(r.fieldName(i).toUpper(), q.value(i));
            lotes.append({q.value(QStringLiteral("ID_LOTE")).toInt(), m});
        }
    }
    QList<LinhaAcompanhamento> lista;
    // One progress step per batch read, including the ones that are skipped later.
    EtapaProgresso etapa(int(lotes.size()),
                         membro.protocolo ? QStringLiteral("Filtrando lotes, aguarde...")
                                          : QStringLiteral("Filtrando processos, aguarde..."));
    for (int i = 0; i < lotes.size(); ++i) {
        const Lido &lido = lotes.at(i);
        const auto listado = loteListado(membro, lido.linha);
        etapa.avanca(i + 1,
                     membro.protocolo
                         ? QStringLiteral("Filtrando lote ") + (listado ? listado->nome : QString())
                         : QStringLiteral("Filtrando lotes..."));
        if (!listado)
            continue;
        const auto parte = parteDoLote(db, membro, ligacaoDoTipo(listado->tipo), lido.id);
        // A batch whose tied rows are all gone is skipped, except on the payment protocol forms.
        if (!parte && !listaSemLigacao(membro))
            continue;
        LinhaAcompanhamento l;
        l.idLote = lido.id;
        l.tipo = listado->tipo;
        // A batch with nothing left to register is not offered again; on the protocol forms
        // a batch typed by hand leaves once each of its records holds its number (the query's
        // return file cannot tell its records apart: they went out in no file of the program).
        if ((!membro.protocolo || listado->semNome()) && feitosDoLote(db, membro, l).todos())
            continue;
        l.semNome = listado->semNome();
        l.lote = listado->nome;
        l.protocolo = textoAcompanhamento(lido.linha.value(QStringLiteral("PROTOCOLO")));
        l.status = textoAcompanhamento(lido.linha.value(QStringLiteral("STATUS")));
        const QVariant data = lido.linha.value(QStringLiteral("DATA_PROCESSAMENTO"));
        // A moment stored with its time of day still shows its day.
        l.dataProcessamento =
            data.typeId() == QMetaType::QDateTime ? data.toDateTime().date() : data.toDate();
        if (parte) {
            l.registro = parte->at(0);
            // The party name is cut to 30 characters.
            l.parte = parte->at(1).left(30);
            l.cnpjCpf = parte->at(2);
        }
        lista.append(l);
    }
    // Protocol forms sort by protocol text, then by id. Resend forms sort by movement, then party
    // name, then id. Both sorts are stable.
    if (membro.protocolo) {
        std::stable_sort(lista.begin(), lista.end(), [](const auto &a, const auto &b) {
            return std::tie(a.protocolo, a.idLote) < std::tie(b.protocolo, b.idLote);
        });
    } else {
        std::stable_sort(lista.begin(), lista.end(), [](const auto &a, const auto &b) {
            return std::make_tuple(int(a.movimento()), a.parte, a.idLote) <
                   std::make_tuple(int(b.movimento()), b.parte, b.idLote);
        });
    }
    return lista;
}

// Reads every row of the target table that points at the batch through the batch column of this
// kind's movement, ordered by key. Each row adds to ligados, and only rows whose flag is 1 are
// named. A name is the first key, followed by " - Operação " and the second key for amendments, or
// by siglaPagamento and the second key for payments. With keys "A10" and "2" on an amendment, the
// name is "A10 - Operação 2".
FeitosDoLote feitosDoLote(QSqlDatabase db,
                          const DefinicaoAcompanhamento &membro,
                          const LinhaAcompanhamento &linha)
{
    const LadoLote &lado = membro.lado();
    const DefinicaoArquivo &arquivo = definicaoArquivo(linha.tipo);
    const EstadoLinha &e = estadoLinha(lado, arquivo.alvo);
    const Movimento movimento = arquivo.movimento;
    // What says the movement is done: the registry number, or the mark 1 of a rectification or
    // cancellation.
    QString feito;
    switch (movimento) {
    case Movimento::Registro:
        feito = QStringLiteral("CASE WHEN TRIM(COALESCE(T.") + e.numero +
                QStringLiteral(", '')) <> '' THEN 1 ELSE 0 END");
        break;
    case Movimento::Retificacao:
        feito = QStringLiteral("CASE WHEN T.") + e.retificacao +
                QStringLiteral(" = 1 THEN 1 ELSE 0 END");
        break;
    case Movimento::Cancelamento:
        feito =
            QStringLiteral("CASE WHEN T.") + e.cancelado + QStringLiteral(" = 1 THEN 1 ELSE 0 END");
        break;
    }
    QStringList chaves;
    for (const QString &k : e.chaves)
        chaves << QStringLiteral("T.") + k;
    const QString sql = QStringLiteral("SELECT ") + chaves.join(QStringLiteral(", ")) +
                        QStringLiteral(", ") + feito + QStringLiteral(" FROM ") + e.tabela +
                        QStringLiteral(" T WHERE T.") + colunasLote(e, movimento).idLote +
                        QStringLiteral(" = ? ORDER BY ") + chaves.join(QStringLiteral(", "));
    QSqlQuery q = executaConsulta(db, sql, {linha.idLote});
    FeitosDoLote f;
    // The flag column comes right after the key columns, so with two keys it is column 2.
    const int colunaFeito = int(e.chaves.size());
    while (q.next()) {
        ++f.ligados;
        if (q.value(colunaFeito).toInt() != 1)
            continue;
        QString nome = textoCampo(q, 0);
        if (arquivo.alvo == AlvoEstado::Aditivo)
            nome += QStringLiteral(" - Operação ") + textoCampo(q, 1);
        else if (arquivo.alvo == AlvoEstado::Pagamento)
            nome +=
                QStringLiteral(" - ") + lado.siglaPagamento + QLatin1Char(' ') + textoCampo(q, 1);
        f.feitos << nome;
    }
    return f;
}

namespace {

// Registration, and any other value, falls through to the registry-number text.
QString textoFeito(Movimento movimento)
{
    switch (movimento) {
    case Movimento::Retificacao:
        return QStringLiteral("já foram retificados");
    case Movimento::Cancelamento:
        return QStringLiteral("já foram cancelados");
    case Movimento::Registro:
        break;
    }
    return QStringLiteral("já possuem número de registro");
}

} // namespace

// Lists one done process per line, separated by \r, under the batch's name or protocol, then asks
// whether to resend anyway.
QString perguntaReenvioFeitos(const LinhaAcompanhamento &linha, const FeitosDoLote &feitos)
{
    return QStringLiteral("Os processos abaixo do lote ") + linha.nomeOuProtocolo() +
           QLatin1Char(' ') + textoFeito(linha.movimento()) + QStringLiteral(":\r") +
           feitos.feitos.join(QStringLiteral("\r")) +
           QStringLiteral("\rReenviar o lote os enviará novamente ao Siscoserv.\r"
                          "Deseja reenviar o lote assim mesmo?");
}

QString avisoReenvioFeito(const LinhaAcompanhamento &linha)
{
    return QStringLiteral("Todos os processos do lote ") + linha.nomeOuProtocolo() +
           QLatin1Char(' ') + textoFeito(linha.movimento()) +
           QStringLiteral(".\rO lote não foi reenviado.");
}

// Builds the statement for the batch's processes. The named :lote parameter repeats once per batch
// column, all with the same id. The titles cover only the visible columns.
ProcessosDoLote processosDoLote(const DefinicaoAcompanhamento &membro,
                                const LinhaAcompanhamento &linha)
{
    const LadoLote &lado = membro.lado();
    const LigacaoLote &l = ligacaoDoTipo(linha.tipo);
    ProcessosDoLote p;
    p.parametros.insert(QStringLiteral("lote"), linha.idLote);
    p.colunaNumero = lado.numero;
    const QString sigla = lado.sigla;
    // The record protocol forms leave the client's reference out.
    const bool referencia =
        membro.membro != Membro::ProtocoloRAS && membro.membro != Membro::ProtocoloRVS;
    QStringList ligado;
    for (const QString &c : l.colunasIdLote)
        ligado << QStringLiteral("P.") + c + QStringLiteral(" = :lote");
    const QString onde = ligado.join(QStringLiteral(" OR "));
    QStringList colunas{QStringLiteral("R.") + lado.chave};
    if (referencia)
        colunas << QStringLiteral("R.REFERENCIA");
    colunas << QStringLiteral("R.") + lado.numero << QStringLiteral("R.") + lado.dataRegistro;
    if (l.alvo == AlvoEstado::Pagamento) {
        // One row per payment: its record's columns beside its own key and date.
        const QString chave = QStringLiteral("P.") + lado.chave;
        // The payment key, its date and the record key repeated as COD_ plus the side's acronym
        // come before the record columns. GROUP BY with the same columns collapses duplicate
        // joined rows.
        QStringList todas{chave,
                          QStringLiteral("P.") + lado.chavePagamento,
                          QStringLiteral("P.") + lado.dataRegistroPagamento,
                          QStringLiteral("R.") + lado.chave + QStringLiteral(" AS COD_") + sigla};
        todas << colunas.mid(1);
        QStringList grupo{chave,
                          QStringLiteral("P.") + lado.chavePagamento,
                          QStringLiteral("P.") + lado.dataRegistroPagamento,
                          QStringLiteral("R.") + lado.chave};
        grupo << colunas.mid(1);
        p.sql = QStringLiteral("SELECT ") + todas.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM ") + l.tabela + QStringLiteral(" P INNER JOIN ") +
                lado.registro + QStringLiteral(" R ON R.") + lado.chave + QStringLiteral(" = P.") +
                lado.chave + QStringLiteral(" WHERE ") + onde + QStringLiteral(" GROUP BY ") +
                grupo.join(QStringLiteral(", ")) + QStringLiteral(" ORDER BY ") + chave +
                QStringLiteral(", P.") + lado.chavePagamento;
        // These three columns are returned but listed as hidden.
        p.ocultos = {
            lado.chavePagamento, lado.dataRegistroPagamento, QStringLiteral("COD_") + sigla};
    } else if (l.alvo == AlvoEstado::Aditivo) {
        // The records of every operation in the batch.
        p.sql = QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM ") + lado.registro + QStringLiteral(" R WHERE R.") +
                lado.chave + QStringLiteral(" IN (SELECT P.") + lado.chave +
                QStringLiteral(" FROM ") + l.tabela + QStringLiteral(" P WHERE ") + onde +
                QStringLiteral(") ORDER BY R.") + lado.chave;
    } else {
        // The record table itself holds the batch columns here, so the P. alias of the link
        // condition is switched to R.
        QString ondeR = onde;
        ondeR.replace(QStringLiteral("P."), QStringLiteral("R."));
        p.sql = QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM ") + lado.registro + QStringLiteral(" R WHERE ") + ondeR +
                QStringLiteral(" ORDER BY R.") + lado.chave;
    }
    // Titles are given for the visible columns only: the record key, the client reference when
    // present, the number and the date.
    p.titulos = {{lado.chave, QStringLiteral("Ref. ") + sigla}};
    if (referencia)
        p.titulos.append({QStringLiteral("REFERENCIA"), QStringLiteral("Referência Cliente")});
    p.titulos.append({lado.numero, QStringLiteral("Número do ") + sigla});
    p.titulos.append({lado.dataRegistro, QStringLiteral("Data do ") + sigla});
    return p;
}

void excluiLote(QSqlDatabase db,
                const DefinicaoAcompanhamento &membro,
                const LinhaAcompanhamento &linha,
                const std::function<void(const QString &)> &status)
{
    const LadoLote &lado = membro.lado();
    const LigacaoLote &l = ligacaoDoTipo(linha.tipo);
    const EstadoLinha &e = estadoLinha(lado, l.alvo);
    // The commit at the end runs only after every unlink and the delete have succeeded.
    Transacao t(db);
    struct Ligada
    {
        ChaveEstado chave;
        QVariantMap colunas;
    };
    QList<Ligada> ligadas;
    {
        QVariantList valores;
        const QString sql = QStringLiteral("SELECT ") + e.chaves.join(QStringLiteral(", ")) +
                            QStringLiteral(", ") + l.colunasIdLote.join(QStringLiteral(", ")) +
                            QStringLiteral(" FROM ") + l.tabela + QStringLiteral(" T WHERE ") +
                            ondeLigado(l, QStringLiteral("T"), valores, linha.idLote) +
                            QStringLiteral(" ORDER BY ") + e.chaves.join(QStringLiteral(", "));
        QSqlQuery q = executaConsulta(db, sql, valores);
        while (q.next()) {
            Ligada g;
            for (int i = 0; i < e.chaves.size(); ++i)
                g.chave << q.value(i);
            for (int i = 0; i < l.colunasIdLote.size(); ++i)
                g.colunas.insert(l.colunasIdLote.at(i), q.value(int(e.chaves.size()) + i));
            ligadas.append(g);
        }
    }
    for (const Ligada &g : std::as_const(ligadas)) {
        if (status)
            status(membro.textoDesvinculo + textoAcompanhamento(g.chave.at(0)) +
                   QStringLiteral(" do lote..."));
        // Only the column that holds this batch is cleared; a row that no longer matches any
        // column is skipped.
        const auto coluna = colunaADesvincular(l, g.colunas, linha.idLote);
        if (!coluna)
            continue;
        // Maps the matched column back to its movement, so desvinculaDoLote clears the
        // registration, rectification or cancellation link as the case may be.
        for (Movimento m : {Movimento::Registro, Movimento::Retificacao, Movimento::Cancelamento}) {
            if (colunasLote(e, m).idLote == *coluna) {
                desvinculaDoLote(db, lado, l.alvo, g.chave, m, linha.idLote);
                break;
            }
        }
    }
    Consulta d(db,
               QStringLiteral("DELETE FROM ") + membro.tabelaLote() +
                   QStringLiteral(" WHERE ID_LOTE = :lote"));
    d.bind(QStringLiteral("lote"), linha.idLote);
    d.executa();
    // The log names the batch by its name, or by its protocol when it has no name.
    gravaLogTabela(
        QStringLiteral("LOTE"), linha.nomeOuProtocolo(), QStringLiteral("Exclusão de Lote"));
    t.commit();
}

std::optional<PedidoReenvio> pedidoReenvio(const DefinicaoAcompanhamento &membro,
                                           const LinhaAcompanhamento &linha,
                                           const QString &pasta,
                                           QString &recusa)
{
    recusa.clear();
    const QString nome = linha.lote.trimmed();
    // Rejects a blank name, "." and "..", and any name containing a slash or a backslash, so the
    // file looked up is always directly inside pasta.
    const bool simples = !nome.isEmpty() && nome != QLatin1String(".") &&
                         nome != QLatin1String("..") && !nome.contains(QLatin1Char('/')) &&
                         !nome.contains(QLatin1Char('\\'));
    if (!simples) {
        recusa = QStringLiteral("O nome do arquivo do lote ") + linha.nomeOuProtocolo() +
                 QStringLiteral(" não é válido.\rO lote não foi reenviado.");
        return std::nullopt;
    }
    // A slash is added between the folder and the name only when pasta is not empty and does not
    // already end with one.
    QString arquivo = pasta;
    if (!arquivo.isEmpty() && !arquivo.endsWith(QLatin1Char('/')))
        arquivo += QLatin1Char('/');
    arquivo += nome;
    // The path must exist and be a regular file; a directory with that name is refused.
    if (!QFileInfo(arquivo).isFile()) {
        recusa = QStringLiteral("O arquivo do lote ") + nome +
                 QStringLiteral(" não foi encontrado na pasta ") + pasta +
                 QStringLiteral(".\rO lote não foi reenviado.");
        return std::nullopt;
    }
    PedidoReenvio p;
    p.nTipoAcao = definicaoArquivo(linha.tipo).nTipoAcao;
    p.tipoLote = definicaoArquivo(linha.tipo).tipoLote;
    p.arquivo = arquivo;
    p.cnpjCpf = linha.cnpjCpf;
    p.idLote = linha.idLote;
    Q_UNUSED(membro);
    return p;
}

// fatura is set when the member's first kind targets payments. A batch with no name is queried by
// its listed kind and its id. Otherwise the kind comes from the protocol's prefix, and idLote
// keeps its default.
PedidoConsulta pedidoConsulta(const DefinicaoAcompanhamento &membro,
                              const LinhaAcompanhamento &linha)
{
    PedidoConsulta p;
    p.nTipoAcao = membro.nTipoAcao;
    p.fatura = definicaoArquivo(membro.tipos.at(0)).alvo == AlvoEstado::Pagamento;
    p.lote = linha.lote;
    p.protocolo = linha.protocolo;
    p.cnpjCpf = linha.cnpjCpf;
    if (linha.semNome) {
        p.tipoLote = definicaoArquivo(linha.tipo).tipoLote;
        p.idLote = linha.idLote;
    } else {
        p.tipoLote = definicaoArquivo(tipoDoProtocolo(membro, linha.protocolo)).tipoLote;
    }
    return p;
}
