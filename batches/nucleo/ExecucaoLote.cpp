#include "batches/nucleo/ExecucaoLote.h"

#include "batches/nucleo/LinhaLote.h"
#include "batches/nucleo/NomesLote.h"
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

#include <zip.h>

#include <memory>

namespace {

// What a ZIP spends on an entry besides its data (local header, data descriptor, central
// directory record, the name twice, extra fields), and once on its end record.
constexpr qint64 CabecalhoEntrada = 30 + 16 + 46 + 64;
constexpr qint64 FimZip = 22;

// The room a file takes in the archive: deflated by zlib as libzip does it, with a margin for
// the difference between two deflate runs. The written ZIP is measured as well.
qint64 tamanhoNoZip(const QByteArray &conteudo, const QString &nome)
{
    const qint64 deflado = qCompress(conteudo).size();
    return deflado + deflado / 20 + CabecalhoEntrada + 2 * nome.toUtf8().size();
}

QString textoZip(zip_error_t *erro)
{
    return QString::fromUtf8(zip_error_strerror(erro));
}

// The archive caminho, created (never over an existing file) with the files of pasta named,
// deflated, stored flat under their own names, in that order.
void escreveZip(const QString &caminho, const QString &pasta, const QStringList &arquivos)
{
    int codigo = 0;
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_EXCL, &codigo);
    if (!z) {
        zip_error_t erro;
        zip_error_init_with_code(&erro, codigo);
        const QString texto = textoZip(&erro);
        zip_error_fini(&erro);
        throw ErroArquivo(
            QStringLiteral("Não foi possível criar o arquivo de lote %1: %2").arg(caminho, texto));
    }
    const auto falha = [&](const QString &arquivo) {
        const QString texto = textoZip(zip_get_error(z));
        zip_discard(z);
        throw ErroArquivo(QStringLiteral("Não foi possível gravar %1 no arquivo de lote %2: %3")
                              .arg(arquivo, caminho, texto));
    };
    for (const QString &nome : arquivos) {
        zip_source_t *fonte = zip_source_file(z, QFile::encodeName(pasta + nome).constData(), 0, 0);
        if (!fonte)
            falha(nome);
        const zip_int64_t i = zip_file_add(z, nome.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            zip_source_free(fonte);
            falha(nome);
        }
        if (zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 0) != 0)
            falha(nome);
    }
    if (zip_close(z) != 0)
        falha(QFileInfo(caminho).fileName());
}

void gravaArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                              .arg(caminho, f.errorString()));
    if (f.write(conteudo) != conteudo.size() || !f.flush())
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(caminho, f.errorString()));
}

bool mesmaParte(const QVariant &a, const QVariant &b)
{
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}

// A batch of the open group: its ZIP name, its row once its first file is saved, its files.
struct LoteAberto
{
    QString zip;
    int idLote = 0;
    QStringList arquivos;
    qint64 tamanho = FimZip; // the archive's estimated size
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
    void fechaLote(const LoteAberto &lote);
    void fechaGrupo(ResultadoExecucao &resultado);
    void desfazGrupo();
    LoteAberto novoLote();
    QString nomeXmlLivre(const QString &chave);
    QString nomeZipLivre();
    bool nomeDeLote(const QString &zip) const;
    QString leCnpjCpf() const;

    QSqlDatabase m_db;
    const DefinicaoArquivo &m_tipo;
    const OpcoesExecucao &m_opcoes;
    const QString m_pasta;
    QString m_pastaXml; // the run's private folder inside m_pasta
    QSet<QString> m_xmlsUsados;
    QSet<QString> m_zipsUsados;

    // The open group: one transaction, one party, its batches (the last one open).
    std::unique_ptr<Transacao> m_transacao;
    QVariant m_chaveParte;
    QString m_nomeParte;
    std::optional<QString> m_cnpjCpf;
    QList<LoteAberto> m_lotes;
    QStringList m_xmlsDoGrupo; // paths, to delete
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
    m_pastaXml = privada.path() + QLatin1Char('/');

    const int total = int(linhas.size());
    QList<int> marcadas;
    for (int i = 0; i < total; ++i)
        if (linhas.at(i).marcada)
            marcadas.append(i);

    EtapaProgresso etapa(total, m_tipo.tituloProgresso);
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
    m_lotes.append(novoLote());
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
    const QByteArray conteudo = escreveXml(arquivo.documento);
    const QString nome = nomeXmlLivre(arquivo.chaveNome);
    m_xmlsUsados.insert(nome);

    const qint64 tamanho = tamanhoNoZip(conteudo, nome);
    if (!m_lotes.last().arquivos.isEmpty() &&
        m_lotes.last().tamanho + tamanho > m_opcoes.limiteZip) {
        fechaLote(m_lotes.last());
        m_lotes.append(novoLote());
    }
    LoteAberto &lote = m_lotes.last();

    const QString caminho = m_pastaXml + nome;
    m_xmlsDoGrupo.append(caminho); // ours from here on, even if the write fails part-way
    gravaArquivo(caminho, conteudo);
    lote.arquivos.append(nome);
    lote.tamanho += tamanho;

    if (lote.idLote == 0) {
        lote.idLote =
            insereLote(m_db, m_tipo.tabelaLote(), m_tipo.colunaLote, lote.zip, agora().date());
        if (!m_cnpjCpf)
            m_cnpjCpf = leCnpjCpf();
    }
    if (arquivo.carimba)
        arquivo.carimba(lote.idLote, nome);
}

void Execucao::fechaLote(const LoteAberto &lote)
{
    const QString caminho = m_pasta + lote.zip;
    escreveZip(caminho, m_pastaXml, lote.arquivos);
    m_zipsDoGrupo.append(caminho);
    const qint64 tamanho = QFileInfo(caminho).size();
    if (tamanho > m_opcoes.limiteZip)
        throw ErroArquivo(
            QStringLiteral("O arquivo de lote %1 tem %2 bytes, acima do limite de %3 bytes")
                .arg(lote.zip)
                .arg(tamanho)
                .arg(m_opcoes.limiteZip));
}

void Execucao::fechaGrupo(ResultadoExecucao &resultado)
{
    if (!m_lotes.last().arquivos.isEmpty())
        fechaLote(m_lotes.last());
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
    for (const QString &xml : std::as_const(m_xmlsDoGrupo))
        QFile::remove(xml);
    m_xmlsDoGrupo.clear();
    m_zipsDoGrupo.clear();
    m_lotes.clear();
    m_cnpjCpf.reset();
}

void Execucao::desfazGrupo()
{
    m_transacao.reset(); // rolls the group back
    for (const QString &xml : std::as_const(m_xmlsDoGrupo))
        QFile::remove(xml);
    for (const QString &zip : std::as_const(m_zipsDoGrupo))
        QFile::remove(zip);
    m_xmlsDoGrupo.clear();
    m_zipsDoGrupo.clear();
    m_lotes.clear();
}

// Files are never overwritten: a name in use moves its stamp one millisecond on.
QString Execucao::nomeXmlLivre(const QString &chave)
{
    QDateTime momento = agora();
    for (;;) {
        const QString nome = nomeArquivoXml(m_tipo, chave, momento);
        if (!m_xmlsUsados.contains(nome) && !QFileInfo::exists(m_pasta + nome) &&
            !QFileInfo::exists(m_pastaXml + nome))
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
