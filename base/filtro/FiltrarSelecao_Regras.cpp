/*
 * Holds the rules behind the selection lists: which filter fields and lot situations each list
 * offers, the field definitions of each in-memory list, and the two ways a list is filled.
 * executaSelecao runs the statement from comandoSelecao and copies the needed columns of each row
 * into a hash. It then drops rows by lot situation and by the status of the lot that decides them,
 * using loteVerificado, passaSituacaoLote and the caller's RegraRetencao, and appends the rest
 * through the column map of mapeamento. Settlement lists are not read by a statement:
 * filtraEmMemoria removes the rows of the filled list that fall outside the period or the party. A
 * flag column counts as set only when it reads -1.
 */
#include "base/filtro/FiltrarSelecao_Regras.h"

#include "base/filtro/EspecieLista.h"

#include "platform/Erros.h"

#include <QHash>
#include <QLocale>
#include <QSet>

using namespace EspecieLista;

namespace {

// Field definition makers: {name, type, text length, scale}. Only valor sets a scale, and converte
// leaves any scaled value exactly as read.
DefinicaoCampo texto(const QString &nome, int tamanho = 0)
{
    return {nome, QMetaType::QString, tamanho, 0};
}
DefinicaoCampo data(const QString &nome)
{
    return {nome, QMetaType::QDate, 0, 0};
}
DefinicaoCampo inteiro(const QString &nome)
{
    return {nome, QMetaType::Int, 0, 0};
}
DefinicaoCampo valor(const QString &nome)
{
    // Amounts stay exact text at two places; the grid formats them.
    return {nome, QMetaType::Double, 0, 2};
}
DefinicaoCampo marca(const QString &nome)
{
    return {nome, QMetaType::Bool, 0, 0};
}

// The screen item that names a party.
CampoFiltro itemParte(const ParteLote &p)
{
    // A party whose key column equals the seller party's is the Vendedor item; any other party is
    // the Adquirente item.
    return p.coluna == parteVendedor().coluna ? CampoFiltro::Vendedor : CampoFiltro::Adquirente;
}

// Where a list column takes its value from.
enum class Fonte {
    Coluna,    // the result column
    NomeParte, // NOME of ADQ_VEND for the key in the result column
    Moeda,     // ID_MOEDA of MOEDA for the code in the result column
};

struct Mapa
{
    // The list field to fill. executaSelecao skips entries whose field the list does not define.
    QString lista{};
    // The result column read; for NomeParte and Moeda, this is the key looked up.
    QString origem{};
    Fonte fonte = Fonte::Coluna;
};

// Maps list fields to the columns of the statement that textoComando builds for the same list.
// E.g. the registro base fills p.lista from the alias p.colunaNome given by colunasRegistro.
// Entries for undefined fields are skipped, such as ID_LOTE on a deletion payment list, since
// camposLista adds the batch keys only for batch payments.
QList<Mapa> mapeamento(TipoLista t)
{
    const LadoLote &l = ladoLista(t);
    const ParteLote &p = l.parte;
    const ParteLote &c = l.contraparte;
    // Maps a field to the column of the same name.
    const auto igual = [](const QString &coluna) {
        return Mapa{coluna, coluna};
    };
    const QList<Mapa> registro{igual(l.chave),
                               igual(QStringLiteral("REFERENCIA")),
                               igual(l.numero),
                               {l.listaDataRegistro, l.dataRegistro},
                               {QStringLiteral("MOEDA"), QStringLiteral("ID_MOEDA")},
                               {p.lista, p.colunaNome},
                               {c.lista, c.colunaNome},
                               igual(p.coluna),
                               igual(c.coluna),
                               igual(QStringLiteral("DOCUMENTO"))};
    const QList<Mapa> datas{igual(QStringLiteral("INCLUSAO")), igual(QStringLiteral("ALTERACAO"))};
    switch (especie(t)) {
    case Especie::Exclusao:
    case Especie::Arquivo:
        return registro +
               QList<Mapa>{igual(QStringLiteral("VR_TOTAL")),
                           igual(l.valorPagamentos),
                           igual(QStringLiteral("RETIFICACAO"))} +
               datas;
    case Especie::PagamentoExclusao:
    case Especie::PagamentoLote:
        return registro +
               QList<Mapa>{igual(l.chavePagamento),
                           igual(l.dataPagamento),
                           igual(l.numeroPagamento),
                           igual(l.dataRegistroPagamento),
                           igual(QStringLiteral("CANCELADO")),
                           igual(QStringLiteral("RETIFICACAO")),
                           igual(QStringLiteral("ID_LOTE")),
                           igual(QStringLiteral("ID_LOTE_RETIF")),
                           igual(QStringLiteral("ID_LOTE_CANC"))} +
               datas;
    // The batch-record statement reads SELECT * with no party name column. The party's name and
    // the currency code are therefore looked up in the tables that executaSelecao loads, keyed by
    // the party column and by ID_MOEDA.
    case Especie::Lote:
        return {igual(l.chave),
                igual(QStringLiteral("REFERENCIA")),
                {p.lista, p.coluna, Fonte::NomeParte},
                {QStringLiteral("MOEDA"), QStringLiteral("ID_MOEDA"), Fonte::Moeda},
                igual(p.coluna),
                igual(c.coluna),
                igual(QStringLiteral("VR_TOTAL")),
                igual(l.valorPagamentos),
                igual(QStringLiteral("RETIFICACAO")),
                igual(QStringLiteral("ID_LOTE")),
                igual(QStringLiteral("ID_LOTE_RETIF"))};
    // Amendment lists also take the party's name by lookup, and fill RETIFICACAO from
    // RETIF_ADITIVO.
    case Especie::AditivoLote:
        return QList<Mapa>{igual(l.chave),
                           igual(QStringLiteral("REFERENCIA")),
                           igual(l.numero),
                           {p.lista, p.coluna, Fonte::NomeParte},
                           igual(p.coluna),
                           igual(QStringLiteral("CNPJ_CPF")),
                           igual(QStringLiteral("ID_OPERACAO")),
                           igual(QStringLiteral("ID_NBS")),
                           igual(QStringLiteral("ID_PAIS")),
                           igual(QStringLiteral("VALOR")),
                           {QStringLiteral("RETIFICACAO"), QStringLiteral("RETIF_ADITIVO")},
                           igual(QStringLiteral("ID_LOTE_ADITIVO")),
                           igual(QStringLiteral("ID_LOTE_ADITIVO_RETIF"))} +
               datas;
    // Settlement lists have no map; they are only filtered in memory.
    case Especie::Baixa:
    case Especie::PagamentoBaixa:
        break;
    }
    return {};
}

// The boolean mark fields of each list, set false on every appended row. Arquivo is tested first
// because listaExclusaoOuArquivo is also true for it. Settlement lists get no marks.
QStringList marcas(TipoLista t)
{
    if (especie(t) == Especie::Arquivo)
        return {QStringLiteral("ARQUIVAR"), QStringLiteral("RECUPERAR")};
    if (listaExclusaoOuArquivo(t))
        return {QStringLiteral("EXCLUIR")};
    if (listaLote(t))
        return {QStringLiteral("INCLUIR")};
    return {};
}

// Result columns the lot tests read, besides those copied.
QStringList colunasTeste(TipoLista t)
{
    // Amendment rows are tested only on the operation's own amendment lot columns and its STATUS.
    if (ehAditivo(t))
        return {QStringLiteral("ID_LOTE_ADITIVO"),
                QStringLiteral("ID_LOTE_ADITIVO_RETIF"),
                QStringLiteral("RETIF_ADITIVO"),
                QStringLiteral("DATA_RETIF_ADITIVO"),
                QStringLiteral("STATUS")};
    const LadoLote &l = ladoLista(t);
    // Every other list needs both batch keys, the rectification flag and date, and the side's
    // registry number.
    QStringList c{QStringLiteral("ID_LOTE"),
                  QStringLiteral("ID_LOTE_RETIF"),
                  QStringLiteral("RETIFICACAO"),
                  QStringLiteral("DATA_RETIFICACAO"),
                  l.numero};
    // Payments add the cancellation lot, flag and date, and their own registry number;
    // passaSituacaoLote and loteVerificado read these.
    if (ehPagamento(t))
        c << QStringLiteral("ID_LOTE_CANC") << QStringLiteral("CANCELADO")
          << QStringLiteral("DATA_CANCELAMENTO") << l.numeroPagamento;
    // The row's own state in its last batch (batch lists).
    if (especie(t) == Especie::Lote || especie(t) == Especie::PagamentoLote)
        c << QStringLiteral("STATUS");
    return c;
}

// A null of a typed column reads "0" as text: null is tested first.
QString textoDe(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Empty after trimming counts as empty, so a null, a blank string and spaces all read as vazio.
bool vazio(const QVariantHash &linha, const QString &coluna)
{
    return textoDe(linha.value(coluna)).isEmpty();
}
bool preenchido(const QVariantHash &linha, const QString &coluna)
{
    return !vazio(linha, coluna);
}
// A flag is pending only when it reads -1; 0, null or blank are not. E.g. RETIFICACAO -1 with no
// DATA_RETIFICACAO is a rectification still pending.
bool pendente(const QVariantHash &linha, const QString &coluna)
{
    return textoDe(linha.value(coluna)) == QLatin1String("-1");
}

QVariant converte(const QVariant &v, const DefinicaoCampo &d)
{
    // Nulls stay null and scaled amounts stay as read; any other value is converted to the field's
    // type.
    if (v.isNull() || d.escala > 0)
        return v;
    QVariant r = v;
    // The conversion works on a copy, so a failed conversion returns the original value unchanged.
    if (r.convert(QMetaType(d.tipo)))
        return r;
    return v;
}

QString chaveBusca(const QVariant &v)
{
    // The lookup key for names and currencies is trimmed and upper-cased on both sides, so " ab "
    // in a row finds "AB" in the table.
    return textoDe(v).toUpper();
}

} // namespace

const LadoLote &ladoLista(TipoLista t)
{
    // Every RVS type belongs to the RVS side; all other types belong to the RAS side.
    switch (t) {
    case TipoLista::RVS_Excl:
    case TipoLista::RVS_RF_Excl:
    case TipoLista::RVS_Inativos:
    case TipoLista::RVS_XML10:
    case TipoLista::RVS_RF_XML10:
    case TipoLista::RVS_Aditivo_XML10:
    case TipoLista::RVS_Baixa:
    case TipoLista::RVS_Baixa_RF:
        return ladoRVS();
    default:
        return ladoRAS();
    }
}

// Lists with a delete or archive mark: records, archived records, and payments to delete.
bool listaExclusaoOuArquivo(TipoLista t)
{
    return ehRegistroExclusao(t) || especie(t) == Especie::PagamentoExclusao;
}

// Batch lists: records, payments and amendment operations. executaSelecao requires a RegraRetencao
// for them.
bool listaLote(TipoLista t)
{
    return ehRegistroLote(t) || especie(t) == Especie::PagamentoLote || ehAditivo(t);
}

bool listaBaixa(TipoLista t)
{
    return especie(t) == Especie::Baixa || especie(t) == Especie::PagamentoBaixa;
}

bool listaVenda(TipoLista t)
{
    return ladoLista(t).venda;
}

CampoFiltro campoInicial(TipoLista t)
{
    // The archive form of the sale side starts on the inclusion date like the RAS forms.
    if (listaVenda(t) && especie(t) != Especie::Arquivo)
        return CampoFiltro::Vendedor;
    return CampoFiltro::Inclusao;
}

// On a sale-side list other than amendments, every choice except Adquirente compares the seller,
// so a date choice such as Inclusao still filters by ID_VENDEDOR. Elsewhere, only the Vendedor
// choice compares the seller.
bool comparaVendedor(TipoLista t, CampoFiltro campo)
{
    // The RVS amendment list compares like the RAS side.
    if (listaVenda(t) && !ehAditivo(t))
        return campo != CampoFiltro::Adquirente;
    return campo == CampoFiltro::Vendedor;
}

bool campoOferecido(TipoLista t, CampoFiltro campo)
{
    if (!listaBaixa(t))
        return true;
    // The settlement lists have no registration date, and their payment (invoicing) lists
    // carry only the client's party.
    if (campo == CampoFiltro::Registro)
        return false;
    // Withholds the counterpart's item; itemParte tells whether that party is the seller item or
    // the buyer item.
    if (especie(t) == Especie::PagamentoBaixa && campo == itemParte(ladoLista(t).contraparte))
        return false;
    return true;
}

bool situacaoOferecida(TipoLista t, SituacaoLote situacao)
{
    // The settlement lists carry no lot columns.
    return !listaBaixa(t) || situacao == SituacaoLote::Nenhuma;
}

// Field definitions of each in-memory list. The key, number, date and party field names come from
// the list's side.
QList<DefinicaoCampo> camposLista(TipoLista t)
{
    const LadoLote &l = ladoLista(t);
    const ParteLote &p = l.parte;
    const ParteLote &c = l.contraparte;
    const QString chave = l.chave;
    switch (especie(t)) {
    case Especie::Exclusao:
    case Especie::Arquivo: {
        QList<DefinicaoCampo> r{texto(chave, 20),
                                texto(QStringLiteral("REFERENCIA"), 30),
                                texto(l.numero, 10),
                                data(l.listaDataRegistro),
                                texto(QStringLiteral("DOCUMENTO"), 60),
                                texto(QStringLiteral("MOEDA"), 3),
                                valor(QStringLiteral("VR_TOTAL")),
                                valor(l.valorPagamentos),
                                texto(p.lista, 60),
                                texto(c.lista, 60),
                                inteiro(p.coluna),
                                inteiro(c.coluna),
                                inteiro(QStringLiteral("RETIFICACAO")),
                                data(QStringLiteral("INCLUSAO")),
                                data(QStringLiteral("ALTERACAO"))};
        // Archive lists get both ARQUIVAR and RECUPERAR; deletion lists get EXCLUIR.
        for (const QString &m : marcas(t))
            r << marca(m);
        return r;
    }
    case Especie::PagamentoExclusao:
    case Especie::PagamentoLote: {
        // The last initial field is the list's first mark: EXCLUIR for deletion payments, INCLUIR
        // for batch payments.
        QList<DefinicaoCampo> r{texto(chave, 20),
                                texto(QStringLiteral("REFERENCIA"), 30),
                                texto(l.numero, 10),
                                data(l.listaDataRegistro),
                                texto(QStringLiteral("MOEDA"), 3),
                                valor(QStringLiteral("VR_TOTAL")),
                                valor(l.valorPagamentos),
                                texto(p.lista, 60),
                                texto(c.lista, 60),
                                inteiro(p.coluna),
                                inteiro(c.coluna),
                                texto(l.chavePagamento, 20),
                                texto(QStringLiteral("DOCUMENTO"), 60),
                                data(l.dataPagamento),
                                texto(l.numeroPagamento, 12),
                                data(l.dataRegistroPagamento),
                                inteiro(QStringLiteral("CANCELADO")),
                                inteiro(QStringLiteral("RETIFICACAO")),
                                data(QStringLiteral("INCLUSAO")),
                                data(QStringLiteral("ALTERACAO")),
                                marca(marcas(t).value(0))};
        // A batch list keeps each row's batch keys as read: the run compares them when it
        // reaches the row.
        if (especie(t) == Especie::PagamentoLote)
            r << inteiro(QStringLiteral("ID_LOTE")) << inteiro(QStringLiteral("ID_LOTE_RETIF"))
              << inteiro(QStringLiteral("ID_LOTE_CANC"));
        return r;
    }
    case Especie::Lote:
        return {texto(chave, 20),
                texto(QStringLiteral("REFERENCIA"), 30),
                texto(p.lista, 60),
                texto(QStringLiteral("MOEDA"), 3),
                valor(QStringLiteral("VR_TOTAL")),
                valor(l.valorPagamentos),
                marca(QStringLiteral("INCLUIR")),
                inteiro(QStringLiteral("RETIFICACAO")),
                data(QStringLiteral("INCLUSAO")),
                inteiro(p.coluna),
                inteiro(c.coluna),
                inteiro(QStringLiteral("ID_LOTE")),
                inteiro(QStringLiteral("ID_LOTE_RETIF"))};
    case Especie::AditivoLote:
        return {texto(chave, 20),
                texto(QStringLiteral("REFERENCIA"), 30),
                texto(l.numero, 10),
                inteiro(p.coluna),
                texto(p.lista, 60),
                texto(QStringLiteral("CNPJ_CPF"), 14),
                inteiro(QStringLiteral("ID_OPERACAO")),
                texto(QStringLiteral("ID_NBS"), 9),
                texto(QStringLiteral("ID_PAIS"), 3),
                valor(QStringLiteral("VALOR")),
                inteiro(QStringLiteral("RETIFICACAO")),
                data(QStringLiteral("INCLUSAO")),
                data(QStringLiteral("ALTERACAO")),
                marca(QStringLiteral("INCLUIR")),
                inteiro(QStringLiteral("ID_LOTE_ADITIVO")),
                inteiro(QStringLiteral("ID_LOTE_ADITIVO_RETIF"))};
    // Settlement lists carry NF and no lot columns; filtraEmMemoria only removes their rows.
    case Especie::Baixa:
        return {texto(chave, 20),
                texto(QStringLiteral("REFERENCIA"), 30),
                texto(QStringLiteral("DOCUMENTO"), 60),
                texto(l.numero, 10),
                texto(QStringLiteral("MOEDA"), 3),
                valor(QStringLiteral("VR_TOTAL")),
                inteiro(QStringLiteral("RETIFICACAO")),
                inteiro(p.coluna),
                inteiro(c.coluna),
                inteiro(QStringLiteral("NF")),
                data(QStringLiteral("INCLUSAO")),
                data(QStringLiteral("ALTERACAO"))};
    case Especie::PagamentoBaixa:
        return {texto(chave, 20),
                texto(l.numero, 10),
                texto(l.chavePagamento, 20),
                texto(l.numeroPagamento, 12),
                texto(QStringLiteral("DOCUMENTO"), 60),
                data(l.dataPagamento),
                valor(QStringLiteral("VR_TOTAL")),
                inteiro(QStringLiteral("RETIFICACAO")),
                inteiro(p.coluna),
                inteiro(QStringLiteral("NF")),
                data(QStringLiteral("INCLUSAO")),
                data(QStringLiteral("ALTERACAO"))};
    }
    return {};
}

// Parses the trimmed code as a 64-bit integer and writes it only on success and when valor is not
// null. Blank, non-digit or out-of-range text fails; e.g. " 42 " gives 42, while "4a" fails.
bool codigoParte(const QString &codigo, qint64 *valor)
{
    bool ok = false;
    const qint64 v = codigo.trimmed().toLongLong(&ok);
    if (ok && valor)
        *valor = v;
    return ok;
}

// A blank code is valid. Only a non-blank code that codigoParte rejects returns the message; an
// empty result means the filter passes.
QString validaFiltro(const Filtro &filtro)
{
    if (!filtro.codigo.trimmed().isEmpty() && !codigoParte(filtro.codigo, nullptr))
        return QStringLiteral("Código do Adquirente / Vendedor deve ser numérico!");
    return {};
}

QString textoParteNaoEncontrada()
{
    return QStringLiteral("<Adquirente / Vendedor não encontrado>");
}

// A non-numeric code gives an empty name without running a query. Otherwise the result is the NOME
// read for that key, trimmed.
QString nomeParte(QSqlDatabase db, const QString &codigo)
{
    qint64 chave = 0;
    if (!codigoParte(codigo, &chave))
        return {};
    Consulta c(db, QStringLiteral("SELECT NOME FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
    c.bind(QStringLiteral("id"), chave);
    return c.escalar().toString().trimmed();
}

// Tests one read row against the chosen lot situation. Nenhuma, settlement lists and any situation
// not handled below let every row pass.
bool passaSituacaoLote(TipoLista tipo, SituacaoLote situacao, const QVariantHash &l)
{
    if (situacao == SituacaoLote::Nenhuma || listaBaixa(tipo))
        return true;

    if (ehAditivo(tipo)) {
        switch (situacao) {
        case SituacaoLote::AindaNaoGerado:
            // Not generated: the amendment is in no lot, neither for registration nor for
            // rectification.
            return vazio(l, "ID_LOTE_ADITIVO") && vazio(l, "ID_LOTE_ADITIVO_RETIF");
        case SituacaoLote::AguardandoRetorno:
            // Every row of this list has its record's number, so the amendment's own lot
            // tells: sent for registration and not under rectification.
            return preenchido(l, "ID_LOTE_ADITIVO") && vazio(l, "ID_LOTE_ADITIVO_RETIF") &&
                   !pendente(l, "RETIF_ADITIVO");
        case SituacaoLote::AindaNaoGeradoRetif:
            // The amendment rectification is flagged and not yet in a rectification lot.
            return pendente(l, "RETIF_ADITIVO") && vazio(l, "ID_LOTE_ADITIVO_RETIF");
        case SituacaoLote::AguardandoRetornoRetif:
            // The rectification lot is generated, but no rectification date has come back yet.
            return pendente(l, "RETIF_ADITIVO") && preenchido(l, "ID_LOTE_ADITIVO_RETIF") &&
                   vazio(l, "DATA_RETIF_ADITIVO");
        default:
            return true;
        }
    }

    if (ehPagamento(tipo)) {
        // The payment's (invoicing's) own registry number: its record's number is always
        // set on these lists.
        const QString nr = ladoLista(tipo).numeroPagamento;
        // A rectification is pending while its flag is -1 and no rectification date has come back.
        const bool retifPendente = pendente(l, "RETIFICACAO") && vazio(l, "DATA_RETIFICACAO");
        switch (situacao) {
        case SituacaoLote::AindaNaoGerado:
            // A payment waiting for its cancellation keeps the batch it was registered in: on
            // the batch lists it is still to generate while no cancellation batch holds it.
            if (especie(tipo) == Especie::PagamentoLote && pendente(l, "CANCELADO"))
                return vazio(l, "ID_LOTE_CANC");
            return vazio(l, "ID_LOTE") && vazio(l, "ID_LOTE_RETIF");
        case SituacaoLote::AguardandoRetorno:
            // The payment is waiting either for its registration return (in a lot, with no payment
            // number) or for a cancellation return (cancellation flagged, in a cancellation lot,
            // no cancellation date).
            return (preenchido(l, "ID_LOTE") && vazio(l, nr)) ||
                   (pendente(l, "CANCELADO") && preenchido(l, "ID_LOTE_CANC") &&
                    vazio(l, "DATA_CANCELAMENTO"));
        case SituacaoLote::AindaNaoGeradoRetif:
            return preenchido(l, nr) && retifPendente && vazio(l, "ID_LOTE_RETIF");
        case SituacaoLote::AguardandoRetornoRetif:
            return preenchido(l, nr) && retifPendente && preenchido(l, "ID_LOTE_RETIF");
        default:
            return true;
        }
    }

    // Record lists test the record's own number, rectification flag and rectification date.
    const QString nr = ladoLista(tipo).numero;
    const bool retifPendente = pendente(l, "RETIFICACAO") && vazio(l, "DATA_RETIFICACAO");
    switch (situacao) {
    case SituacaoLote::AindaNaoGerado:
        return vazio(l, "ID_LOTE") && vazio(l, "ID_LOTE_RETIF");
    case SituacaoLote::AguardandoRetorno:
        // On the batch-record list, a record waiting for its return must be in both lots, with no
        // number and no rectification date. Other record lists only need a lot and no number.
        if (ehRegistroLote(tipo))
            return preenchido(l, "ID_LOTE") && preenchido(l, "ID_LOTE_RETIF") && vazio(l, nr) &&
                   vazio(l, "DATA_RETIFICACAO");
        return preenchido(l, "ID_LOTE") && vazio(l, nr);
    case SituacaoLote::AindaNaoGeradoRetif:
        // E.g. ID_LOTE 12, ID_LOTE_RETIF empty, the number set, RETIFICACAO -1 and no
        // DATA_RETIFICACAO pass as a rectification still to generate.
        return preenchido(l, "ID_LOTE") && vazio(l, "ID_LOTE_RETIF") && preenchido(l, nr) &&
               retifPendente;
    case SituacaoLote::AguardandoRetornoRetif:
        return preenchido(l, "ID_LOTE") && preenchido(l, "ID_LOTE_RETIF") && preenchido(l, nr) &&
               retifPendente;
    default:
        return true;
    }
}

// Picks the lot whose STATUS decides the row for executaSelecao, or empty when no lot applies.
// nuncaListar marks rows that must never be listed.
QString loteVerificado(TipoLista tipo, const QVariantHash &l, bool *nuncaListar)
{
    if (nuncaListar)
        *nuncaListar = false;
    const auto lote = [&](const char *c) {
        return textoDe(l.value(QString::fromLatin1(c)));
    };
    if (ehAditivo(tipo)) {
        // A pending amendment rectification is judged by its rectification lot. Otherwise the
        // registration lot counts only while no rectification lot exists.
        if (pendente(l, "RETIF_ADITIVO"))
            return lote("ID_LOTE_ADITIVO_RETIF");
        return vazio(l, "ID_LOTE_ADITIVO_RETIF") ? lote("ID_LOTE_ADITIVO") : QString();
    }
    if (ehPagamento(tipo)) {
        const bool cancelado = pendente(l, "CANCELADO");
        const bool retificado = pendente(l, "RETIFICACAO");
        // A payment with both a cancellation and a rectification pending is never listed.
        if (cancelado && retificado) {
            if (nuncaListar)
                *nuncaListar = true;
            return {};
        }
        // A pending cancellation is judged by its cancellation lot. A rectification lot counts
        // only while no cancellation lot exists, and the registration lot only while neither later
        // lot exists. E.g. flags 0, ID_LOTE 5 and both other lots empty give "5".
        if (cancelado)
            return lote("ID_LOTE_CANC");
        if (retificado)
            return vazio(l, "ID_LOTE_CANC") ? lote("ID_LOTE_RETIF") : QString();
        return vazio(l, "ID_LOTE_CANC") && vazio(l, "ID_LOTE_RETIF") ? lote("ID_LOTE") : QString();
    }
    // For records, a pending rectification is judged by its rectification lot; otherwise the
    // registration lot counts while no rectification lot exists.
    if (pendente(l, "RETIFICACAO"))
        return lote("ID_LOTE_RETIF");
    return vazio(l, "ID_LOTE_RETIF") ? lote("ID_LOTE") : QString();
}

// Builds the report lines that describe the filter; each line stays empty when its part of the
// filter is not set.
RotulosFiltro rotulosFiltro(QSqlDatabase db, TipoLista tipo, const Filtro &filtro)
{
    RotulosFiltro r;
    if (filtro.dataInicial.isValid() && filtro.dataFinal.isValid()) {
        QString texto;
        // Every choice except Inclusao and Alteracao, the party items included, is labelled as the
        // registration date, matching the column that colunaPeriodo picks.
        switch (filtro.campo) {
        case CampoFiltro::Inclusao:
            texto = QStringLiteral("Data de Inclusão entre ");
            break;
        case CampoFiltro::Alteracao:
            texto = QStringLiteral("Data de Alteração entre ");
            break;
        default:
            texto = QStringLiteral("Data de Registro entre ");
            break;
        }
        // Both dates follow the system locale's short format.
        const QLocale local = QLocale::system();
        r.periodo = texto + local.toString(filtro.dataInicial, QLocale::ShortFormat) +
                    QStringLiteral(" e ") + local.toString(filtro.dataFinal, QLocale::ShortFormat);
    }
    if (!filtro.codigo.trimmed().isEmpty()) {
        const QString nome = nomeParte(db, filtro.codigo);
        // A code that is not numeric, or whose name is not found, leaves no party line.
        if (!nome.isEmpty())
            r.parte = (comparaVendedor(tipo, filtro.campo) ? QStringLiteral("Vendedor: ")
                                                           : QStringLiteral("Adquirente: ")) +
                      nome;
    }
    // Only the first two situations get a label; Nenhuma and the rectification situations leave it
    // empty.
    if (filtro.lote == SituacaoLote::AindaNaoGerado)
        r.lote = QStringLiteral("Lote ainda não gerado");
    else if (filtro.lote == SituacaoLote::AguardandoRetorno)
        r.lote = QStringLiteral("Aguardando retorno de Lote");
    return r;
}

// Fills an in-memory list from the database by the filter. All checks come first: a batch list
// needs a retention rule, settlement lists go to filtraEmMemoria, and a provider-backed list or an
// invalid code throws. criaDataSet runs only after these checks. The function returns the row
// count, and the list is left on the first row when any rows exist.
int executaSelecao(QSqlDatabase db,
                   TipoLista tipo,
                   const Filtro &filtro,
                   ClientDataSet &lista,
                   const RegraRetencao &retida)
{
    if (listaLote(tipo) && !retida)
        throw Erro(QStringLiteral("%1: a seleção de lote precisa da regra do estado do lote")
                       .arg(lista.nome()));
    if (listaBaixa(tipo))
        return filtraEmMemoria(tipo, filtro, lista);
    if (lista.provider())
        throw Erro(
            QStringLiteral("%1: a seleção preenche somente listas em memória").arg(lista.nome()));
    if (const QString erro = validaFiltro(filtro); !erro.isEmpty())
        throw Erro(erro);

    lista.criaDataSet();

    const ComandoSelecao cmd = comandoSelecao(tipo, filtro);
    const QList<Mapa> mapas = mapeamento(tipo);
    // The columns read from each result row are the test columns first, then every mapped origin
    // not already among them, so a column used both ways is read once.
    QStringList colunas = colunasTeste(tipo);
    for (const Mapa &m : mapas)
        if (!colunas.contains(m.origem))
            colunas << m.origem;

    QList<QVariantHash> linhas;
    {
        // Every row is copied into a hash, and c is destroyed at the end of this block, before the
        // lookup and status statements run.
        Consulta c(db, cmd.sql);
        for (const auto &[nome, v] : cmd.valores)
            c.bind(nome, v);
        c.executa();
        while (c.proximo()) {
            QVariantHash l;
            for (const QString &col : std::as_const(colunas))
                l.insert(col, c.valor(col));
            linhas << l;
        }
    }

    // Names and currency codes come from the tables read whole once per selection.
    QHash<QString, QString> nomes, moedas;
    // Only the batch-record and amendment lists look up names, and only when rows were read. Only
    // batch records look up currencies, because their MOEDA field is filled by lookup.
    const bool consulta = ehRegistroLote(tipo) || ehAditivo(tipo);
    if (consulta && !linhas.isEmpty()) {
        Consulta p(db, QStringLiteral("SELECT ID_ADQ_VEND, NOME FROM ADQ_VEND"));
        p.executa();
        while (p.proximo())
            nomes.insert(chaveBusca(p.valor(0)), p.valor(1).toString());
        if (ehRegistroLote(tipo)) {
            Consulta m(db, QStringLiteral("SELECT ID_MOEDA FROM MOEDA"));
            m.executa();
            while (m.proximo())
                moedas.insert(chaveBusca(m.valor(0)), m.valor(0).toString());
        }
    }

    const QString tabelaLote = ladoLista(tipo).lote;
    QList<QVariantHash> listadas;
    for (const QVariantHash &l : std::as_const(linhas)) {
        // Batch lists drop, in order: rows that loteVerificado never lists, rows outside the
        // chosen situation, and rows the retention rule holds back.
        if (listaLote(tipo)) {
            bool nunca = false;
            const QString lote = loteVerificado(tipo, l, &nunca);
            if (nunca)
                continue;
            if (!passaSituacaoLote(tipo, filtro.lote, l))
                continue;
            if (!lote.isEmpty()) {
                // Runs one STATUS query on the side's lot table for each row that has a deciding
                // lot.
                Consulta s(
                    db,
                    QStringLiteral("SELECT STATUS FROM %1 WHERE ID_LOTE = :lote").arg(tabelaLote));
                qint64 id = 0;
                // A lot key that is not a number cannot be a row of the lot table.
                if (codigoParte(lote, &id)) {
                    s.bind(QStringLiteral("lote"), id);
                    // retida receives the row's STATUS as text (empty when null) and the lot's
                    // STATUS; a true result drops the row. A row whose lot key is not numeric is
                    // kept without this test.
                    if (retida(textoDe(l.value(QStringLiteral("STATUS"))), s.escalar().toString()))
                        continue;
                }
            }
        } else if (!passaSituacaoLote(tipo, filtro.lote, l)) {
            continue;
        }
        listadas << l;
    }

    for (const QVariantHash &l : std::as_const(listadas)) {
        lista.append();
        for (const Mapa &m : mapas) {
            // Map entries for fields this list does not define are skipped.
            const int i = lista.indiceCampo(m.lista);
            if (i < 0)
                continue;
            const QVariant origem = l.value(m.origem);
            QVariant v;
            switch (m.fonte) {
            case Fonte::Coluna:
                v = converte(origem, lista.definicao(i));
                break;
            case Fonte::NomeParte:
                v = nomes.value(chaveBusca(origem));
                break;
            case Fonte::Moeda:
                v = moedas.value(chaveBusca(origem));
                break;
            }
            lista.campo(i).setValor(v);
        }
        // Marks start unchecked on every appended row.
        for (const QString &marcaCampo : marcas(tipo))
            if (lista.temCampo(marcaCampo))
                lista.setValor(marcaCampo, false);
        lista.post();
    }
    if (!lista.isEmpty())
        lista.first();
    return lista.recordCount();
}

// Filters an already filled settlement list in place by period and party. It throws for a
// provider-backed list, an invalid code, or a filter column the list lacks. An inactive list
// returns 0 without being touched.
int filtraEmMemoria(TipoLista tipo, const Filtro &filtro, ClientDataSet &lista)
{
    if (lista.provider())
        throw Erro(
            QStringLiteral("%1: a seleção filtra somente listas em memória").arg(lista.nome()));
    if (const QString erro = validaFiltro(filtro); !erro.isEmpty())
        throw Erro(erro);
    if (!lista.ativo())
        return 0;
    // A value being typed (an invoice number) is kept before rows are dropped.
    lista.post();

    // Only the Inclusao and Alteracao choices filter by date here; any other choice leaves the
    // period out.
    const bool periodo =
        filtro.dataInicial.isValid() && filtro.dataFinal.isValid() &&
        (filtro.campo == CampoFiltro::Inclusao || filtro.campo == CampoFiltro::Alteracao);
    const QString colunaData = filtro.campo == CampoFiltro::Alteracao ? QStringLiteral("ALTERACAO")
                                                                      : QStringLiteral("INCLUSAO");
    qint64 codigo = 0;
    // A blank code gives false, so there is no party filter; non-numeric text has already thrown
    // in validaFiltro above.
    const bool parte = codigoParte(filtro.codigo, &codigo);
    const QString colunaParte = comparaVendedor(tipo, filtro.campo)
                                    ? QStringLiteral("ID_VENDEDOR")
                                    : QStringLiteral("ID_ADQUIRENTE");
    const int iData = periodo ? lista.indiceCampo(colunaData) : -1;
    const int iParte = parte ? lista.indiceCampo(colunaParte) : -1;
    // The check runs before any row is removed, so a missing column leaves the list whole.
    if ((periodo && iData < 0) || (parte && iParte < 0))
        throw Erro(QStringLiteral("%1: a lista não tem a coluna do filtro").arg(lista.nome()));

    // An empty date counts as the null date of the original lists.
    const QDate dataNula(1899, 12, 30);
    // Walks from the last row, so removing a row does not shift the rows still to visit.
    for (int i = lista.recordCount() - 1; i >= 0; --i) {
        bool passa = true;
        if (periodo) {
            QVariant v = lista.valorEm(i, iData);
            // Time stamps are compared by their date, so a one-day period holds that whole day. An
            // empty or invalid value becomes the null date, which falls outside any period that
            // starts later.
            QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            if (!d.isValid())
                d = dataNula;
            passa = d >= filtro.dataInicial && d <= filtro.dataFinal;
        }
        if (passa && parte)
            passa = textoDe(lista.valorEm(i, iParte)) == QString::number(codigo);
        if (!passa) {
            lista.setLinha(i);
            lista.remove();
        }
    }
    if (!lista.isEmpty())
        lista.first();
    return lista.recordCount();
}
