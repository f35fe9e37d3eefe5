/*
 * Describes the portal's batch flows, and holds helpers for the single-record and return-file
 * pages. The kinds 3, 4, 5 and 7 upload a batch and 1, 2, 6 and 8 query one; each query kind is
 * mapped to the upload kind of its side. Each side has a table of batch kinds, giving each kind's
 * protocol prefix and batch-name column. Built on that table, a list made once per process holds
 * each upload variant's pages, tables, keys and file columns; varianteLote finds a variant in it.
 * The rest are pure helpers for file checks, file names, address and phone text, page scraping and
 * messages.
 */
#include "portal/LotePortal.h"

#include "batches/nucleo/NomesLote.h"

#include <QDir>
#include <QFileInfo>

#include <array>

bool fluxoEnvioLote(int nTipoAcao)
{
    return nTipoAcao == 3 || nTipoAcao == 4 || nTipoAcao == 5 || nTipoAcao == 7;
}

bool fluxoConsultaLote(int nTipoAcao)
{
    return nTipoAcao == 1 || nTipoAcao == 2 || nTipoAcao == 6 || nTipoAcao == 8;
}

namespace {

// The batch kinds of a side with their protocol prefix and batch-name column, registration
// first. Query kinds use the table of the upload kind of the same side.
struct TipoDoLado
{
    // Nenhum stands for the side's plain registration batch, always the first entry of a side.
    TipoLote tipo;
    const char *prefixo;
    const char *coluna;
};

// Maps a query kind to the upload kind of the same side (1→3, 2→4, 6→5, 8→7). Any other kind comes
// back unchanged, so upload kinds map to themselves.
int envioDoLado(int nTipoAcao)
{
    switch (nTipoAcao) {
    case 1:
        return 3;
    case 2:
        return 4;
    case 6:
        return 5;
    case 8:
        return 7;
    default:
        return nTipoAcao;
    }
}

// Because the kind goes through envioDoLado first, query and upload kinds share one table. An
// unknown kind gets an empty list, so every lookup over it fails.
QList<TipoDoLado> tiposDoLado(int nTipoAcao)
{
    switch (envioDoLado(nTipoAcao)) {
    case 3:
        return {{TipoLote::Nenhum, "IR", "LOTE"},
                {TipoLote::RetifRAS, "RR", "LOTE_RETIF"},
                {TipoLote::AditivoRAS, "IA", "LOTE_ADITIVO"},
                {TipoLote::RetifAditivoRAS, "RA", "LOTE_ADITIVO_RETIF"}};
    case 4:
        return {{TipoLote::Nenhum, "IR", "LOTE"},
                {TipoLote::RetifRVS, "RR", "LOTE_RETIF"},
                {TipoLote::AditivoRVS, "IA", "LOTE_ADITIVO"},
                {TipoLote::RetifAditivoRVS, "RA", "LOTE_ADITIVO_RETIF"}};
    case 5:
        return {{TipoLote::Nenhum, "IP", "LOTE_RP"},
                {TipoLote::RetifRP, "RP", "LOTE_RP_RETIF"},
                {TipoLote::CancRP, "CP", "LOTE_RP_CANC"}};
    case 7:
        return {{TipoLote::Nenhum, "IF", "LOTE_RF"},
                {TipoLote::RetifRF, "RF", "LOTE_RF_RETIF"},
                {TipoLote::CancRF, "CF", "LOTE_RF_CANC"}};
    default:
        return {};
    }
}

// Builds one upload variant, so tipoAcao must be 3, 4, 5 or 7. Kinds 4 and 7 are the sale side
// (RVS); the others are the RAS side. colunaLote stays empty when the type is not in that side's
// table.
VarianteLote
variante(int tipoAcao, TipoLote tipo, const char *lote, const char *envio, const char *prefixo)
{
    VarianteLote v;
    v.nTipoAcao = tipoAcao;
    v.tipo = tipo;
    v.paginaLote = QString::fromLatin1(lote);
    v.paginaEnvio = QString::fromLatin1(envio);
    v.prefixo = QString::fromLatin1(prefixo);
    const bool venda = tipoAcao == 4 || tipoAcao == 7;
    v.tabelaLote = venda ? QStringLiteral("RVS_LOTE") : QStringLiteral("RAS_LOTE");
    for (const TipoDoLado &t : tiposDoLado(tipoAcao))
        if (t.tipo == tipo)
            v.colunaLote = QString::fromLatin1(t.coluna);
    const QString sigla = venda ? QStringLiteral("RVS") : QStringLiteral("RAS");
    const QString chave = QStringLiteral("ID_") + sigla;
    v.aditivo = tipo == TipoLote::AditivoRAS || tipo == TipoLote::RetifAditivoRAS ||
                tipo == TipoLote::AditivoRVS || tipo == TipoLote::RetifAditivoRVS;
    if (tipoAcao == 3 || tipoAcao == 4) {
        v.marcador =
            QStringLiteral("Incluir %1 em Lote (Incluir Informações Cadastrais)").arg(sigla);
        v.tituloProgresso = QStringLiteral("Atualizando Status do ") + sigla;
        v.prefixoProgresso = v.tituloProgresso + QLatin1Char(' ');
        // An amendment keys on the record and its operation, e.g. AditivoRVS gives table
        // RVS_OPERACAO, keys ID_RVS and ID_OPERACAO, and file column ARQ_XML_ADITIVO.
        if (v.aditivo) {
            v.tabelaRegistro = sigla + QStringLiteral("_OPERACAO");
            v.chaves = {chave, QStringLiteral("ID_OPERACAO")};
            v.colunasIdLote = {QStringLiteral("ID_LOTE_ADITIVO"),
                               QStringLiteral("ID_LOTE_ADITIVO_RETIF")};
            v.colunasArquivo = {tipo == TipoLote::AditivoRAS || tipo == TipoLote::AditivoRVS
                                    ? QStringLiteral("ARQ_XML_ADITIVO")
                                    : QStringLiteral("ARQ_XML_ADITIVO_RETIF")};
        } else {
            v.tabelaRegistro = sigla;
            v.chaves = {chave};
            v.colunasIdLote = {QStringLiteral("ID_LOTE"), QStringLiteral("ID_LOTE_RETIF")};
            // A rectification lists its own file column before ARQ_XML, e.g. RetifRAS gives
            // ARQ_XML_RETIF, then ARQ_XML.
            if (tipo == TipoLote::Nenhum)
                v.colunasArquivo = {QStringLiteral("ARQ_XML")};
            else
                v.colunasArquivo = {QStringLiteral("ARQ_XML_RETIF"), QStringLiteral("ARQ_XML")};
        }
        return v;
    }
    // Payments and invoicings. The RF flow meets the RVS form of registration data.
    const QString pagamento = venda ? QStringLiteral("RF") : QStringLiteral("RP");
    v.marcador = venda
                     ? QStringLiteral("Incluir RVS em Lote (Incluir Informações Cadastrais)")
                     : QStringLiteral("Incluir Pagamento em Lote (Incluir Informações Cadastrais)");
    v.tituloProgresso = QStringLiteral("Atualizando Status do ") + pagamento;
    v.prefixoProgresso = v.tituloProgresso + QStringLiteral(" - ") + sigla + QLatin1Char(' ');
    // For example, kind 7 with CancRF gives table RVS_RF and keys ID_RVS and ID_RF. It also gives
    // lot column ID_LOTE_CANC, files ARQ_XML_CANC then ARQ_XML, and progress prefix "Atualizando
    // Status do RF - RVS ".
    v.tabelaRegistro = sigla + QLatin1Char('_') + pagamento;
    v.chaves = {chave, QStringLiteral("ID_") + pagamento};
    const bool canc = tipo == TipoLote::CancRP || tipo == TipoLote::CancRF;
    const bool retif = tipo == TipoLote::RetifRP || tipo == TipoLote::RetifRF;
    v.colunasIdLote = {canc    ? QStringLiteral("ID_LOTE_CANC")
                       : retif ? QStringLiteral("ID_LOTE_RETIF")
                               : QStringLiteral("ID_LOTE")};
    if (canc)
        v.colunasArquivo = {QStringLiteral("ARQ_XML_CANC"), QStringLiteral("ARQ_XML")};
    else if (retif)
        v.colunasArquivo = {QStringLiteral("ARQ_XML_RETIF"), QStringLiteral("ARQ_XML")};
    else
        v.colunasArquivo = {QStringLiteral("ARQ_XML")};
    return v;
}

const QList<VarianteLote> &variantes()
{
    // Built on the first call and kept for the process, so pointers that varianteLote hands out
    // stay valid. It has fourteen entries: four for each of kinds 3 and 4, and three for each of
    // kinds 5 and 7.
    static const QList<VarianteLote> lista = {
        variante(3,
                 TipoLote::Nenhum,
                 "/SiscoservAqui/loteInformarVendedorIncluirRAS.do",
                 "/SiscoservAqui/submeteLoteIncluirRAS.do",
                 "IR"),
        variante(3,
                 TipoLote::RetifRAS,
                 "/SiscoservAqui/loteInformarVendedorRetificarRAS.do",
                 "/SiscoservAqui/submeteLoteRetificarRAS.do",
                 "RR"),
        variante(3,
                 TipoLote::AditivoRAS,
                 "/SiscoservAqui/loteInformarVendedorIncluirTermoAditivo.do",
                 "/SiscoservAqui/submeteLoteIncluirTermoAditivo.do",
                 "IA"),
        variante(3,
                 TipoLote::RetifAditivoRAS,
                 "/SiscoservAqui/loteInformarVendedorRetificarTermoAditivo.do",
                 "/SiscoservAqui/submeteLoteRetificarTermoAditivo.do",
                 "RA"),
        variante(4,
                 TipoLote::Nenhum,
                 "/Siscoserv/loteInformarVendedorIncluirRVS.do",
                 "/Siscoserv/submeteLoteIncluirRVS.do",
                 "IR"),
        variante(4,
                 TipoLote::RetifRVS,
                 "/Siscoserv/loteInformarVendedorRetificarRVS.do",
                 "/Siscoserv/submeteLoteRetificarRVS.do",
                 "RR"),
        variante(4,
                 TipoLote::AditivoRVS,
                 "/Siscoserv/loteInformarVendedorIncluirTermoAditivo.do",
                 "/Siscoserv/submeteLoteIncluirTermoAditivo.do",
                 "IA"),
        variante(4,
                 TipoLote::RetifAditivoRVS,
                 "/Siscoserv/loteInformarVendedorRetificarTermoAditivo.do",
                 "/Siscoserv/submeteLoteRetificarTermoAditivo.do",
                 "RA"),
        variante(5,
                 TipoLote::Nenhum,
                 "/SiscoservAqui/loteInformarVendedorIncluirPagamento.do",
                 "/SiscoservAqui/submeteLoteIncluirPagamento.do",
                 "IP"),
        variante(5,
                 TipoLote::CancRP,
                 "/SiscoservAqui/loteInformarVendedorCancelarPagamento.do",
                 "/SiscoservAqui/submeteLoteCancelarPagamento.do",
                 "CP"),
        variante(5,
                 TipoLote::RetifRP,
                 "/SiscoservAqui/loteInformarVendedorRetificarPagamentoRAS.do",
                 "/SiscoservAqui/submeteLoteRetificarPagamentoRAS.do",
                 "RP"),
        variante(7,
                 TipoLote::Nenhum,
                 "/Siscoserv/loteInformarVendedorFaturamentoRVS.do",
                 "/Siscoserv/submeteLoteFaturamentoRVS.do",
                 "IF"),
        variante(7,
                 TipoLote::CancRF,
                 "/Siscoserv/loteInformarVendedorCancelarFaturamentoRVS.do",
                 "/Siscoserv/submeteLoteCancelarFaturamentoRVS.do",
                 "CF"),
        variante(7,
                 TipoLote::RetifRF,
                 "/Siscoserv/loteInformarVendedorRetificarFaturamentoRVS.do",
                 "/Siscoserv/submeteLoteRetificarFaturamentoRVS.do",
                 "RF"),
    };
    return lista;
}

} // namespace

