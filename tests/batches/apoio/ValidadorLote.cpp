/*
 * Test-support checks for batch data files and ZIP packages of them, using libzip. validaZipLote
 * collects failures rather than stopping at the first, except when the archive cannot be opened.
 * It checks the package name and size, then each entry: flat, .xml, unique, unencrypted and
 * readable. Each such entry's content goes through validaArquivoLote and contributes its type and
 * rectified keys. Package-wide rules follow: at least one data file, a single type and no key
 * rectified twice. The gtest helpers turn failure lists into AssertionResults with readable text.
 * amostrasLote and amostraLote supply sample files, and entradasZipLote reads an archive back into
 * a name-to-bytes map.
 */
#include "tests/batches/apoio/ValidadorLote.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <zip.h>

namespace {

// Adds a failure not tied to an entry; caminho fills the second field and the entry name stays
// empty.
void falha(QList<FalhaLote> &falhas,
           const QString &caminho,
           RegraLote regra,
           const QString &descricao)
{
    falhas.append(FalhaLote{{}, caminho, regra, descricao});
}

} // namespace

QList<FalhaLote>
validaZipLote(const QByteArray &bytes, const QString &nomeZip, const ContextoValidacao &contexto)
{
    // Starts from the name check so every problem is reported together. An oversize package is
    // recorded, but reading still goes on.
    QList<FalhaLote> falhas = validaNomeZipLote(nomeZip);
    if (bytes.size() > LimiteZipLote)
        falha(falhas,
              {},
              RegraLote::ZipTamanho,
              QStringLiteral("%1 bytes, mais de %2").arg(bytes.size()).arg(LimiteZipLote));

    zip_error_t erro;
    zip_error_init(&erro);
    // A freep of 0 leaves the bytes owned by the caller. They outlive the archive, which is
    // discarded before return.
    zip_source_t *fonte =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &erro);
    zip_t *z = fonte ? zip_open_from_source(fonte, ZIP_RDONLY | ZIP_CHECKCONS, &erro) : nullptr;
    if (!z) {
        falha(falhas, {}, RegraLote::ZipIlegivel, QString::fromUtf8(zip_error_strerror(&erro)));
        // When opening fails, the source still belongs to the caller and must be freed. On success
        // the archive owns it, and zip_discard releases it.
        if (fonte)
            zip_source_free(fonte);
        zip_error_fini(&erro);
        return falhas;
    }
    zip_error_fini(&erro);

    const zip_int64_t total = zip_get_num_entries(z, 0);
    QSet<QString> nomes;
    QStringList tipos;
    // Maps each rectified key to the first entry that holds it, for the duplicate message.
    QHash<QString, QString> retificados; // key -> the entry that holds it
    int dados = 0;
    for (zip_int64_t i = 0; i < total; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) {
            falha(falhas, {}, RegraLote::ZipIlegivel, QStringLiteral("entrada %1 ilegível").arg(i));
            continue;
        }
        const QString nome = QString::fromUtf8(st.name);
        auto entrada = [&](const QString &descricao) {
            falhas.append(FalhaLote{nome, {}, RegraLote::ZipEntrada, descricao});
        };
        // The order matters: nested and non-.xml entries are rejected before the duplicate check,
        // so they never enter nomes. Only the second and later copies of a name are reported.
        if (nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\'))) {
            entrada(QStringLiteral("entrada em pasta"));
            continue;
        }
        if (!nome.endsWith(QLatin1String(".xml"))) {
            entrada(QStringLiteral("não é um arquivo de dados"));
            continue;
        }
        if (nomes.contains(nome)) {
            entrada(QStringLiteral("entrada repetida"));
            continue;
        }
        nomes.insert(nome);
        // encryption_method is read only when the stat marks it valid.
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            entrada(QStringLiteral("entrada cifrada"));
            continue;
        }
        QByteArray conteudo;
        zip_file_t *arq = zip_fopen_index(z, zip_uint64_t(i), 0);
        bool lido = arq != nullptr;
        if (arq) {
            char bloco[65536];
            zip_int64_t n = 0;
            while ((n = zip_fread(arq, bloco, sizeof bloco)) > 0)
                conteudo.append(bloco, qsizetype(n));
            // zip_fread returns 0 at the end and -1 on error. The entry counts as read only if the
            // loop ended at 0.
            lido = n == 0;
            zip_fclose(arq);
        }
        if (!lido) {
            falhas.append(
                FalhaLote{nome, {}, RegraLote::ZipIlegivel, QStringLiteral("entrada ilegível")});
            continue;
        }
        // Counts entries that were read, even if their content later fails validation.
        ++dados;
        // Each failure is copied so it can be tagged with the entry name.
        for (FalhaLote f : validaArquivoLote(conteudo, nome, contexto)) {
            f.arquivo = nome;
            falhas.append(f);
        }
        // Keeps the first-seen order of distinct non-empty types for the mixed-type message.
        if (const QString tipo = tipoArquivoLote(conteudo);
            !tipo.isEmpty() && !tipos.contains(tipo))
            tipos << tipo;
        // A key already held by an earlier entry, or repeated within this one, is reported with
        // the first holder's name. The mapping is kept from the first holder only.
        for (const QString &chave : chavesRetificadasLote(conteudo)) {
            if (retificados.contains(chave))
                falhas.append(FalhaLote{
                    nome,
                    {},
                    RegraLote::ZipRetificacaoDupla,
                    QStringLiteral("%1 já retificado em %2").arg(chave, retificados.value(chave))});
            else
                retificados.insert(chave, nome);
        }
    }
    zip_discard(z);
    if (dados == 0)
        falha(falhas, {}, RegraLote::ZipVazio, QStringLiteral("nenhum arquivo de dados"));
    // For example, two types A and B give "arquivos de tipos diferentes: A, B".
    if (tipos.size() > 1)
        falha(falhas,
              {},
              RegraLote::ZipMisto,
              QStringLiteral("arquivos de tipos diferentes: %1")
                  .arg(tipos.join(QStringLiteral(", "))));
    return falhas;
}

