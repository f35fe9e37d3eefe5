#include "batches/nucleo/ExecucaoLote.h"

#include "batches/nucleo/LinhaLote.h"
#include "batches/nucleo/NomesLote.h"
#include "batches/nucleo/RecusaArquivo.h"
#include "batches/nucleo/ValidacaoLote.h"
#include "batches/nucleo/ZipLote.h"
#include "db/ErroMotor.h"
#include "db/PontoSalvamento.h"
#include "db/Transacao.h"
#include "db/dataset/ExecutaSql.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "platform/Progresso.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The run's work folder inside the batch folder, and the lock that tells a live run's folder
// from one a killed run left.
const QString PrefixoTrabalho = QStringLiteral("Geracao_");
const QString TravaTrabalho = QStringLiteral("geracao.lock");

// Rows whose batch keys are read again at once (anteveLotes).
constexpr int LinhasPorAntevisao = 200;

bool pastaDeTrabalho(const QString &nome)
{
    static const QRegularExpression re(QStringLiteral("^Geracao_[A-Za-z0-9]{6}$"));
    return re.match(nome).hasMatch();
}

// Any name column of the side counts: "RP" + a party beginning with R reads like "RPR".
bool nomeDeLoteDoLado(QSqlDatabase db, bool venda, const QString &zip)
{
    QSet<QString> colunas;
    for (const DefinicaoArquivo &d : tiposArquivo()) {
        if (d.venda != venda || colunas.contains(d.colunaLote))
            continue;
        colunas.insert(d.colunaLote);
        if (loteDoNome(db, d.tabelaLote(), d.colunaLote, zip))
            return true;
    }
    return false;
}

// The kind's name in the registry's rules: the amendment roots are told apart by their side.
QString tipoValidado(const DefinicaoArquivo &tipo)
{
    if (tipo.raiz == QLatin1String("IncluirAditivo") ||
        tipo.raiz == QLatin1String("RetificarAditivo"))
        return tipo.raiz + (tipo.venda ? QStringLiteral(" RVS") : QStringLiteral(" RAS"));
    return tipo.raiz;
}

// How a skip message names the row: "RAS X", "RAS X - Operação 2", "RP P1 - RAS X".
QString nomeDaLinha(const DefinicaoArquivo &tipo, const LinhaExecucao &linha)
{
    const QString id = linha.chave.value(0).toString().trimmed();
    switch (tipo.alvo) {
    case AlvoEstado::Aditivo:
        return nomeRecusaOperacao(tipo.lado(), id, linha.chave.value(1).toInt());
    case AlvoEstado::Pagamento:
        return tipo.lado().siglaPagamento + QLatin1Char(' ') +
               linha.chave.value(1).toString().trimmed() + QStringLiteral(" - ") +
               nomeRecusaRegistro(tipo.lado(), id);
    case AlvoEstado::Registro:
        break;
    }
    return nomeRecusaRegistro(tipo.lado(), id);
}

// The skip message of a file the registry's rules refuse: the row, then each fault's element,
// rule and what is wrong, a line each.
QString recusaDasRegras(const QString &nome, const QList<FalhaLote> &falhas)
{
    QStringList linhas{nome + QStringLiteral(": arquivo fora das regras do registro, não gerado")};
    for (const FalhaLote &f : falhas)
        linhas << descreveFalhas({f});
    return linhas.join(QLatin1Char('\r'));
}

// Batch keys as read: null is no batch.
bool mesmoLote(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toLongLong() == b.toLongLong();
}

// The row's key as its kind of row keys it (ID_RAS; ID_OPERACAO; ID_RP).
ChaveEstado chaveEstadoDaLinha(const DefinicaoArquivo &tipo, const LinhaExecucao &linha)
{
    const QString id = linha.chave.value(0).toString().trimmed();
    switch (tipo.alvo) {
    case AlvoEstado::Aditivo:
        return {id, linha.chave.value(1).toInt()};
    case AlvoEstado::Pagamento:
        return {id, linha.chave.value(1).toString().trimmed()};
    case AlvoEstado::Registro:
        break;
    }
    return {id};
}

