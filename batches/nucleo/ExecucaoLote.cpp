#include "batches/nucleo/ExecucaoLote.h"

#include "batches/nucleo/LinhaLote.h"
#include "batches/nucleo/NomesLote.h"
#include "batches/nucleo/ZipLote.h"
#include "db/Transacao.h"
#include "db/dataset/ExecutaSql.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

bool mesmaParte(const QVariant &a, const QVariant &b)
{
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}

// A batch of the open group: its ZIP name, its row once its first file is saved, its files, and
// its archive while it is being written (in the run's folder, moved to the batch folder whole).
struct LoteAberto
{
    QString zip;
    int idLote = 0;
    QStringList arquivos;
    std::unique_ptr<EscritaZip> escrita;
};

class Execucao
{
public:
    Execucao(QSqlDatabase db, const DefinicaoArquivo &tipo, const OpcoesExecucao &opcoes)
        : m_db(std::move(db))
        , m_tipo(tipo)
        , m_opcoes(opcoes)
        , m_pasta(pastaArquivosLote(tipo.venda))
    {
    }

    void executa(const QList<LinhaExecucao> &linhas,
                 const GeradorRegistro &gerador,
                 ResultadoExecucao &resultado);

private:
    void abreGrupo(const LinhaExecucao &linha);
    void guardaArquivo(ArquivoDoRegistro &arquivo);
    void fechaLote(LoteAberto &lote);
    void fechaGrupo(ResultadoExecucao &resultado);
    void desfazGrupo();
    LoteAberto novoLote();
    QString nomeXmlLivre(const QString &chave, QDateTime &momento);
    QString nomeZipLivre();
    bool nomeDeLote(const QString &zip) const;
    QString leCnpjCpf() const;

    QSqlDatabase m_db;
    const DefinicaoArquivo &m_tipo;
    const OpcoesExecucao &m_opcoes;
    const QString m_pasta;
    QString m_privada; // the run's private folder inside m_pasta, where its archives are written
    QSet<QString> m_daPasta; // the batch folder's files when the run began
    QSet<QString> m_xmlsUsados;
    CompressorZip m_compressor;
    QSet<QString> m_zipsUsados;

    // The open group: one transaction, one party, its batches (the last one open).
    std::unique_ptr<Transacao> m_transacao;
    QVariant m_chaveParte;
    QString m_nomeParte;
    std::optional<QString> m_cnpjCpf;
    std::vector<LoteAberto> m_lotes;
    QStringList m_zipsDoGrupo; // paths of the archives written, to delete on failure
};

void Execucao::executa(const QList<LinhaExecucao> &linhas,
                       const GeradorRegistro &gerador,
                       ResultadoExecucao &resultado)
{
    // The last level only, as the folder was always made; a missing parent shows below.
    QDir().mkdir(m_pasta);
    QTemporaryDir privada(m_pasta + QStringLiteral("Geracao_XXXXXX"));
    if (!privada.isValid())
        throw ErroArquivo(QStringLiteral("Não foi possível criar uma pasta de trabalho em %1: %2")
                              .arg(m_pasta, privada.errorString()));
    m_privada = privada.path() + QLatin1Char('/');
    const QStringList daPasta = QDir(m_pasta).entryList(QDir::Files | QDir::Hidden | QDir::System);
    m_daPasta = QSet<QString>(daPasta.cbegin(), daPasta.cend());

    const int total = int(linhas.size());
    QList<int> marcadas;
    for (int i = 0; i < total; ++i)
        if (linhas.at(i).marcada)
            marcadas.append(i);

    EtapaProgresso etapa(total, m_tipo.tituloProgresso);
    qsizetype anunciadas = 0; // the ticked rows announced to the generator (antecipa)
    try {
        for (qsizetype k = 0; k < marcadas.size(); ++k) {
            const int i = marcadas.at(k);
            const LinhaExecucao &linha = linhas.at(i);
            etapa.avanca(i + 1,
                         m_tipo.prefixoProgresso + linha.nomeParte.trimmed() +
                             QStringLiteral(" - ") +
                             QString::number(qRound(100.0 * (i + 1) / total)) + QLatin1Char('%'));
            if (!m_transacao)
                abreGrupo(linha);
            if (m_opcoes.antecipa && k >= anunciadas) {
                QList<LinhaExecucao> proximas;
                for (anunciadas = k; anunciadas < marcadas.size() &&
                                     proximas.size() < std::max(1, m_opcoes.antecipacao);
                     ++anunciadas) {
                    const LinhaExecucao &l = linhas.at(marcadas.at(anunciadas));
                    if (!mesmaParte(l.chaveParte, m_chaveParte))
                        break;
                    proximas.append(l);
                }
                m_opcoes.antecipa(m_db, proximas);
            }
            ResultadoRegistro r = gerador(m_db, linha);
            if (r.arquivo) {
                guardaArquivo(*r.arquivo);
            } else {
                ++resultado.recusados;
                if (!r.recusa.isEmpty())
                    mensagens().erro(r.recusa);
            }
            // Unticked rows between two ticked rows of the party do not end its group.
            if (k + 1 == marcadas.size() ||
                !mesmaParte(linhas.at(marcadas.at(k + 1)).chaveParte, m_chaveParte))
                fechaGrupo(resultado);
        }
    } catch (...) {
        desfazGrupo();
        throw;
    }
}

