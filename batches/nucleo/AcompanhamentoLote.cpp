#include "batches/nucleo/AcompanhamentoLote.h"

#include <QHash>

#include <algorithm>

#include <stdexcept>

namespace {

using M = MembroAcompanhamento;
using T = TipoArquivo;

const QString SemStatusPS = QStringLiteral("PS");
const QString EmProcessamento = QStringLiteral("EP");

DefinicaoAcompanhamento reenvio(
    M membro, bool venda, QList<T> tipos, int nTipoAcao, const char *titulo, const char *unidade)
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
        return definicaoArquivo(a.tipos.at(0)).movimento <
               definicaoArquivo(b.tipos.at(0)).movimento;
    });
    d.tipos = std::move(tipos);
    return d;
}

QList<DefinicaoAcompanhamento> montaMembros()
{
    QList<DefinicaoAcompanhamento> m;
    // clang-format off
    m.append(reenvio(M::ReenvioRAS, false, {T::RegistroRAS, T::RetificacaoRAS}, 3,
                     " Reenviar Lote - RAS", "uRAS_ReenvioLote"));
    m.append(reenvio(M::ReenvioAditivoRAS, false, {T::AditivoRAS, T::RetifAditivoRAS}, 3,
                     " Reenviar Lote - Aditivo RAS", "uRAS_Aditivo_ReenvioLote"));
    m.append(reenvio(M::ReenvioRP, false,
                     {T::RegistroRP, T::CancelamentoRP, T::RetificacaoRP}, 5,
                     " Reenviar Lote - RP", "uRAS_RP_ReenvioLote"));
    m.append(reenvio(M::ReenvioRVS, true, {T::RegistroRVS, T::RetificacaoRVS}, 4,
                     " Reenviar Lote - RVS", "uRVS_ReenvioLote"));
    m.append(reenvio(M::ReenvioAditivoRVS, true, {T::AditivoRVS, T::RetifAditivoRVS}, 4,
                     " Reenviar Lote - Aditivo RVS", "uRVS_Aditivo_ReenvioLote"));
    m.append(reenvio(M::ReenvioRF, true,
                     {T::RegistroRF, T::CancelamentoRF, T::RetificacaoRF}, 7,
                     " Reenviar Lote - RF", "uRVS_RF_ReenvioLote"));
    // clang-format on

    // The record protocol forms: registration, rectification, amendment, amendment
    // rectification, in that order of name columns and legends.
    for (const bool venda : {false, true}) {
        const QString sigla = venda ? QStringLiteral("RVS") : QStringLiteral("RAS");
        DefinicaoAcompanhamento d;
        d.membro = venda ? M::ProtocoloRVS : M::ProtocoloRAS;
        d.venda = venda;
        d.protocolo = true;
        d.tipos =
            venda ? QList<T>{T::RegistroRVS, T::RetificacaoRVS, T::AditivoRVS, T::RetifAditivoRVS}
                  : QList<T>{T::RegistroRAS, T::RetificacaoRAS, T::AditivoRAS, T::RetifAditivoRAS};
        d.tipoSemNome = d.tipos.at(0);
        d.nTipoAcao = venda ? 2 : 1;
        d.titulo = QStringLiteral(" Consultar Protocolo - ") + sigla;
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
        d.membro = venda ? M::ProtocoloRF : M::ProtocoloRP;
        d.venda = venda;
        d.protocolo = true;
        d.tipos = venda ? QList<T>{T::RetificacaoRF, T::CancelamentoRF, T::RegistroRF}
                        : QList<T>{T::RetificacaoRP, T::CancelamentoRP, T::RegistroRP};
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

QString texto(const QVariant &valor)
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

QStringList DefinicaoAcompanhamento::colunasNome() const
{
    QStringList colunas;
    for (T t : tipos)
        colunas.append(definicaoArquivo(t).colunaLote);
    return colunas;
}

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
    static const QList<DefinicaoAcompanhamento> membros = montaMembros();
    return membros;
}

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

std::optional<LoteListado> loteListado(const DefinicaoAcompanhamento &membro,
                                       const QVariantMap &linhaLote)
{
    for (T t : membro.tipos) {
        const QString &coluna = definicaoArquivo(t).colunaLote;
        const QString nome = texto(linhaLote.value(coluna));
        if (!nome.isEmpty())
            return LoteListado{t, coluna, nome};
    }
    if (membro.tipoSemNome && !texto(linhaLote.value(QStringLiteral("PROTOCOLO"))).isEmpty())
        return LoteListado{*membro.tipoSemNome, {}, {}};
    return std::nullopt;
}

const LegendaLote *legendaDoTipo(const DefinicaoAcompanhamento &membro, TipoArquivo tipo)
{
    for (const LegendaLote &l : membro.legendas)
        if (l.tipos.contains(tipo))
            return &l;
    return nullptr;
}

const LigacaoLote &ligacaoDoTipo(TipoArquivo tipo)
{
    // One per side and family, built from the row descriptors: the columns in the order
    // registration, rectification, cancellation (the first that holds the batch is cleared).
    static const QHash<int, LigacaoLote> ligacoes = [] {
        QHash<int, LigacaoLote> h;
        for (const DefinicaoArquivo &d : tiposArquivo()) {
            const int chave = int(d.alvo) * 2 + (d.venda ? 1 : 0);
            if (h.contains(chave))
                continue;
            const EstadoLinha &e = estadoLinha(d.lado(), d.alvo);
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

std::optional<QString>
colunaADesvincular(const LigacaoLote &ligacao, const QVariantMap &linha, int idLote)
{
    const QString lote = QString::number(idLote);
    for (const QString &coluna : ligacao.colunasIdLote)
        if (texto(linha.value(coluna)) == lote)
            return coluna;
    return std::nullopt;
}

ConsultaLote consultaLotes(const DefinicaoAcompanhamento &membro)
{
    ConsultaLote c;
    c.sql = QStringLiteral("SELECT L.* FROM ") + membro.tabelaLote() +
            QStringLiteral(" L WHERE (L.LOTE_OK IS NULL OR L.LOTE_OK <> -1)");
    if (membro.protocolo) {
        c.sql += QStringLiteral(" AND ") + preenchida(QStringLiteral("PROTOCOLO")) +
                 QStringLiteral(" AND L.STATUS = ?");
        c.valores << EmProcessamento;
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
        nomes.append(QStringLiteral("EXISTS (SELECT 1 FROM ") + l.tabela +
                     QStringLiteral(" T WHERE T.") + l.colunasIdLote.at(0) +
                     QStringLiteral(" = L.ID_LOTE)"));
    }
    c.sql += QStringLiteral(" AND (") + nomes.join(QStringLiteral(" OR ")) +
             QStringLiteral(") ORDER BY L.ID_LOTE");
    return c;
}