QList<FalhaLote> validaArquivoZipLote(const QString &caminho, const ContextoValidacao &contexto)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {FalhaLote{{}, {}, RegraLote::ZipIlegivel, f.errorString()}};
    // Only the file name, without its folders, goes to the name check.
    return validaZipLote(f.readAll(), QFileInfo(caminho).fileName(), contexto);
}

// Lets gtest print a FalhaLote in the same form as the assertion messages.
void PrintTo(const FalhaLote &falha, std::ostream *os)
{
    *os << descreveFalhas({falha}).toStdString();
}

testing::AssertionResult arquivoLoteAceito(const QByteArray &bytes,
                                           const QString &nomeArquivo,
                                           const ContextoValidacao &contexto)
{
    const QList<FalhaLote> falhas = validaArquivoLote(bytes, nomeArquivo, contexto);
    if (falhas.isEmpty())
        return testing::AssertionSuccess();
    // The message includes the whole rejected file, to show what was produced.
    return testing::AssertionFailure() << "arquivo de lote recusado:\n"
                                       << descreveFalhas(falhas).toStdString() << "\n"
                                       << bytes.toStdString();
}

testing::AssertionResult zipLoteAceito(const QString &caminho, const ContextoValidacao &contexto)
{
    const QList<FalhaLote> falhas = validaArquivoZipLote(caminho, contexto);
    if (falhas.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "lote recusado " << caminho.toStdString() << ":\n"
                                       << descreveFalhas(falhas).toStdString();
}

const QList<AmostraLote> &amostrasLote()
{
    // Natural persons carry CnpjGastoPessoal and no TipoVinculacao; legal entities the opposite.
    static const QString cpf = QStringLiteral("12345678909");
    static const QString cnpj = QStringLiteral("11222333000181");
    // Built once on first call and shared by reference afterwards.
    static const QList<AmostraLote> amostras{
        {QStringLiteral("IncluirRAS.xml"), QStringLiteral("IncluirRAS"), cpf},
        {QStringLiteral("RetificarRAS.xml"), QStringLiteral("RetificarRAS"), cnpj},
        {QStringLiteral("IncluirRVS.xml"), QStringLiteral("IncluirRVS"), cnpj},
        {QStringLiteral("RetificarRVS.xml"), QStringLiteral("RetificarRVS"), cpf},
        {QStringLiteral("IncluirAditivoRAS.xml"), QStringLiteral("IncluirAditivo RAS"), cpf},
        {QStringLiteral("IncluirAditivoRVS.xml"), QStringLiteral("IncluirAditivo RVS"), cnpj},
        {QStringLiteral("RetificarAditivoRAS.xml"), QStringLiteral("RetificarAditivo RAS"), cpf},
        {QStringLiteral("RetificarAditivoRVS.xml"), QStringLiteral("RetificarAditivo RVS"), cnpj},
        {QStringLiteral("InclusaoPagamento.xml"), QStringLiteral("InclusaoPagamento"), cnpj},
        {QStringLiteral("CancelarPagamento.xml"), QStringLiteral("CancelarPagamento"), cnpj},
        {QStringLiteral("RetificarPagamento.xml"), QStringLiteral("RetificarPagamento"), cnpj},
        {QStringLiteral("InclusaoFatura.xml"), QStringLiteral("InclusaoFatura"), cnpj},
        {QStringLiteral("CancelarFatura.xml"), QStringLiteral("CancelarFatura"), cnpj},
        {QStringLiteral("RetificarFatura.xml"), QStringLiteral("RetificarFatura"), cnpj},
    };
    return amostras;
}

QByteArray amostraLote(const QString &arquivo)
{
    // The sample folder comes from a string-literal macro. A missing file yields an empty array
    // rather than a failure.
    QFile f(QStringLiteral(PRAVENTUM_AMOSTRAS_LOTE "/") + arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QHash<QString, QByteArray> entradasZipLote(const QString &caminho)
{
    QHash<QString, QByteArray> r;
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    if (!z) {
        ADD_FAILURE() << "cannot open " << caminho.toStdString();
        return r;
    }
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // Each buffer is sized from the stat. An entry that cannot be opened is still inserted, as
        // zeros of its listed size.
        QByteArray dados(qsizetype(st.size), '\0');
        if (zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0)) {
            zip_fread(f, dados.data(), st.size);
            zip_fclose(f);
        }
        r.insert(QString::fromUtf8(st.name), dados);
    }
    zip_discard(z);
    return r;
}