bool mesmaParte(const QVariant &a, const QVariant &b)
{
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}

// A batch of the open group: its ZIP name, its row once its first file is saved, its files, and
// its archive while it is being written (in the run's folder, moved to the batch folder once the
// group has committed).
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

    ~Execucao();

    void executa(const QList<LinhaExecucao> &linhas,
                 const GeradorRegistro &gerador,
                 ResultadoExecucao &resultado);

private:
    // The ticked rows marcadas[inicio, fim) of one party, in the group's transaction, up to its
    // commit.
    void geraGrupo(const QList<LinhaExecucao> &linhas,
                   const QList<int> &marcadas,
                   qsizetype inicio,
                   qsizetype fim,
                   const GeradorRegistro &gerador,
                   EtapaProgresso &etapa,
                   ResultadoExecucao &resultado);
    void geraLinha(const LinhaExecucao &linha, const GeradorRegistro &gerador);
    // The batch keys of the group's rows marcadas[k, fim) read again, a lot of them at once,
    // before their turn (the group's transaction reads its one snapshot of the rows, so ahead or
    // in turn is the same). Returns the end of the lot.
    qsizetype anteveLotes(const QList<LinhaExecucao> &linhas,
                          const QList<int> &marcadas,
                          qsizetype k,
                          qsizetype fim);
    // The refusal when another run put the row in a batch since the list was read.
    QString confereLoteLido(const LinhaExecucao &linha);
    LeituraLoteLinha &leituraLoteDaLinha();
    // The group's refusals into the result, once it has ended (committed, or failed for good).
    void entregaRecusas(ResultadoExecucao &resultado);
    void abreGrupo(const LinhaExecucao &linha);
    // The row's file checked against the registry's rules and, when it passes, saved. The
    // refusal otherwise.
    QString confereEGuarda(const LinhaExecucao &linha, ArquivoDoRegistro &arquivo);
    void guardaArquivo(const LinhaExecucao &linha,
                       ArquivoDoRegistro &arquivo,
                       const QByteArray &conteudo);
    void fechaLote(LoteAberto &lote);
    void fechaGrupo(ResultadoExecucao &resultado);
    void desfazGrupo();
    LoteAberto novoLote();
    QString nomeXmlLivre(const QString &chave, QDateTime &momento);
    QString nomeZipLivre();
    QString leCnpjCpf() const;

    QSqlDatabase m_db;
    const DefinicaoArquivo &m_tipo;
    const OpcoesExecucao &m_opcoes;
    const QString m_pasta;
    std::unique_ptr<QTemporaryDir> m_trabalho;
    std::unique_ptr<QLockFile> m_trava;
    QString m_privada; // the run's private folder inside m_pasta, where its archives are written
    QSet<QString> m_daPasta; // the batch folder's files when the run began
    QSet<QString> m_xmlsUsados;
    CompressorZip m_compressor;
    QSet<QString> m_zipsUsados;

    // The open group: one transaction, one party, its batches (the last one open). While the
    // transaction is open the user's input is held (Transacao), so that no other window writes
    // into it.
    std::unique_ptr<Transacao> m_transacao;
    QVariant m_chaveParte;
    QString m_nomeParte;
    std::optional<QString> m_cnpjCpf;
    std::vector<LoteAberto> m_lotes;
    QStringList m_zipsDoGrupo;    // the group's finished archives, published once it commits
    QStringList m_recusasDoGrupo; // its skip messages, shown once it has ended
    int m_recusadosDoGrupo = 0;   // its skipped rows
    QSet<int> m_lotesDaExecucao;  // the batch rows this run wrote (ID_LOTE)
    std::unique_ptr<LeituraLoteLinha> m_loteDaLinha; // each row's batch key, read again
    // The batch keys read ahead (anteveLotes) by textoChaveEstado, each taken once.
    QHash<QString, std::optional<QVariant>> m_lotesAntevistos;
};

Execucao::~Execucao()
{
    // An archive whose batch committed but that could not be published, or whose group's
    // commit had no certain answer, stays in the work folder (unlocked) for the next run to
    // publish or discard; otherwise nothing of the run is left.
    if (!m_zipsDoGrupo.isEmpty() && m_trabalho)
        m_trabalho->setAutoRemove(false);
    m_trava.reset();
}