bool tipoLoteValido(int nTipoAcao, TipoLote tipo)
{
    // Query kinds are accepted too, e.g. (1, RetifRAS) is valid because kind 1 uses the table of
    // kind 3.
    for (const TipoDoLado &t : tiposDoLado(nTipoAcao))
        if (t.tipo == tipo)
            return true;
    return false;
}

std::optional<TipoLote> tipoLoteDoProtocolo(int nTipoAcao, const QString &protocolo)
{
    // Only the first two characters after trimming are compared, without regard to case. IR is
    // shared by both record sides, so the kind decides the side, e.g. " rr..." with kind 4 gives
    // RetifRVS.
    const QString p = protocolo.trimmed().left(2).toUpper();
    for (const TipoDoLado &t : tiposDoLado(nTipoAcao))
        if (p == QLatin1String(t.prefixo))
            return t.tipo;
    return std::nullopt;
}

std::optional<TipoLote> tipoLoteDaColuna(int nTipoAcao, const QString &coluna)
{
    // The column name must match a side column exactly once trimmed and upper-cased, e.g.
    // "lote_retif" with kind 3 gives RetifRAS.
    const QString c = coluna.trimmed().toUpper();
    for (const TipoDoLado &t : tiposDoLado(nTipoAcao))
        if (c == QLatin1String(t.coluna))
            return t.tipo;
    return std::nullopt;
}

