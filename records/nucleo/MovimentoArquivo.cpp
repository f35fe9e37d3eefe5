#include "records/nucleo/MovimentoArquivo.h"

#include "app/funcoes/Logs.h"
#include "db/Catalogo.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"

MovimentoArquivo::MovimentoArquivo(QSqlDatabase db, const LadoLote &lado, SentidoArquivo sentido)
    : m_db(db)
    , m_lado(lado)
    , m_sentido(sentido)
{
    const bool arquivar = sentido == SentidoArquivo::Arquivar;
    m_cabecalhoOrigem = arquivar ? lado.registro : lado.registroInativo;
    m_cabecalhoDestino = arquivar ? lado.registroInativo : lado.registro;
    // Table names come from the side's fixed list only; column names from the catalogue of
    // those tables.
    for (const auto &par : lado.tabelasArquivo) {
        Passo p;
        p.origem = arquivar ? par.first : par.second;
        p.destino = arquivar ? par.second : par.first;
        const QStringList destino = colunasTabela(db, p.destino);
        if (destino.isEmpty())
            throw ErroBanco(QStringLiteral("Tabela %1 não encontrada").arg(p.destino));
        QStringList comuns;
        for (const QString &c : colunasTabela(db, p.origem))
            if (destino.contains(c))
                comuns << c;
        if (!comuns.contains(lado.chave))
            throw ErroBanco(QStringLiteral("Tabela %1 sem a coluna %2").arg(p.origem, lado.chave));
        const QString lista = comuns.join(QStringLiteral(", "));
        p.insercao = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4 = :id")
                         .arg(p.destino, lista, p.origem, lado.chave);
        m_colunas.insert(p.origem, comuns);
        m_passos << p;
    }
}

QStringList MovimentoArquivo::colunasCopiadas(const QString &tabelaOrigem) const
{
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
    return !c.escalar().isNull();
}
} // namespace

ResultadoMovimento MovimentoArquivo::move(const QString &idTela)
{
    const QString id = idTela.trimmed();
    Transacao t(m_db);
    if (!existe(m_db, m_cabecalhoOrigem, m_lado.chave, id))
        return ResultadoMovimento::Ausente;
    if (existe(m_db, m_cabecalhoDestino, m_lado.chave, id)) {
        GravaLogArquivo(m_lado.logArquivo, textoConflito(m_lado, m_sentido, id));
        return ResultadoMovimento::Conflito;
    }
    gravaLogTabela(m_lado.sigla, id, acaoAuditoria(m_lado, m_sentido));
    for (const Passo &p : std::as_const(m_passos)) {
        Consulta c(m_db, p.insercao);
        c.bind(QStringLiteral("id"), id);
        c.executa();
    }
    // The archive's child rows are deleted here, children first, rather than left to the links
    // of the archive tables; the working tables' own links remove theirs.
    if (m_sentido == SentidoArquivo::Recuperar)
        for (auto p = m_passos.crbegin(); p != m_passos.crend(); ++p) {
            if (p->origem == m_cabecalhoOrigem)
                continue;
            Consulta c(
                m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(p->origem, m_lado.chave));
            c.bind(QStringLiteral("id"), id);
            c.executa();
        }
    Consulta apaga(
        m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(m_cabecalhoOrigem, m_lado.chave));
    apaga.bind(QStringLiteral("id"), id);
    apaga.executa();
    if (apaga.linhasAfetadas() != 1)
        throw ErroBanco(
            QStringLiteral("%1 %2 não foi removido da base de origem").arg(m_lado.sigla, id));
    t.commit();
    return ResultadoMovimento::Movido;
}