void Execucao::executa(const QList<LinhaExecucao> &linhas,
                       const GeradorRegistro &gerador,
                       ResultadoExecucao &resultado)
{
    // The last level only, as the folder was always made; a missing parent shows below.
    QDir().mkdir(m_pasta);
    recolheSobrasLote(m_db, m_tipo.venda);
    m_trabalho =
        std::make_unique<QTemporaryDir>(m_pasta + PrefixoTrabalho + QStringLiteral("XXXXXX"));
    if (!m_trabalho->isValid())
        throw ErroArquivo(QStringLiteral("Não foi possível criar uma pasta de trabalho em %1: %2")
                              .arg(m_pasta, m_trabalho->errorString()));
    m_privada = m_trabalho->path() + QLatin1Char('/');
    m_trava = std::make_unique<QLockFile>(m_privada + TravaTrabalho);
    m_trava->setStaleLockTime(0);
    if (!m_trava->tryLock(0))
        throw ErroArquivo(
            QStringLiteral("Não foi possível criar uma pasta de trabalho em %1").arg(m_pasta));
    const QStringList daPasta = QDir(m_pasta).entryList(QDir::Files | QDir::Hidden | QDir::System);
    m_daPasta = QSet<QString>(daPasta.cbegin(), daPasta.cend());

    const int total = int(linhas.size());
    QList<int> marcadas;
    for (int i = 0; i < total; ++i)
        if (linhas.at(i).marcada)
            marcadas.append(i);

    EtapaProgresso etapa(total, m_tipo.tituloProgresso);
    try {
        for (qsizetype inicio = 0; inicio < marcadas.size();) {
            // Unticked rows between two ticked rows of the party do not end its group.
            qsizetype fim = inicio + 1;
            while (fim < marcadas.size() && mesmaParte(linhas.at(marcadas.at(fim)).chaveParte,
                                                       linhas.at(marcadas.at(inicio)).chaveParte))
                ++fim;
            for (int tentativa = 1;; ++tentativa) {
                try {
                    geraGrupo(linhas, marcadas, inicio, fim, gerador, etapa, resultado);
                    break;
                } catch (const ErroMotor &e) {
                    // Another workstation's run held or changed the group's rows: its
                    // transaction has ended (the engine waited for it), so the group is run
                    // again on what it left. Once committed, nothing is run again.
                    if (e.tipo() != ErroMotor::Tipo::Conflito || !m_transacao ||
                        tentativa >= TentativasEmConflito)
                        throw;
                }
                desfazGrupo();
                m_recusasDoGrupo.clear();
                m_recusadosDoGrupo = 0;
                if (m_opcoes.recomeca)
                    m_opcoes.recomeca();
                // Random, so that runs that met do not meet again in step (2 to 64 ms).
                const int teto = 2 << std::min(tentativa, 5);
                QThread::msleep(QRandomGenerator::global()->bounded(1, teto + 1));
            }
            inicio = fim;
        }
    } catch (...) {
        desfazGrupo();
        entregaRecusas(resultado);
        throw;
    }
}

void Execucao::geraGrupo(const QList<LinhaExecucao> &linhas,
                         const QList<int> &marcadas,
                         qsizetype inicio,
                         qsizetype fim,
                         const GeradorRegistro &gerador,
                         EtapaProgresso &etapa,
                         ResultadoExecucao &resultado)
{
    const int total = int(linhas.size());
    abreGrupo(linhas.at(marcadas.at(inicio)));
    qsizetype anunciadas = inicio; // the group's rows announced to the generator (antecipa)
    qsizetype lotesLidos = inicio; // the group's rows whose batch keys were read again
    for (qsizetype k = inicio; k < fim; ++k) {
        const int i = marcadas.at(k);
        const LinhaExecucao &linha = linhas.at(i);
        etapa.avanca(i + 1,
                     m_tipo.prefixoProgresso + linha.nomeParte.trimmed() + QStringLiteral(" - ") +
                         QString::number(qRound(100.0 * (i + 1) / total)) + QLatin1Char('%'));
        if (m_opcoes.antecipa && k >= anunciadas) {
            QList<LinhaExecucao> proximas;
            for (anunciadas = k;
                 anunciadas < fim && proximas.size() < std::max(1, m_opcoes.antecipacao);
                 ++anunciadas)
                proximas.append(linhas.at(marcadas.at(anunciadas)));
            m_opcoes.antecipa(m_db, proximas);
        }
        if (k >= lotesLidos)
            lotesLidos = anteveLotes(linhas, marcadas, k, fim);
        geraLinha(linha, gerador);
    }
    fechaGrupo(resultado);
}