// Unlike the lookups above, this compares the kind as given, so only upload kinds find a variant.
// A query kind or an unknown pair gives null.
const VarianteLote *varianteLote(int nTipoAcao, TipoLote tipo)
{
    for (const VarianteLote &v : variantes())
        if (v.nTipoAcao == nTipoAcao && v.tipo == tipo)
            return &v;
    return nullptr;
}

QStringList paginasEnvio(const VarianteLote &v)
{
    // The RAS-side kinds 3 and 5 use /SiscoservAqui; every other kind uses /Siscoserv.
    const QString modulo = v.nTipoAcao == 3 || v.nTipoAcao == 5 ? QStringLiteral("/SiscoservAqui")
                                                                : QStringLiteral("/Siscoserv");
    const QString setar = modulo + QStringLiteral("/submeteLoteSetarVendedor.do");
    const QString responsavel = modulo + QStringLiteral("/salvarResponsavel.do");
    // Payments and invoicings have four pages: batch, set declarant, submit and responsible.
    if (v.nTipoAcao == 5 || v.nTipoAcao == 7)
        return {v.paginaLote, setar, v.paginaEnvio, responsavel};
    // Amendments keep five entries, like registrations, so each later page stays at the same
    // position in both lists.
    if (v.aditivo) // the set-declarant page moves to the visibility slot
        return {v.paginaLote, QStringLiteral("NÃO FAZ NADA!!!"), setar, v.paginaEnvio, responsavel};
    return {v.paginaLote,
            setar,
            modulo + QStringLiteral("/submeteLoteSalvaVisibilidade.do"),
            v.paginaEnvio,
            responsavel};
}