void Execucao::abreGrupo(const LinhaExecucao &linha)
{
    m_transacao = std::make_unique<Transacao>(m_db);
    m_chaveParte = linha.chaveParte;
    m_nomeParte = linha.nomeParte.trimmed();
    m_lotes.push_back(novoLote());
}

LoteAberto Execucao::novoLote()
{
    LoteAberto lote;
    lote.zip = nomeZipLivre();
    m_zipsUsados.insert(lote.zip);
    return lote;
}

void Execucao::guardaArquivo(ArquivoDoRegistro &arquivo)
{
    QDateTime momento;
    const QString nome = nomeXmlLivre(arquivo.chaveNome, momento);
    m_xmlsUsados.insert(nome);
    const EntradaZip entrada = m_compressor.comprime(nome, escreveXml(arquivo.documento));

    // A batch that would pass the limit (or hold more entries than an archive takes) is closed
    // and the file goes into a new batch of the party; a file alone goes in and is judged when
    // its batch is closed.
    if (const LoteAberto &aberto = m_lotes.back();
        aberto.escrita && (aberto.escrita->tamanho() + entrada.espaco() > m_opcoes.limiteZip ||
                           aberto.escrita->entradas() >= EscritaZip::MaximoEntradas)) {
        fechaLote(m_lotes.back());
        m_lotes.push_back(novoLote());
    }
    LoteAberto &lote = m_lotes.back();
    if (!lote.escrita)
        lote.escrita = std::make_unique<EscritaZip>(m_privada + lote.zip);
    lote.escrita->acrescenta(entrada, momento);
    lote.arquivos.append(nome);

    if (lote.idLote == 0) {
        lote.idLote =
            insereLote(m_db, m_tipo.tabelaLote(), m_tipo.colunaLote, lote.zip, agora().date());
        if (!m_cnpjCpf)
            m_cnpjCpf = leCnpjCpf();
    }
    if (arquivo.carimba)
        arquivo.carimba(lote.idLote, nome);
}

// The archive finished in the run's folder, then moved into the batch folder under its name,
// never over a file that took the name meanwhile.
void Execucao::fechaLote(LoteAberto &lote)
{
    const QString caminho = m_pasta + lote.zip;
    lote.escrita->fecha();
    const qint64 tamanho = lote.escrita->tamanho();
    lote.escrita.reset();
    if (QFile arquivo(m_privada + lote.zip); !arquivo.rename(caminho))
        throw ErroArquivo(QStringLiteral("Não foi possível criar o arquivo de lote %1: %2")
                              .arg(caminho, arquivo.errorString()));
    m_zipsDoGrupo.append(caminho);
    if (tamanho > m_opcoes.limiteZip)
        throw ErroArquivo(
            QStringLiteral("O arquivo de lote %1 tem %2 bytes, acima do limite de %3 bytes")
                .arg(lote.zip)
                .arg(tamanho)
                .arg(m_opcoes.limiteZip));
}