void Execucao::geraLinha(const LinhaExecucao &linha, const GeradorRegistro &gerador)
{
    // A row whose file the registry's rules refuse leaves nothing: what the generator wrote
    // for it goes back to this point (a generator that writes only once the file is saved
    // needs none).
    std::optional<PontoSalvamento> ponto;
    if (!m_opcoes.escritaSoNoCarimbo)
        ponto.emplace(m_db);
    ResultadoRegistro r;
    r.recusa = confereLoteLido(linha);
    if (r.recusa.isEmpty()) {
        r = gerador(m_db, linha);
        if (r.arquivo)
            r.recusa = confereEGuarda(linha, *r.arquivo);
    }
    if (!r.arquivo || !r.recusa.isEmpty()) {
        if (ponto && r.arquivo)
            ponto->desfaz();
        ++m_recusadosDoGrupo;
        if (!r.recusa.isEmpty())
            m_recusasDoGrupo.append(r.recusa);
    }
    if (ponto)
        ponto->libera();
}

qsizetype Execucao::anteveLotes(const QList<LinhaExecucao> &linhas,
                                const QList<int> &marcadas,
                                qsizetype k,
                                qsizetype fim)
{
    m_lotesAntevistos.clear();
    const QString coluna = m_tipo.colunas().idLote;
    QList<ChaveEstado> chaves;
    qsizetype ate = k;
    for (; ate < fim && ate - k < LinhasPorAntevisao; ++ate) {
        const LinhaExecucao &linha = linhas.at(marcadas.at(ate));
        if (!linha.lotesLidos.contains(coluna))
            continue;
        // What the generator read ahead needs no reading.
        if (m_opcoes.loteAntecipado) {
            if (std::optional<QVariant> lido = m_opcoes.loteAntecipado(linha)) {
                m_lotesAntevistos.insert(textoChaveEstado(chaveEstadoDaLinha(m_tipo, linha)),
                                         std::move(lido));
                continue;
            }
        }
        chaves << chaveEstadoDaLinha(m_tipo, linha);
    }
    if (chaves.size() < 2)
        return ate; // one row alone is read in its turn
    const QHash<QString, QVariant> lidos = leituraLoteDaLinha().le(chaves);
    for (const ChaveEstado &chave : std::as_const(chaves)) {
        const QString texto = textoChaveEstado(chave);
        const auto i = lidos.constFind(texto);
        m_lotesAntevistos.insert(texto,
                                 i == lidos.cend() ? std::nullopt : std::optional<QVariant>(*i));
    }
    return ate;
}

LeituraLoteLinha &Execucao::leituraLoteDaLinha()
{
    if (!m_loteDaLinha)
        m_loteDaLinha =
            std::make_unique<LeituraLoteLinha>(m_db, m_tipo.lado(), m_tipo.alvo, m_tipo.movimento);
    return *m_loteDaLinha;
}

