/*
 * Moves one record, with its rows in every related table, between the working tables and their
 * archived twins, in the direction chosen at construction. The constructor resolves each table
 * pair once: which table is source and which target, the columns both share according to the
 * catalogue, and a prebuilt INSERT … SELECT. It requires the header pair to come first. move()
 * then runs in one transaction: it copies the header, guarded against an existing target row,
 * writes the audit row, copies the other tables in list order, and deletes the source header. The
 * static helpers give the conflict log line and the audit action text.
 */
#include "records/nucleo/MovimentoArquivo.h"

#include "base/funcoes/Logs.h"
#include "db/Catalogo.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"

MovimentoArquivo::MovimentoArquivo(QSqlDatabase db, const LadoLote &lado, SentidoArquivo sentido)
    : m_db(db)
    , m_lado(lado)
    , m_sentido(sentido)
{
    // Each pair is held as (working, archived), so the direction only swaps which member is source
    // and which is target.
    const bool arquivar = sentido == SentidoArquivo::Arquivar;
    m_cabecalhoOrigem = arquivar ? lado.registro : lado.registroInativo;
    m_cabecalhoDestino = arquivar ? lado.registroInativo : lado.registro;
    // Table names come from the side's fixed list only; column names from the catalogue of
    // those tables.
    for (const auto &par : lado.tabelasArquivo) {
        Passo p;
        p.origem = arquivar ? par.first : par.second;
        p.destino = arquivar ? par.second : par.first;
        // An empty column list from the catalogue is taken to mean the target table does not
        // exist.
        const QStringList destino = colunasTabela(db, p.destino);
        if (destino.isEmpty())
            throw ErroBanco(QStringLiteral("Tabela %1 não encontrada").arg(p.destino));
        QStringList comuns;
        // Keeps the source's column order and only the names the target also has, so a column
        // found on one side only is not carried.
        for (const QString &c : colunasTabela(db, p.origem))
            if (destino.contains(c))
                comuns << c;
        // Every copy filters on the side's key column, so the source must share it with the
        // target.
        if (!comuns.contains(lado.chave))
            throw ErroBanco(QStringLiteral("Tabela %1 sem a coluna %2").arg(p.origem, lado.chave));
        const QString lista = comuns.join(QStringLiteral(", "));
        p.insercao = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4 = :id")
                         .arg(p.destino, lista, p.origem, lado.chave);
        // Only the header copy is guarded. Its :id is bound once and used in both places, so an
        // existing target row makes the INSERT affect 0 rows.
        if (p.origem == m_cabecalhoOrigem)
            p.insercao += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = :id)")
                              .arg(p.destino, lado.chave);
        // Stored under the source name as given; colunasCopiadas upper-cases the name it is asked
        // for.
        m_colunas.insert(p.origem, comuns);
        m_passos << p;
    }
    // move() copies the header first: the other tables hang from it.
    if (m_passos.isEmpty() || m_passos.constFirst().origem != m_cabecalhoOrigem)
        throw ErroBanco(
            QStringLiteral("A lista de tabelas de %1 não começa pelo registro").arg(lado.sigla));
}

QStringList MovimentoArquivo::colunasCopiadas(const QString &tabelaOrigem) const
{
    // An unknown source table yields an empty list.
    return m_colunas.value(tabelaOrigem.toUpper());
}

QString
MovimentoArquivo::textoConflito(const LadoLote &lado, SentidoArquivo sentido, const QString &id)
{
    return sentido == SentidoArquivo::Arquivar
               ? QStringLiteral("Arquivar: %1 %2 já existe na base de processos inativos")
                     .arg(lado.sigla, id)
               : QStringLiteral("Recuperar: %1 %2 já existe na base principal").arg(lado.sigla, id);
}

QString MovimentoArquivo::acaoAuditoria(const LadoLote &lado, SentidoArquivo sentido)
{
    return sentido == SentidoArquivo::Arquivar
               ? QStringLiteral("Envio de %1 - inativos").arg(lado.sigla)
               : QStringLiteral("Recuperação de %1 - inativos").arg(lado.sigla);
}

namespace {
bool existe(QSqlDatabase db, const QString &tabela, const QString &chave, const QString &id)
{
    Consulta c(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :id").arg(tabela, chave));
    c.bind(QStringLiteral("id"), id);
    // escalar() gives null when no row matched, so a non-null result means the key exists.
    return !c.escalar().isNull();
}
} // namespace

ResultadoMovimento MovimentoArquivo::move(const QString &idTela)
{
    // The key is trimmed, so blanks typed around it do not prevent a match.
    const QString id = idTela.trimmed();
    Transacao t(m_db);
    // The header goes first, and only when the target base does not hold the record yet: the
    // statement itself checks both bases, so a record that moves costs no lookups.
    const Passo &cabecalho = m_passos.constFirst();
    Consulta copia(m_db, cabecalho.insercao);
    copia.bind(QStringLiteral("id"), id);
    copia.executa();
    // Anything but exactly one copied header means the record was either not in the source, or
    // already in the target. Checking the source tells the two apart. In both cases nothing has
    // been written yet.
    if (copia.linhasAfetadas() != 1) {
        if (!existe(m_db, m_cabecalhoOrigem, m_lado.chave, id))
            return ResultadoMovimento::Ausente;
        GravaLogArquivo(m_lado.logArquivo, textoConflito(m_lado, m_sentido, id));
        return ResultadoMovimento::Conflito;
    }
    // The audit row is written only after the header copy succeeded, so Ausente and Conflito leave
    // no audit trace.
    gravaLogTabela(m_lado.sigla, id, acaoAuditoria(m_lado, m_sentido));
    // Starts at 1 because step 0 is the header, already copied above.
    for (qsizetype i = 1; i < m_passos.size(); ++i) {
        Consulta c(m_db, m_passos.at(i).insercao);
        c.bind(QStringLiteral("id"), id);
        c.executa();
    }
    // The source's child rows, working or archived, hang from its header by links that
    // cascade: deleting the header removes them.
    Consulta apaga(
        m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(m_cabecalhoOrigem, m_lado.chave));
    apaga.bind(QStringLiteral("id"), id);
    apaga.executa();
    // The move must remove exactly one source header; anything else throws before commit, so
    // nothing is committed.
    if (apaga.linhasAfetadas() != 1)
        throw ErroBanco(
            QStringLiteral("%1 %2 não foi removido da base de origem").arg(m_lado.sigla, id));
    t.commit();
    return ResultadoMovimento::Movido;
}