void Execucao::fechaGrupo(ResultadoExecucao &resultado)
{
    if (m_opcoes.conclui)
        m_opcoes.conclui(m_db);
    if (m_lotes.back().escrita)
        fechaLote(m_lotes.back());
    m_transacao->commit();
    m_transacao.reset();
    for (const LoteAberto &lote : std::as_const(m_lotes)) {
        if (lote.arquivos.isEmpty())
            continue; // every ticked row of the party was skipped
        resultado.lotes.append({m_tipo.tipo,
                                lote.idLote,
                                m_pasta,
                                lote.zip,
                                m_cnpjCpf.value_or(QString()),
                                lote.arquivos});
        resultado.gravados += int(lote.arquivos.size());
    }
    m_zipsDoGrupo.clear();
    m_lotes.clear();
    m_cnpjCpf.reset();
}

void Execucao::desfazGrupo()
{
    m_transacao.reset(); // rolls the group back
    for (LoteAberto &lote : m_lotes) {
        if (lote.escrita) {
            lote.escrita.reset();
            QFile::remove(m_privada + lote.zip);
        }
    }
    for (const QString &zip : std::as_const(m_zipsDoGrupo))
        QFile::remove(zip);
    m_zipsDoGrupo.clear();
    m_lotes.clear();
}

// A name in use (a file of the batch folder, a file of this run) moves its stamp one millisecond
// on. momento: the stamp of the name.
QString Execucao::nomeXmlLivre(const QString &chave, QDateTime &momento)
{
    momento = agora();
    for (;;) {
        const QString nome = nomeArquivoXml(m_tipo, chave, momento);
        if (!m_xmlsUsados.contains(nome) && !m_daPasta.contains(nome))
            return nome;
        momento = momento.addMSecs(1);
    }
}

// A ZIP name in use (a file of the folder, a batch row's name, a batch of this run) moves its
// stamp one second on: batches are found by their names.
QString Execucao::nomeZipLivre()
{
    QDateTime momento = agora();
    for (;;) {
        const QString nome = nomeArquivoZip(m_tipo, m_nomeParte, momento);
        if (!m_zipsUsados.contains(nome) && !QFileInfo::exists(m_pasta + nome) && !nomeDeLote(nome))
            return nome;
        momento = momento.addSecs(1);
    }
}

// Any name column of the side counts: "RP" + a party beginning with R reads like "RPR".
bool Execucao::nomeDeLote(const QString &zip) const
{
    QSet<QString> colunas;
    for (const DefinicaoArquivo &d : tiposArquivo()) {
        if (d.venda != m_tipo.venda || colunas.contains(d.colunaLote))
            continue;
        colunas.insert(d.colunaLote);
        if (loteDoNome(m_db, d.tabelaLote(), d.colunaLote, zip))
            return true;
    }
    return false;
}

QString Execucao::leCnpjCpf() const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    preparaSql(q, QStringLiteral("SELECT CNPJ_CPF FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
    q.bindValue(QStringLiteral(":id"), m_chaveParte);
    executaSql(q);
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

} // namespace

ResultadoExecucao geraLotes(QSqlDatabase db,
                            TipoArquivo tipo,
                            const QList<LinhaExecucao> &linhas,
                            const GeradorRegistro &gerador,
                            const OpcoesExecucao &opcoes)
{
    ResultadoExecucao resultado;
    // One run at a time, whatever the kind: the kinds of a side share the batch folder.
    const ExecucaoUnica unica(QStringLiteral("geraLotes"));
    if (!unica.iniciada())
        return resultado;
    const DefinicaoArquivo &definicao = definicaoArquivo(tipo);
    resultado.concluida = executaComAviso(definicao.acaoFalha, definicao.unidade, [&] {
        Execucao execucao(db, definicao, opcoes);
        execucao.executa(linhas, gerador, resultado);
    });
    return resultado;
}