QString paginaConsulta(int nTipoAcao)
{
    // Kinds 1 and 6 query on the RAS page and 2 and 8 on the RVS page. Any other kind gets an
    // empty string.
    if (nTipoAcao == 1 || nTipoAcao == 6)
        return QStringLiteral("/SiscoservAqui/loteInformarVendedorConsultarRAS.do");
    if (nTipoAcao == 2 || nTipoAcao == 8)
        return QStringLiteral("/Siscoserv/loteInformarVendedorConsultarRVS.do");
    return {};
}

QStringList paginasConsulta(int nTipoAcao)
{
    // Any kind other than 1 or 6 falls to /Siscoserv, and an unknown kind leaves the first page
    // empty.
    const QString modulo = nTipoAcao == 1 || nTipoAcao == 6 ? QStringLiteral("/SiscoservAqui")
                                                            : QStringLiteral("/Siscoserv");
    return {paginaConsulta(nTipoAcao),
            modulo + QStringLiteral("/submeteLoteSetarVendedor.do"),
            modulo + QStringLiteral("/submeteLoteDetalhaLote.do"),
            modulo + QStringLiteral("/salvarResponsavel.do"),
            modulo + QStringLiteral("/loteDetalhaLote.do")};
}

QString pastaLote(int nTipoAcao)
{
    // The side comes from the mapped upload kind, so a query kind shares its folder with that
    // side's uploads.
    const bool venda = envioDoLado(nTipoAcao) == 4 || envioDoLado(nTipoAcao) == 7;
    return QDir::cleanPath(pastaArquivosLote(venda));
}

