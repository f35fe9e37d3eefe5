/*
 * Holds the payment and invoicing registration rules for either side. It covers the form's texts,
 * which list columns are hidden, titled, sized and typed, and how a typed registry number is read
 * and shown. It also decides when registering is offered and which rows count as cancelled, and
 * builds the portal call. `LadoLote` supplies each column name compared against. The titles and
 * widths compare an upper-cased column with those names, so they match only when the side's names
 * are upper case. The editable test compares ignoring case.
 */
#include "followup/registro/RegistroPagamento_Regras.h"

#include "portal/EnderecoPortal.h"

#include <QHash>
#include <QRegularExpression>

namespace {

QString textoPagamento(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

TextosRegistroPagamento textosRegistroPagamento(const LadoLote &lado)
{
    const QString s = lado.sigla;
    const QString p = lado.siglaPagamento;
    return {
        .titulo = QStringLiteral(" Registro de ") + p,
        .unidade = QStringLiteral("u%1_%2_Registro").arg(s, p),
        .rotuloRef =
            lado.venda ? QStringLiteral("Ref %1:").arg(s) : QStringLiteral("Ref. %1:").arg(s),
        .rotuloLista = QStringLiteral("%1's Cadastrados Neste %2:").arg(p, s),
        .legenda = QStringLiteral("%1's em Vermelho: Cancelados").arg(p),
        .dicaLista = QStringLiteral("Selecione o %1 Desejado").arg(p),
        .dicaRegistrar =
            QStringLiteral("Registrar %1 automaticamente via preenchimento no site").arg(p),
        .jaRegistrado = p + QStringLiteral(" já possui nro. de registro!"),
        .pedeProtocolo = QStringLiteral("Informe o Protocolo do %1:").arg(p),
        .travamento = QStringLiteral("edID_%1;btnPesquisa_%1;btnSair;").arg(s),
    };
}

QString perguntaRegistroPagamento(const LadoLote &lado, const QString &pagamento)
{
    // The "\r" breaks the question into two lines. The payment is trimmed, so " 5 " is shown as
    // "5".
    return QStringLiteral("Enviar o ") + lado.siglaPagamento + QLatin1Char(' ') +
           pagamento.trimmed() + QStringLiteral(" para registro ") + QStringLiteral("\r") +
           QStringLiteral("via preenchimento no site?");
}

QString statusPagamentosGravados(const LadoLote &lado, const QString &referencia)
{
    return QStringLiteral("Registro do(s) %1(s) do %2 ").arg(lado.siglaPagamento, lado.sigla) +
           referencia.trimmed() + QStringLiteral(" gravado(s) com êxito!");
}

QStringList colunasOcultasPagamento(const LadoLote &lado)
{
    QStringList r{lado.chave,
                  QStringLiteral("CANCELADO"),
                  QStringLiteral("DH_XML"),
                  QStringLiteral("DH_XML_CANCELAMENTO"),
                  QStringLiteral("ID_LOTE"),
                  QStringLiteral("ID_LOTE_CANC"),
                  QStringLiteral("ARQ_XML"),
                  QStringLiteral("ARQ_XML_CANC"),
                  QStringLiteral("INCLUSAO"),
                  QStringLiteral("ALTERACAO"),
                  QStringLiteral("ERRO_LOTE"),
                  QStringLiteral("DATA_RETIFICACAO"),
                  QStringLiteral("DATA_CANCELAMENTO"),
                  QStringLiteral("RETIFICACAO"),
                  QStringLiteral("ID_LOTE_RETIF"),
                  QStringLiteral("ARQ_XML_RETIF"),
                  QStringLiteral("DH_XML_RETIFICACAO"),
                  QStringLiteral("FATURADO"),
                  QStringLiteral("DATA_FATURAMENTO"),
                  QStringLiteral("STATUS"),
                  QStringLiteral("CANC_COBR"),
                  QStringLiteral("ID_NF")};
    // ID_EXTERNO is hidden only off the sale side; on the sale side it stays visible under the
    // title "ID Externo".
    if (!lado.venda)
        r << QStringLiteral("ID_EXTERNO");
    return r;
}

QString tituloColunaPagamento(const LadoLote &lado, const QString &coluna)
{
    const QString c = coluna.toUpper();
    const QString p = lado.siglaPagamento;
    if (c == lado.chavePagamento)
        return QStringLiteral("Referência ") + p;
    if (c == QLatin1String("DOCUMENTO"))
        return lado.venda ? QStringLiteral("Docto.Faturamento")
                          : QStringLiteral("Docto. Pagamento");
    if (c == lado.dataPagamento)
        return lado.venda ? QStringLiteral("Data Faturamento") : QStringLiteral("Data Pagamento");
    if (c == lado.numeroPagamento)
        return QStringLiteral("Nº Reg. ") + p;
    if (c == lado.dataRegistroPagamento)
        return QStringLiteral("Data Reg. ") + p;
    // The number another system gives the payment (imports), as the payment editor names it.
    if (c == QLatin1String("ID_EXTERNO"))
        return QStringLiteral("ID Externo");
    // Any unmatched column keeps the spelling it was passed in, not the upper-cased copy.
    return coluna;
}

int larguraColunaPagamento(const LadoLote &lado, const QString &coluna)
{
    const QString c = coluna.toUpper();
    if (c == lado.chavePagamento)
        return 15;
    if (c == QLatin1String("DOCUMENTO"))
        return lado.venda ? 44 : 45;
    if (c == lado.numeroPagamento)
        return 13;
    // Zero is returned for every column not named above.
    return 0;
}

bool colunaEditavelPagamento(const LadoLote &lado, const QString &coluna)
{
    return coluna.compare(lado.numeroPagamento, Qt::CaseInsensitive) == 0 ||
           coluna.compare(lado.dataRegistroPagamento, Qt::CaseInsensitive) == 0;
}

QString colunaDestinoPagamento(const LadoLote &lado, const QString &coluna)
{
    // From any other column the target is the side's number column, as `lado.numeroPagamento`
    // spells it.
    return colunaEditavelPagamento(lado, coluna) ? coluna.toUpper() : lado.numeroPagamento;
}

std::optional<QString> numeroDigitadoPagamento(const QString &textoPagamento)
{
    QString t = textoPagamento.trimmed();
    // Slashes and spaces are removed, so the shown form "12/3456" reads back as "123456". An empty
    // text matches `{0,12}` and is returned as empty; letters or more than twelve digits give
    // nothing.
    t.remove(QLatin1Char('/'));
    t.remove(QLatin1Char(' '));
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{0,12}$"));
    if (!digitos.match(t).hasMatch())
        return std::nullopt;
    return t;
}

QString numeroMostradoPagamento(const QString &numero)
{
    const QString n = numero.trimmed();
    // "123456" is shown as "12/3456", the reverse of what `numeroDigitadoPagamento` strips; two
    // characters or fewer are returned unchanged.
    if (n.size() <= 2)
        return n;
    return n.left(2) + QLatin1Char('/') + n.mid(2);
}

bool registrarPagamentoHabilitado(const QVariant &numero)
{
    // Registering is offered only while the number is null or blank.
    return textoPagamento(numero).isEmpty();
}

bool pagamentoCancelado(const QVariant &cancelado)
{
    if (cancelado.isNull())
        return false;
    // Both -1 and 1 count as cancelled. `toInt` gives 0 for non-numeric text, so such a value
    // counts as not cancelled.
    const int v = cancelado.toInt();
    return v == -1 || v == 1;
}

ChamadaPagamentoPortal chamadaPagamentoPortal(const LadoLote &lado,
                                              const QString &hostLogon,
                                              const QString &idRegistroDaLinha,
                                              const QString &numeroRegistro,
                                              const QString &pagamento)
{
    // The action is 13 on the sale side and 12 otherwise. All three identifying texts are trimmed
    // here, since the caller passes them raw.
    return {.nTipoAcao = lado.venda ? 13 : 12,
            .sURL = enderecoLogon(hostLogon),
            .sID = idRegistroDaLinha.trimmed(),
            .sNr = numeroRegistro.trimmed(),
            .sID_Pagamento = pagamento.trimmed(),
            .lMsg = true};
}
