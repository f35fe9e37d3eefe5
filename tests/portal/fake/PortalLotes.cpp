/*
 * Serves the fake portal's batch pages in both modules: each variant's declarant form, the
 * optional contact and visibility steps, the upload form, the submit page that issues a protocol,
 * and the query, detail and return-file pages. A request follows this path: lote form,
 * submeteLoteSetarVendedor, then contact or visibility, then the upload form and its submit; later
 * the query, the detail page and gerarRetorno. All state lives in one shared Dados. The page
 * handlers reach it through a weak pointer and lock its mutex, and so do the public methods.
 * Through those methods a test can preset the expected declarant, register protocols and per-file
 * outcomes, and read back what was uploaded. Scenario flags tested with p->ligado change
 * individual pages.
 */
#include "tests/portal/fake/PortalLotes.h"

#include <QDate>
#include <QUrl>

#include <zip.h>

namespace {

using O = PortalFalso::Origem;
using R = PortalFalso::Resposta;

// Wraps a body in a minimal UTF-8 HTML document; every page here, including the stored result
// page, goes through it.
QString paginaLotes(const QString &corpo)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>") +
           corpo + QStringLiteral("</body></html>");
}

// One batch operation, as listed by variantes(): its page addresses, the protocol prefix and the
// text the contact page shows.
struct Variante
{
    // lote and envio are full addresses that already start with this module, so lookups compare
    // them directly.
    QString modulo; // /SiscoservAqui or /Siscoserv
    QString lote;
    QString envio;
    // Two letters that open each protocol issued for this variant, for example "IR" in
    // IR2026000001.
    QString prefixo;
    // The heading text the contact page shows for this variant.
    QString marcador;
    // Amendment variants skip the visibility page, and their return numbers are a short sequence,
    // not ten digits.
    bool aditivo = false;
    // Payment and billing variants also skip the visibility page; their return number goes to
    // idPagamento in /SiscoservAqui and to numeroRF in /Siscoserv.
    bool pagamento = false;
};

// Builds the fourteen variants: four RAS-side and four RVS-side registration, rectification and
// amendment variants, three payment variants in /SiscoservAqui and three billing variants in
// /Siscoserv. The amendment paths repeat across modules, but the module prefix keeps every lote
// and envio address distinct.
QList<Variante> variantes()
{
    const QString aqui = QStringLiteral("/SiscoservAqui"), venda = QStringLiteral("/Siscoserv");
    const QString mRAS = QStringLiteral("Incluir RAS em Lote (Incluir Informações Cadastrais)");
    const QString mRVS = QStringLiteral("Incluir RVS em Lote (Incluir Informações Cadastrais)");
    const QString mRP =
        QStringLiteral("Incluir Pagamento em Lote (Incluir Informações Cadastrais)");
    // Joins the module to each relative path so that lote and envio become complete addresses;
    // aditivo and pagamento default to false.
    const auto v = [](QString m,
                      const char *l,
                      const char *s,
                      const char *p,
                      QString mk,
                      bool ad = false,
                      bool pg = false) {
        return Variante{
            m, m + QLatin1String(l), m + QLatin1String(s), QLatin1String(p), mk, ad, pg};
    };
    return {
        v(aqui, "/loteInformarVendedorIncluirRAS.do", "/submeteLoteIncluirRAS.do", "IR", mRAS),
        v(aqui, "/loteInformarVendedorRetificarRAS.do", "/submeteLoteRetificarRAS.do", "RR", mRAS),
        v(aqui,
          "/loteInformarVendedorIncluirTermoAditivo.do",
          "/submeteLoteIncluirTermoAditivo.do",
          "IA",
          mRAS,
          true),
        v(aqui,
          "/loteInformarVendedorRetificarTermoAditivo.do",
          "/submeteLoteRetificarTermoAditivo.do",
          "RA",
          mRAS,
          true),
        v(venda, "/loteInformarVendedorIncluirRVS.do", "/submeteLoteIncluirRVS.do", "IR", mRVS),
        v(venda, "/loteInformarVendedorRetificarRVS.do", "/submeteLoteRetificarRVS.do", "RR", mRVS),
        v(venda,
          "/loteInformarVendedorIncluirTermoAditivo.do",
          "/submeteLoteIncluirTermoAditivo.do",
          "IA",
          mRVS,
          true),
        v(venda,
          "/loteInformarVendedorRetificarTermoAditivo.do",
          "/submeteLoteRetificarTermoAditivo.do",
          "RA",
          mRVS,
          true),
        v(aqui,
          "/loteInformarVendedorIncluirPagamento.do",
          "/submeteLoteIncluirPagamento.do",
          "IP",
          mRP,
          false,
          true),
        v(aqui,
          "/loteInformarVendedorCancelarPagamento.do",
          "/submeteLoteCancelarPagamento.do",
          "CP",
          mRP,
          false,
          true),
        v(aqui,
          "/loteInformarVendedorRetificarPagamentoRAS.do",
          "/submeteLoteRetificarPagamentoRAS.do",
          "RP",
          mRP,
          false,
          true),
        v(venda,
          "/loteInformarVendedorFaturamentoRVS.do",
          "/submeteLoteFaturamentoRVS.do",
          "IF",
          mRVS,
          false,
          true),
        v(venda,
          "/loteInformarVendedorCancelarFaturamentoRVS.do",
          "/submeteLoteCancelarFaturamentoRVS.do",
          "CF",
          mRVS,
          false,
          true),
        v(venda,
          "/loteInformarVendedorRetificarFaturamentoRVS.do",
          "/submeteLoteRetificarFaturamentoRVS.do",
          "RF",
          mRVS,
          false,
          true),
    };
}