QString Execucao::confereLoteLido(const LinhaExecucao &linha)
{
    const QString coluna = m_tipo.colunas().idLote;
    const auto lido = linha.lotesLidos.constFind(coluna);
    if (lido == linha.lotesLidos.cend())
        return {};
    // Read in the group's transaction (its snapshot: read ahead or now, the same): a run that
    // stamps the row after this one began makes this run's own stamp meet the conflict, and
    // the group is run again on what it left.
    const ChaveEstado chave = chaveEstadoDaLinha(m_tipo, linha);
    std::optional<QVariant> atual;
    if (const auto i = m_lotesAntevistos.find(textoChaveEstado(chave));
        i != m_lotesAntevistos.end()) {
        atual = *i;
        m_lotesAntevistos.erase(i); // a row listed twice reads its key again
    } else {
        atual = leituraLoteDaLinha().le(chave);
    }
    // A row gone is the generator's to tell; one taken out of its batch is free again; a batch
    // of this run is the row's own (a row listed twice).
    if (!atual || atual->isNull() || mesmoLote(*atual, *lido) ||
        m_lotesDaExecucao.contains(atual->toInt()))
        return {};
    const int idLote = atual->toInt();
    const QString nome =
        nomeDoLote(m_db, m_tipo.tabelaLote(), m_tipo.colunaLote, idLote).value_or(QString());
    return recusaGeradoPorOutro(nomeDaLinha(m_tipo, linha),
                                nome.isEmpty() ? QString::number(idLote) : nome);
}

void Execucao::entregaRecusas(ResultadoExecucao &resultado)
{
    resultado.recusados += m_recusadosDoGrupo;
    m_recusadosDoGrupo = 0;
    resultado.recusas.append(std::exchange(m_recusasDoGrupo, {}));
}

void Execucao::abreGrupo(const LinhaExecucao &linha)
{
    m_transacao = std::make_unique<Transacao>(m_db);
    m_chaveParte = linha.chaveParte;
    m_nomeParte = linha.nomeParte.trimmed();
    m_cnpjCpf = leCnpjCpf();
    m_lotes.push_back(novoLote());
}

QString Execucao::confereEGuarda(const LinhaExecucao &linha, ArquivoDoRegistro &arquivo)
{
    QByteArray conteudo = escreveXml(arquivo.documento);
    const QList<FalhaLote> falhas =
        validaArquivoLote(conteudo, {}, {m_cnpjCpf.value_or(QString()), tipoValidado(m_tipo)});
    if (!falhas.isEmpty())
        return recusaDasRegras(nomeDaLinha(m_tipo, linha), falhas);
    guardaArquivo(linha, arquivo, conteudo);
    return {};
}

LoteAberto Execucao::novoLote()
{
    LoteAberto lote;
    lote.zip = nomeZipLivre();
    m_zipsUsados.insert(lote.zip);
    return lote;
}

void Execucao::guardaArquivo(const LinhaExecucao &linha,
                             ArquivoDoRegistro &arquivo,
                             const QByteArray &conteudo)
{
    QDateTime momento;
    const QString nome = nomeXmlLivre(arquivo.chaveNome, momento);
    m_xmlsUsados.insert(nome);
    const EntradaZip entrada = m_compressor.comprime(nome, conteudo);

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
        m_lotesDaExecucao.insert(lote.idLote);
    }
    if (arquivo.carimba)
        arquivo.carimba(lote.idLote, nome);
    // An amendment's operation names its batch's ZIP as well.
    if (m_tipo.alvo == AlvoEstado::Aditivo)
        poeNomeDoLote(m_db,
                      m_tipo.lado(),
                      m_tipo.alvo,
                      {linha.chave.value(0).toString().trimmed(), linha.chave.value(1).toInt()},
                      m_tipo.movimento,
                      lote.zip);
}

// The archive finished in the run's folder; it is published when its group commits.
void Execucao::fechaLote(LoteAberto &lote)
{
    lote.escrita->fecha();
    const qint64 tamanho = lote.escrita->tamanho();
    lote.escrita.reset();
    m_zipsDoGrupo.append(lote.zip);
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
    try {
        m_transacao->commit();
    } catch (const ErroConfirmacao &) {
        // The engine may have committed the group before its answer was lost: its archives
        // stay in the work folder, left unlocked at the end of the run, for the sweep of dead
        // runs (recolheSobrasLote), which publishes an archive whose batch row exists and
        // discards the rest. Nothing of the group is undone here.
        m_transacao.reset();
        m_lotes.clear();
        m_cnpjCpf.reset();
        throw;
    }
    m_transacao.reset();
    m_lotesAntevistos.clear();
    // The batches exist now: their archives go into the batch folder under their names, never
    // over a file that took a name meanwhile. One that will not go stays in the work folder,
    // which the next run (or batch form) publishes from.
    QString naoPublicado;
    while (!m_zipsDoGrupo.isEmpty()) {
        const QString zip = m_zipsDoGrupo.first();
        if (QFile arquivo(m_privada + zip); !arquivo.rename(m_pasta + zip)) {
            naoPublicado = QStringLiteral("Não foi possível criar o arquivo de lote %1: %2")
                               .arg(m_pasta + zip, arquivo.errorString());
            break;
        }
        m_zipsDoGrupo.removeFirst();
    }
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
    m_lotes.clear();
    m_cnpjCpf.reset();
    if (!naoPublicado.isEmpty())
        throw ErroArquivo(naoPublicado);
    entregaRecusas(resultado);
}