// Gives an empty string when the file is accepted, and otherwise the reason in Portuguese naming
// the path as given. Backslashes become slashes first, so a Windows-style path is read the same
// way.
QString recusaArquivoLote(int nTipoAcao, const QString &arquivo)
{
    const QFileInfo info(QString(arquivo).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (!info.fileName().endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        return QStringLiteral("O arquivo de lote %1 não é um arquivo .zip").arg(arquivo);
    if (!info.isFile())
        return QStringLiteral("O arquivo de lote %1 não foi encontrado").arg(arquivo);
    // Links and ".." are resolved before the comparison.
    const QString pasta = QFileInfo(pastaLote(nTipoAcao)).canonicalFilePath();
    const QString real = info.canonicalFilePath();
    // The trailing slash stops a sibling folder whose name starts with the same text, such as
    // /lotes2 against /lotes, from passing. A batch folder that does not exist has an empty
    // canonical path and refuses every file.
    if (pasta.isEmpty() || !real.startsWith(pasta + QLatin1Char('/')))
        return QStringLiteral("O arquivo de lote %1 não está na pasta de lotes %2")
            .arg(arquivo, pastaLote(nTipoAcao));
    return {};
}

namespace {

// A file name without its folder part, the characters a file name cannot hold and its leading
// dots (so never "." or ".."); empty when nothing is left.
QString nomeLimpo(const QString &proposto)
{
    QString nome = proposto;
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only the part after the last slash is kept, e.g. "C:\\temp\\..\\a?b.xml" becomes "a?b.xml",
    // and the loop below turns it into "ab.xml".
    nome = nome.section(QLatin1Char('/'), -1);
    // A drive ("C:x.xml", as a browser reads C:\x.xml unescaped) is a folder part too.
    if (nome.size() >= 2 && nome.at(1) == QLatin1Char(':') && nome.at(0).isLetter() &&
        nome.at(0).unicode() < 0x80)
        nome.remove(0, 2);
    QString limpo;
    for (const QChar c : std::as_const(nome)) {
        if (c.unicode() < 0x20 || c == QLatin1Char(':') || c == QLatin1Char('*') ||
            c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') ||
            c == QLatin1Char('>') || c == QLatin1Char('|') || c.unicode() == 0x7f)
            continue;
        limpo += c;
    }
    limpo = limpo.trimmed();
    // Every leading dot is removed, so "..xml" becomes "xml" and "..." becomes empty.
    while (limpo.startsWith(QLatin1Char('.')))
        limpo.remove(0, 1);
    return limpo.trimmed();
}

} // namespace

// Falls back from the proposed name to the protocol, then to "retorno", and adds ".xml" unless the
// name already ends in it in any case. For example, an empty proposal with protocol "IR1234" gives
// "IR1234.xml".
QString nomeSeguroRetorno(const QString &proposto, const QString &protocolo)
{
    QString limpo = nomeLimpo(proposto);
    if (limpo.isEmpty())
        limpo = nomeLimpo(protocolo);
    if (limpo.isEmpty())
        limpo = QStringLiteral("retorno");
    if (limpo.right(4).toUpper() != QLatin1String(".XML"))
        limpo += QStringLiteral(".xml");
    return limpo;
}

QString enderecoParte(const QString &endereco,
                      const QString &numero,
                      const QString &complemento,
                      const QString &bairro,
                      const QString &cidade,
                      const QString &uf)
{
    const QString rua = endereco.trimmed();
    // An empty street gives an empty address. Otherwise every part is joined even when empty, e.g.
    // with no complement it gives "Rua A, 10  - Centro - Cidade / SP", with two spaces.
    if (rua.isEmpty())
        return {};
    return rua + QStringLiteral(", ") + numero.trimmed() + QLatin1Char(' ') +
           complemento.trimmed() + QStringLiteral(" - ") + bairro.trimmed() +
           QStringLiteral(" - ") + cidade.trimmed() + QStringLiteral(" / ") + uf.trimmed();
}

QString telefonePortal(const QString &telefone)
{
    const QString t = telefone.trimmed();
    // More than ten characters are read as a mobile number with a 5-digit prefix, e.g.
    // "11987654321" gives "(11) 98765-4321". Shorter ones use 4 digits, e.g. "1134567890" gives
    // "(11) 3456-7890". Short input yields short or empty parts rather than an error.
    if (t.size() > 10)
        return QLatin1Char('(') + t.mid(0, 2) + QStringLiteral(") ") + t.mid(2, 5) +
               QLatin1Char('-') + t.mid(7, 4);
    return QLatin1Char('(') + t.mid(0, 2) + QStringLiteral(") ") + t.mid(2, 4) + QLatin1Char('-') +
           t.mid(6, 4);
}

bool temMarcador(const QStringList &textos, const QString &marcador)
{
    // Each text is trimmed, but the comparison is exact and case-sensitive.
    for (const QString &t : textos)
        if (t.trimmed() == marcador)
            return true;
    return false;
}

QString protocoloDaTabela(const QString &texto, const QString &prefixo)
{
    // The label and prefix are searched for together, without regard to case. The twelve
    // characters returned start at the prefix and keep the page's case. If fewer than twelve
    // remain, the result is empty.
    const QString p = RotuloProtocolo + prefixo;
    const int i = texto.indexOf(p, 0, Qt::CaseInsensitive);
    if (i < 0)
        return {};
    const QString protocolo = texto.mid(i + RotuloProtocolo.size(), 12);
    return protocolo.size() == 12 ? protocolo : QString();
}

QString statusDaCelula(const QString &texto)
{
    // Only the last two characters of the trimmed cell are kept, e.g. "Status: OK" gives "OK".
    return texto.trimmed().right(2);
}

QString textoEnvioLote(const QString &protocolo)
{
    // Lines are separated by a carriage return, as are those of the incomplete-capture message
    // below.
    return QStringLiteral("Envio de Lote realizado com sucesso!\rProtocolo: ") +
           protocolo.trimmed();
}

QString textoCapturaIncompleta(const QStringList &faltas)
{
    return QStringLiteral("O envio do lote não pôde ser confirmado.\rNão encontrado: ") +
           faltas.join(QStringLiteral("; ")) +
           QStringLiteral("\rConfira a página do portal antes de fechar a janela.");
}

bool compilacaoDeTeste()
{
#ifdef PRAVENTUM_COMPILACAO_TESTE
    return true;
#else
    return false;
#endif
}

bool manualPermitido(bool compilacaoTeste, const QString &permissoes)
{
    // A test build always allows it. Otherwise only the exact, case-sensitive permission text
    // "TOTAL" does.
    return compilacaoTeste || permissoes == QLatin1String("TOTAL");
}