// Lists the archive's entry names in index order; returns an empty list when the bytes do not open
// as a ZIP.
QStringList lerZip(const QByteArray &dados)
{
    QStringList nomes;
    zip_error_t erro;
    zip_error_init(&erro);
    // With freep 0, libzip reads the caller's buffer without owning it, so dados must outlive z;
    // it does, because z is discarded before returning.
    zip_source_t *fonte =
        zip_source_buffer_create(dados.constData(), zip_uint64_t(dados.size()), 0, &erro);
    if (!fonte)
        return nomes;
    // On success the archive takes ownership of the source, so the source is freed by hand only on
    // the failure path.
    zip_t *z = zip_open_from_source(fonte, ZIP_RDONLY, &erro);
    if (!z) {
        zip_source_free(fonte);
        return nomes;
    }
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        nomes << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    // zip_discard closes the read-only archive without writing anything back.
    zip_discard(z);
    return nomes;
}

// The bytes of the archive's entry named; empty when there is none.
QByteArray lerEntradaZip(const QByteArray &dados, const QString &nome)
{
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t *fonte =
        zip_source_buffer_create(dados.constData(), zip_uint64_t(dados.size()), 0, &erro);
    if (!fonte)
        return {};
    zip_t *z = zip_open_from_source(fonte, ZIP_RDONLY, &erro);
    if (!z) {
        zip_source_free(fonte);
        return {};
    }
    QByteArray r;
    zip_stat_t st;
    zip_stat_init(&st);
    const QByteArray n = nome.toUtf8();
    // Reads only when the entry exists and its size is known; the size sets the buffer length in
    // advance.
    if (zip_stat(z, n.constData(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t *f = zip_fopen(z, n.constData(), 0)) {
            r.resize(qsizetype(st.size));
            // A short read clears the result, so the caller never receives a partial entry.
            if (zip_fread(f, r.data(), st.size) != zip_int64_t(st.size))
                r.clear();
            zip_fclose(f);
        }
    }
    zip_discard(z);
    return r;
}

// The CNPJ/CPF typed without its punctuation; empty when it is not 11 or 14 digits.
QString digitosDeclarante(const QString &digitado)
{
    // Strips spaces and the usual separators, then rejects anything else. For example,
    // "123.456.789-00" becomes the 11 digits 12345678900.
    QString d = digitado.trimmed();
    d.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
    // QChar::isDigit also accepts non-ASCII digits, so the check above 0x7f keeps only ASCII 0 to
    // 9.
    for (const QChar c : std::as_const(d))
        if (!c.isDigit() || c.unicode() > 0x7f)
            return {};
    return d.size() == 11 || d.size() == 14 ? d : QString();
}

} // namespace