void Execucao::desfazGrupo()
{
    if (!m_transacao)
        return;          // between groups: what is left to publish stays for the next run
    m_transacao.reset(); // rolls the group back
    m_lotesAntevistos.clear();
    for (const LoteAberto &lote : std::as_const(m_lotes))
        m_lotesDaExecucao.remove(lote.idLote);
    for (LoteAberto &lote : m_lotes) {
        if (lote.escrita) {
            lote.escrita.reset();
            QFile::remove(m_privada + lote.zip);
        }
    }
    for (const QString &zip : std::as_const(m_zipsDoGrupo))
        QFile::remove(m_privada + zip);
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

// A ZIP name in use (a file of the folder, an archive of a run's work folder, a batch row's
// name, a batch of this run) moves its stamp one second on: batches are found by their names.
QString Execucao::nomeZipLivre()
{
    QStringList trabalhos;
    for (const QString &d : QDir(m_pasta).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (pastaDeTrabalho(d))
            trabalhos << m_pasta + d + QLatin1Char('/');
    QDateTime momento = agora();
    for (;;) {
        const QString nome = nomeArquivoZip(m_tipo, m_nomeParte, momento);
        const bool emTrabalho =
            std::any_of(trabalhos.cbegin(), trabalhos.cend(), [&](const QString &t) {
                return QFileInfo::exists(t + nome);
            });
        if (!m_zipsUsados.contains(nome) && !QFileInfo::exists(m_pasta + nome) && !emTrabalho &&
            !nomeDeLoteDoLado(m_db, m_tipo.venda, nome))
            return nome;
        momento = momento.addSecs(1);
    }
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

void recolheSobrasLote(QSqlDatabase db, bool venda)
{
    const QString pasta = pastaArquivosLote(venda);
    const QDir dir(pasta);
    for (const QString &nome : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!pastaDeTrabalho(nome))
            continue;
        const QString trabalho = pasta + nome + QLatin1Char('/');
        QLockFile trava(trabalho + TravaTrabalho);
        trava.setStaleLockTime(0);
        if (!trava.tryLock(0))
            continue; // a live run's
        // An archive whose batch row committed is published; anything else the run wrote goes.
        for (const QString &arq : QDir(trabalho).entryList(QDir::Files | QDir::Hidden)) {
            if (arq == TravaTrabalho)
                continue;
            if (arq.endsWith(QLatin1String(".zip")) && !QFileInfo::exists(pasta + arq) &&
                nomeDeLoteDoLado(db, venda, arq) && QFile::rename(trabalho + arq, pasta + arq))
                continue;
            QFile::remove(trabalho + arq);
        }
        trava.unlock();
        QDir(trabalho).removeRecursively();
    }
}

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
    // A failure is logged here and told by the layer above with what the run wrote before it,
    // once the group it broke has been rolled back.
    try {
        Execucao execucao(db, definicao, opcoes);
        execucao.executa(linhas, gerador, resultado);
        resultado.concluida = true;
    } catch (const Abortar &) {
        // stopped by the user: nothing to tell
    } catch (const std::exception &e) {
        const QString erro = textoErro(e).trimmed();
        resultado.falha = textoSuporte(QStringLiteral("AO ") + definicao.acaoFalha, erro);
        GravaLogArquivo(QStringLiteral("ERRO.LOG"),
                        definicao.unidade + QStringLiteral(" - ERRO: ") + erro);
    }
    return resultado;
}