// State shared by the public methods and every page handler; each access happens under mutex.
struct PortalLotes::Dados
{
    PortalFalso *portal = nullptr;
    mutable std::mutex mutex;
    // Filled by uploads and by recebido(); its keys are the protocols that protocolos() reports.
    QMap<QString, QStringList> entradas; // protocol -> ZIP entries
    // Only real uploads store bytes here, so conteudo() finds nothing for a protocol registered
    // through recebido().
    QMap<QString, QByteArray> zips;      // protocol -> the ZIP as uploaded
    QMap<QString, Variante> variantePorProtocolo;
    // Outcomes preset by desfecho(), keyed by entry file name across all protocols; gerarRetorno
    // uses them instead of generated records.
    QMap<QString, RegistroRetorno> desfechos;
    // The last submit page, already filled by preenche; a GET on any submit address returns it
    // again, which is how the framed result page gets its content.
    QString ultimoResultado;
    QString ultimaConsulta; // the protocol the second detail page shows
    QString declarante;     // digits; empty: any CNPJ/CPF
    // A single counter for every variant and module, so protocol suffixes keep rising across them.
    int serie = 0;
    // Counts the contact pages shown; contato1 shows one only while this is zero.
    int contatos = 0;
};

// Builds an in-memory archive where each entry named n holds "<x>n</x>". corpos keeps those bodies
// alive until zip_close writes them, because the sources only point into them.
QByteArray zipCom(const QStringList &nomes)
{
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t *destino = zip_source_buffer_create(nullptr, 0, 0, &erro);
    // Keeping the destination source stops zip_close from freeing it, so the finished bytes can
    // still be read back below.
    zip_source_keep(destino);
    zip_t *z = zip_open_from_source(destino, ZIP_TRUNCATE, &erro);
    QList<QByteArray> corpos;
    for (const QString &n : nomes) {
        corpos << ("<x>" + n.toUtf8() + "</x>");
        zip_source_t *s =
            zip_source_buffer(z, corpos.last().constData(), zip_uint64_t(corpos.last().size()), 0);
        zip_file_add(z, n.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
    }
    zip_close(z);
    QByteArray r;
    // Reopens the written buffer, measures it by seeking to the end, then copies it whole into r.
    zip_source_open(destino);
    zip_source_seek(destino, 0, SEEK_END);
    const zip_int64_t tamanho = zip_source_tell(destino);
    zip_source_seek(destino, 0, SEEK_SET);
    r.resize(tamanho);
    zip_source_read(destino, r.data(), zip_uint64_t(tamanho));
    zip_source_close(destino);
    zip_source_free(destino);
    return r;
}

PortalLotes::PortalLotes(PortalFalso &portal)
    : d(std::make_shared<Dados>())
{
    d->portal = &portal;
    // The handlers capture a weak pointer so that the portal holding them does not keep Dados
    // alive; after PortalLotes is gone, each handler falls back to a plain or empty answer.
    std::weak_ptr<Dados> fraco = d;
    PortalFalso *p = &portal;
    // Every page here is wrapped by paginaLotes and then passed through the portal's preenche
    // before it is sent.
    const auto html = [p](const QString &corpo) {
        return R::html(p->preenche(paginaLotes(corpo)));
    };

    // The upload form: a multipart post of the file field arquivoLote to the variant's submit
    // address.
    const auto paginaEnvio = [html](const Variante &v) {
        return html(QStringLiteral("<form method=\"post\" enctype=\"multipart/form-data\" "
                                   "action=\"{A}%1\"><input type=\"file\" id=\"file\" "
                                   "name=\"arquivoLote\"><input type=\"submit\" id=\"avancar\" "
                                   "value=\"Enviar\"></form>")
                        .arg(v.envio));
    };
    const QList<Variante> lista = variantes();
    // Registers two pages per variant, the declarant form and the submit page, at the variant's
    // own addresses.
    for (const Variante &v : lista) {
        // L: the declarant.
        p->pagina(O::Aplicacao, v.lote, [html, v](const PortalFalso::Requisicao &) {
            // The hidden variante field carries the full lote address; the set-declarant handler
            // uses it to find the variant again.
            return html(QStringLiteral("<h2>Lote</h2><form method=\"post\" "
                                       "action=\"{A}%1/submeteLoteSetarVendedor.do\">"
                                       "<input type=\"hidden\" name=\"variante\" value=\"%2\">"
                                       "<input type=\"text\" name=\"cpfjVendedor\">"
                                       "<input type=\"submit\" id=\"avancar\" value=\"Avançar\">"
                                       "</form>")
                            .arg(v.modulo, v.lote));
        });
        // S: the upload arrives, the protocol is issued.
        p->pagina(O::Aplicacao, v.envio, [p, fraco, v](const PortalFalso::Requisicao &r) {
            auto d = fraco.lock();
            if (!d)
                return R::html("<p>fim</p>");
            // A GET returns the last stored result page, whichever variant produced it; this is
            // the address the quadro frame loads.
            if (r.metodo == QLatin1String("GET")) {
                std::lock_guard t(d->mutex);
                return R::html(d->ultimoResultado);
            }
            // A post without a file still issues a protocol, just with no entries.
            const QStringList nomes =
                r.arquivos.isEmpty() ? QStringList() : lerZip(r.arquivos[0].conteudo);
            QString protocolo;
            {
                std::lock_guard t(d->mutex);
                // Builds the protocol from the prefix, "2026" and the counter padded to six
                // digits. For example, the first upload of IR gives IR2026000001, or ZZ2026000001
                // when prefixoErrado is on.
                const QString prefixo =
                    p->ligado("prefixoErrado") ? QStringLiteral("ZZ") : v.prefixo;
                protocolo =
                    prefixo + QStringLiteral("2026%1").arg(++d->serie, 6, 10, QLatin1Char('0'));
                d->entradas.insert(protocolo, nomes);
                if (!r.arquivos.isEmpty())
                    d->zips.insert(protocolo, r.arquivos[0].conteudo);
                d->variantePorProtocolo.insert(protocolo, v);
            }
            // With rejeitados the status is NR and each entry gets an E100 error row; otherwise
            // the status is EP.
            const bool rejeita = p->ligado("rejeitados");
            QString corpo;
            // semTabela drops the protocol table; tabelaLonga appends text in the same cell after
            // the bold protocol.
            if (!p->ligado("semTabela")) {
                const QString extra = p->ligado("tabelaLonga")
                                          ? QStringLiteral(" - Situação do lote recebida")
                                          : QString();
                corpo +=
                    QStringLiteral("<table><tr><td>Nº do Protocolo<b>%1</b>%2</td></tr></table>")
                        .arg(protocolo, extra);
            }
            corpo += QStringLiteral("<table><tr><td>Situação</td><td>%1</td></tr></table>")
                         .arg(rejeita ? QStringLiteral("NR") : QStringLiteral("EP"));
            if (rejeita) {
                corpo += QStringLiteral("<table>");
                for (const QString &n : nomes)
                    corpo += QStringLiteral("<tr><td>%1</td><td>Erro</td><td>E100 - Arquivo %1 "
                                            "rejeitado</td></tr>")
                                 .arg(n);
                corpo += QStringLiteral("</table>");
            }
            // Filled once here and stored, so the GET path above returns exactly what this post
            // returned.
            const QString texto = p->preenche(paginaLotes(corpo));
            {
                std::lock_guard t(d->mutex);
                d->ultimoResultado = texto;
            }
            // With quadro, the post answers with a redirect to quadroResultado instead of the page
            // itself.
            if (p->ligado("quadro"))
                return R::redireciona(p->hostAplicacao() + v.modulo +
                                      QStringLiteral("/quadroResultado.do"));
            return R::html(texto);
        });
    }

    // Registers, once per module, the pages that all of that module's variants share.
    for (const QString &modulo : {QStringLiteral("/SiscoservAqui"), QStringLiteral("/Siscoserv")}) {
        const QString consulta = modulo == QLatin1String("/SiscoservAqui")
                                     ? QStringLiteral("/loteInformarVendedorConsultarRAS.do")
                                     : QStringLiteral("/loteInformarVendedorConsultarRVS.do");
        // The set-declarant page of every variant and of the query.
        p->pagina(
            O::Aplicacao,
            modulo + QStringLiteral("/submeteLoteSetarVendedor.do"),
            [p, fraco, html, paginaEnvio, lista, modulo, consulta](
                const PortalFalso::Requisicao &r) {
                // If Dados is gone, esperado stays empty below, so any well-formed CNPJ/CPF is
                // accepted.
                auto d = fraco.lock();
                const QString digitado = r.campos.value(QStringLiteral("cpfjVendedor"));
                const QString digitos = digitosDeclarante(digitado);
                QString esperado;
                if (d) {
                    std::lock_guard t(d->mutex);
                    esperado = d->declarante;
                }
                // Rejects input that is not 11 or 14 digits. It also rejects a declarant that
                // differs from the one set through declarante(); no step after this runs on a
                // rejection.
                if (digitos.isEmpty() || (!esperado.isEmpty() && digitos != esperado))
                    return html(QStringLiteral("<div id=\"erroDeclarante\">CNPJ/CPF do declarante "
                                               "inválido: %1</div>")
                                    .arg(digitado.toHtmlEscaped()));
                const QString variante = r.campos.value(QStringLiteral("variante"));
                if (variante == modulo + consulta)
                    return html(
                        QStringLiteral(
                            "<form method=\"post\" action=\"{A}%1/submeteLoteDetalhaLote.do\">"
                            "<input type=\"text\" name=\"nProtocolo\">"
                            "<input type=\"submit\" name=\"avancar\" value=\"Consultar\"></form>")
                            .arg(modulo));
                // An unmatched variante leaves v default-constructed, so the upload form that
                // follows points at an empty submit address.
                Variante v;
                for (const Variante &x : lista)
                    if (x.lote == variante)
                        v = x;
                bool contato = false;
                if (d) {
                    std::lock_guard t(d->mutex);
                    // contato2 shows the contact page on every pass. contato1 shows it only when
                    // contatos is still zero, and the counter is shared by all variants and both
                    // modules, so only the first pass of the whole run sees it.
                    if (p->ligado("contato2") || (p->ligado("contato1") && d->contatos == 0)) {
                        ++d->contatos;
                        contato = true;
                    }
                }
                if (contato)
                    return html(
                        QStringLiteral(
                            "<div><span>%1</span></div><form method=\"post\" "
                            "action=\"{A}%2/salvarResponsavel.do\">"
                            "<input name=\"telefoneUsuario\"><input name=\"emailUsuario\">"
                            "<input name=\"enderecoUsuario\">"
                            "<input type=\"submit\" title=\"Salvar\" value=\"Salvar\"></form>")
                            .arg(v.marcador, modulo));
                // The visibility choice appears only for plain registration and rectification
                // variants; its post leads on to the same upload form.
                if (p->ligado("visibilidade") && !v.aditivo && !v.pagamento)
                    return html(
                        QStringLiteral(
                            "<form method=\"post\" "
                            "action=\"{A}%1/submeteLoteSalvaVisibilidade.do\">"
                            "<input type=\"hidden\" name=\"variante\" value=\"%2\">"
                            "<input type=\"radio\" name=\"salvarOpcaoVisibilidade\" value=\"1\">"
                            "<input type=\"submit\" name=\"naointeressa\" value=\"Não "
                            "interessa\"></form>")
                            .arg(modulo, v.lote));
                return paginaEnvio(v);
            });
        p->pagina(O::Aplicacao,
                  modulo + QStringLiteral("/submeteLoteSalvaVisibilidade.do"),
                  [paginaEnvio, lista](const PortalFalso::Requisicao &r) {
                      Variante v;
                      for (const Variante &x : lista)
                          if (x.lote == r.campos.value(QStringLiteral("variante")))
                              v = x;
                      return paginaEnvio(v);
                  });
        p->pagina(O::Aplicacao,
                  modulo + QStringLiteral("/salvarResponsavel.do"),
                  [html](const PortalFalso::Requisicao &) {
                      return html(QStringLiteral("<p>Dados salvos.</p>"));
                  });
        p->pagina(O::Aplicacao,
                  modulo + QStringLiteral("/quadroResultado.do"),
                  [html, fraco, p](const PortalFalso::Requisicao &) {
                      // The result page inside a frame, at the submit page's address.
                      QString envio;
                      if (auto d = fraco.lock()) {
                          std::lock_guard t(d->mutex);
                          // Frames the submit address of the most recently inserted protocol. QMap
                          // orders by key, so this is the greatest protocol, not necessarily the
                          // latest upload.
                          if (!d->variantePorProtocolo.isEmpty())
                              envio = d->variantePorProtocolo.last().envio;
                      }
                      Q_UNUSED(p)
                      return html(QStringLiteral("<h1>Resultado</h1><iframe src=\"{A}%1\" "
                                                 "width=\"600\" height=\"300\"></iframe>")
                                      .arg(envio));
                  });
        p->pagina(O::Aplicacao,
                  modulo + consulta,
                  [html, modulo, consulta](const PortalFalso::Requisicao &) {
                      return html(
                          QStringLiteral("<h2>Consultar lote</h2><form method=\"post\" "
                                         "action=\"{A}%1/submeteLoteSetarVendedor.do\">"
                                         "<input type=\"hidden\" name=\"variante\" value=\"%1%2\">"
                                         "<input type=\"text\" name=\"cpfjVendedor\">"
                                         "<input type=\"submit\" id=\"avancar\" value=\"Avançar\">"
                                         "</form>")
                              .arg(modulo, consulta));
                  });
        // Builds the detail page; with semRetorno it has no link to generate the return file.
        const auto detalhe = [html, modulo, p](const QString &protocolo) {
            if (p->ligado("semRetorno"))
                return html(
                    QStringLiteral("<h2>Lote %1</h2><p>Em processamento.</p>").arg(protocolo));
            return html(
                QStringLiteral(
                    "<h2>Lote %1</h2><a id=\"Gerar Arquivo de Retorno\" "
                    "href=\"{A}%2/gerarRetorno.do?protocolo=%1\">Gerar Arquivo de Retorno</a>")
                    .arg(protocolo, modulo));
        };
        p->pagina(O::Aplicacao,
                  modulo + QStringLiteral("/submeteLoteDetalhaLote.do"),
                  [p, fraco, detalhe, modulo](const PortalFalso::Requisicao &r) {
                      const QString protocolo = r.campos.value(QStringLiteral("nProtocolo"));
                      // With detalhe, the protocol is stored and the browser is redirected to
                      // loteDetalhaLote, which reads it back. The stored value is shared by both
                      // modules.
                      if (p->ligado("detalhe")) {
                          if (auto d = fraco.lock()) {
                              std::lock_guard t(d->mutex);
                              d->ultimaConsulta = protocolo;
                          }
                          return R::redireciona(p->hostAplicacao() + modulo +
                                                QStringLiteral("/loteDetalhaLote.do"));
                      }
                      return detalhe(protocolo);
                  });
        p->pagina(O::Aplicacao,
                  modulo + QStringLiteral("/loteDetalhaLote.do"),
                  [detalhe, fraco](const PortalFalso::Requisicao &) {
                      QString protocolo;
                      if (auto d = fraco.lock()) {
                          std::lock_guard t(d->mutex);
                          protocolo = d->ultimaConsulta;
                      }
                      return detalhe(protocolo);
                  });
        p->pagina(O::Aplicacao,
                  modulo + QStringLiteral("/gerarRetorno.do"),
                  [p, fraco](const PortalFalso::Requisicao &r) {
                      const QString protocolo = r.consulta.value(QStringLiteral("protocolo"));
                      QList<RegistroRetorno> registros;
                      if (auto d = fraco.lock()) {
                          std::lock_guard t(d->mutex);
                          // An unknown protocol gives no entries, and so a return file with no
                          // records.
                          const Variante v = d->variantePorProtocolo.value(protocolo);
                          int n = 0;
                          // Makes one record per entry, in upload order. n counts only the
                          // generated records. For example, with entries a, b and c and an outcome
                          // preset for b, a gets 0000004001 and c gets 0000004002 (1 and 2 for an
                          // amendment variant).
                          for (const QString &nome : d->entradas.value(protocolo)) {
                              RegistroRetorno reg;
                              if (d->desfechos.contains(nome)) {
                                  // A preset outcome replaces the whole generated record; only the
                                  // file name is set afterwards.
                                  reg = d->desfechos.value(nome);
                              } else {
                                  ++n;
                                  // Amendment numbers are the record's own short sequence.
                                  const QString numero =
                                      v.aditivo ? QString::number(n)
                                                : QStringLiteral("%1").arg(
                                                      n + 4000, 10, 10, QLatin1Char('0'));
                                  reg.status = QStringLiteral("PS");
                                  reg.dataGeracao = QDate(2026, 12, 13);
                                  if (v.pagamento && v.modulo == QLatin1String("/SiscoservAqui"))
                                      reg.idPagamento = numero;
                                  else if (v.pagamento)
                                      reg.numeroRF = numero;
                                  else if (v.modulo == QLatin1String("/SiscoservAqui"))
                                      reg.numeroRAS = numero;
                                  else
                                      reg.numeroRVS = numero;
                              }
                              reg.nomeArquivo = nome;
                              registros << reg;
                          }
                      }
                      // The attachment name; the first flag that is on wins, and the default is
                      // the protocol plus ".xml".
                      QString nome = protocolo + QStringLiteral(".xml");
                      if (p->ligado("nomeSemExtensao"))
                          nome = protocolo;
                      else if (p->ligado("nomeMaiusculo"))
                          nome = protocolo + QStringLiteral(".XML");
                      else if (p->ligado("nomeHostil"))
                          nome = QStringLiteral("../../PRAVENTO.INI");
                      else if (p->ligado("nomeWindows"))
                          nome = QStringLiteral("C:\\x.xml");
                      else if (p->ligado("nomeWindowsEscapado"))
                          nome = QStringLiteral("C:\\\\x.xml");
                      QByteArray corpo = escreveRetorno(registros);
                      // Inserts a DOCTYPE declaring an external entity just after the XML
                      // declaration. This only happens when escreveRetorno's output contains that
                      // exact declaration text.
                      if (p->ligado("retornoComDTD"))
                          corpo.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE "
                                        "RetornoLote [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>");
                      // semNome answers with the bytes only, with no attachment name.
                      if (p->ligado("semNome")) {
                          // No name proposed: the browser only has the address.
                          R semNome;
                          semNome.tipo = "application/octet-stream";
                          semNome.corpo = corpo;
                          return semNome;
                      }
                      return R::anexo(nome, corpo);
                  });
    }
}

// Stores only the digits. Input that is not 11 or 14 digits stores an empty value, and then any
// declarant is accepted.
void PortalLotes::declarante(const QString &cnpjCpf)
{
    std::lock_guard t(d->mutex);
    d->declarante = digitosDeclarante(cnpjCpf);
}

// Registers a protocol without an upload: the serie counter is untouched and no archive bytes are
// stored. An envio that matches no variant leaves the default variant, with no module and neither
// aditivo nor pagamento set.
void PortalLotes::recebido(const QString &protocolo,
                           const QString &envio,
                           const QStringList &entradas)
{
    Variante v;
    for (const Variante &x : variantes())
        if (x.envio == envio)
            v = x;
    std::lock_guard t(d->mutex);
    d->entradas.insert(protocolo, entradas);
    d->variantePorProtocolo.insert(protocolo, v);
}

// Applies to every entry with this file name, in any protocol, each time gerarRetorno runs
// afterwards.
void PortalLotes::desfecho(const QString &nomeArquivo, const RegistroRetorno &r)
{
    std::lock_guard t(d->mutex);
    d->desfechos.insert(nomeArquivo, r);
}

QStringList PortalLotes::entradas(const QString &protocolo) const
{
    std::lock_guard t(d->mutex);
    return d->entradas.value(protocolo);
}

// Returned in QMap key order, that is sorted by protocol, not by arrival.
QStringList PortalLotes::protocolos() const
{
    std::lock_guard t(d->mutex);
    return d->entradas.keys();
}

// Empty for a protocol that was never uploaded or registered.
QString PortalLotes::envio(const QString &protocolo) const
{
    std::lock_guard t(d->mutex);
    const auto v = d->variantePorProtocolo.constFind(protocolo);
    return v == d->variantePorProtocolo.cend() ? QString() : v->envio;
}

QByteArray PortalLotes::conteudo(const QString &protocolo, const QString &entrada) const
{
    // Copies the archive under the lock and reads it after releasing it. The result is empty when
    // the protocol has no stored archive or the entry is absent.
    QByteArray zip;
    {
        std::lock_guard t(d->mutex);
        zip = d->zips.value(protocolo);
    }
    return lerEntradaZip(zip, entrada);
}
