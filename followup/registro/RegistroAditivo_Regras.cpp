/*
 * Holds the amendment form's rules for either side, with the side described by a `LadoLote`. It
 * covers the fixed texts and messages, the read of the record with its currency symbol and party
 * document, and the text of a detail box from its code table. It also covers how the operation
 * list is titled and typed, and the arguments of the portal call. Every function is stateless. The
 * two column-name constants feed the titles, the editable test and the Enter target alike, so
 * changing one changes all three.
 */
#include "followup/registro/RegistroAditivo_Regras.h"

#include "base/funcoes/CodigosTabela.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"
#include "portal/EnderecoPortal.h"

#include <QRegularExpression>

namespace {

// The two columns of the list that take typing, stored in upper case; comparisons against them
// elsewhere ignore case.
const QString kNumeroRegras = QStringLiteral("NR_ADITIVO");
const QString kDataRegras = QStringLiteral("DATA_ADITIVO");

// Null and a blank value both become an empty string; anything else is trimmed.
QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

// Designated initializers must follow the declaration order of `TextosRegistroAditivo`. With sigla
// "RVS" this gives unidade "uRVS_Aditivo_Registro" and travamento
// "edID_RVS;btnPesquisa_RVS;btnSair;".
TextosRegistroAditivo textosRegistroAditivo(const LadoLote &lado)
{
    const QString s = lado.sigla;
    return {
        .titulo = QStringLiteral(" Registro de Aditivo - ") + s,
        .unidade = QStringLiteral("u") + s + QStringLiteral("_Aditivo_Registro"),
        .rotuloLista = QStringLiteral("Aditivos Cadastrados Neste ") + s + QLatin1Char(':'),
        .pergunta = QStringLiteral("Enviar este Aditivo de ") + s +
                    QStringLiteral(" para registro \rvia preenchimento no site?"),
        .dicaRegistrar = QStringLiteral("Registrar Aditivo de ") + s +
                         QStringLiteral(" automaticamente via preenchimento no site"),
        .travamento = QStringLiteral("edID_%1;btnPesquisa_%1;btnSair;").arg(s),
    };
}

QString erroRegistroNaoCadastrado(const LadoLote &lado, const QString &referencia)
{
    return lado.sigla + QLatin1Char(' ') + referencia + QStringLiteral(" não cadastrado!");
}

QString
erroOperacaoForaDoRegistro(const LadoLote &lado, const QString &operacao, const QString &referencia)
{
    return QStringLiteral("Operação ") + operacao + QStringLiteral(" não encontrada no ") +
           lado.sigla + QLatin1Char(' ') + referencia;
}

QString statusAditivosGravados(const LadoLote &lado, const QString &referencia)
{
    return QStringLiteral("Registro do(s) Aditivo(s) do ") + lado.sigla + QLatin1Char(' ') +
           referencia.trimmed() + QStringLiteral(" gravado(s) com êxito!");
}

std::optional<RegistroParaAditivo>
leRegistroParaAditivo(QSqlDatabase db, const LadoLote &lado, const QString &referencia)
{
    // `arg` with five strings fills %1 to %5 in argument order, so %5 is the currency join
    // condition although it appears before %4 in the text. Both joins are LEFT, so a record
    // without a currency or a party is still found, with `simbolo` or `documento` left empty.
    Consulta c(db,
               QStringLiteral("SELECT R.%1, R.REFERENCIA, R.VR_TOTAL, M.SIMBOLO, R.%2, P.CNPJ_CPF "
                              "FROM %3 R LEFT JOIN MOEDA M ON %5 "
                              "LEFT JOIN ADQ_VEND P ON P.ID_ADQ_VEND = R.%4 WHERE R.%1 = :id")
                   .arg(lado.chave,
                        lado.numero,
                        lado.registro,
                        lado.parte.coluna,
                        sqlMesmoCodigo(
                            QStringLiteral("ID_MOEDA"), QStringLiteral("M"), QStringLiteral("R"))));
    c.bind(QStringLiteral("id"), referencia);
    c.executa();
    // Only the first row is read.
    if (!c.proximo())
        return std::nullopt;
    RegistroParaAditivo r;
    r.chave = c.valor(0).toString();
    r.referencia = c.valor(1).toString();
    // The total stays empty both when the column is null and when `decimalDoValor` yields nothing.
    if (!c.valor(2).isNull())
        if (const auto v = decimalDoValor(c.valor(2), 2))
            r.total = formataDinheiro(formataDecimal(*v, 2));
    r.simbolo = texto(c.valor(3));
    r.numero = texto(c.valor(4));
    r.documento = texto(c.valor(5));
    return r;
}

std::optional<QString> textoDetalhe(QSqlDatabase db, TabelaDetalhe tabela, const QString &codigo)
{
    const QString cod = codigo.trimmed();
    // A blank code never reaches the database.
    if (cod.isEmpty())
        return std::nullopt;
    QString t;
    switch (tabela) {
    case TabelaDetalhe::Servico:
        t = QStringLiteral("SERVICO");
        break;
    case TabelaDetalhe::NBS:
        t = QStringLiteral("NBS");
        break;
    case TabelaDetalhe::Pais:
        t = QStringLiteral("PAIS");
        break;
    }
    // A code kept unpadded by an older version ("23") names the country stored as "023".
    const QString coluna = QStringLiteral("ID_") + t;
    Consulta c(db,
               QStringLiteral("SELECT %1, DESCRICAO FROM %2 WHERE %3 = :cod")
                   .arg(coluna, t, sqlCodigoTabela(coluna, coluna)));
    // The bound value goes through `codigoTabela` with the same column used to build the WHERE
    // expression, so both sides are brought to the same form.
    c.bind(QStringLiteral("cod"), codigoTabela(coluna, cod));
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    // The stored code and the description, each trimmed, are joined by " - ".
    return texto(c.valor(0)) + QStringLiteral(" - ") + texto(c.valor(1));
}

// The side's own key column heads the list; the other names are fixed and the same for both sides.
QStringList colunasOcultasAditivo(const LadoLote &lado)
{
    return {lado.chave,
            QStringLiteral("MODO_PRESTACAO"),
            QStringLiteral("DH_XML"),
            QStringLiteral("DH_XML_RETIF"),
            QStringLiteral("DH_XML_ADITIVO"),
            QStringLiteral("DH_XML_ADITIVO_RETIF"),
            QStringLiteral("ID_SERVICO"),
            QStringLiteral("ADITIVO"),
            QStringLiteral("RETIF_ADITIVO"),
            QStringLiteral("LOTE_ADITIVO"),
            QStringLiteral("LOTE_ADITIVO_RETIF"),
            QStringLiteral("CNPJ_EMPREGADOR"),
            QStringLiteral("EXCL_EMPREGADOR"),
            QStringLiteral("DATA_RETIF_ADITIVO")};
}

QString tituloColunaAditivo(const QString &coluna)
{
    // clang-format off
    static const QHash<QString, QString> titulos{
        {QStringLiteral("ID_OPERACAO"),    QStringLiteral("Operação")},
        {QStringLiteral("ID_NBS"),         QStringLiteral("NBS")},
        {QStringLiteral("ID_PAIS"),        QStringLiteral("País")},
        {QStringLiteral("DATA_INICIO"),    QStringLiteral("Data de Início")},
        {QStringLiteral("DATA_CONCLUSAO"), QStringLiteral("Data de Conclusão")},
        {QStringLiteral("VALOR"),          QStringLiteral("Valor Operação")},
        {kNumeroRegras,                          QStringLiteral("Nº Aditivo")},
        {kDataRegras,                            QStringLiteral("Data Aditivo")},
    };
    // clang-format on
    return titulos.value(coluna.toUpper(), coluna);
}

bool colunaEditavelAditivo(const QString &coluna)
{
    return coluna.compare(kNumeroRegras, Qt::CaseInsensitive) == 0 ||
           coluna.compare(kDataRegras, Qt::CaseInsensitive) == 0;
}

// Enter from "ID_PAIS" goes to "NR_ADITIVO"; from "data_aditivo" it stays on "DATA_ADITIVO",
// upper-cased.
QString colunaAposEnter(const QString &coluna)
{
    return colunaEditavelAditivo(coluna) ? coluna.toUpper() : kNumeroRegras;
}

// The text is trimmed before matching, so " 12" gives "12". An empty text also matches `{0,3}` and
// is returned as an empty string. "1234" and "12a" give nothing.
std::optional<QString> numeroDigitadoAditivo(const QString &texto)
{
    const QString t = texto.trimmed();
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{0,3}$"));
    if (!digitos.match(t).hasMatch())
        return std::nullopt;
    return t;
}

// Only the row's ID and the operation are trimmed here; `sParte` and `sNr` come from
// `leRegistroParaAditivo`, which already trimmed them.
ChamadaAditivoPortal chamadaAditivoPortal(const LadoLote &lado,
                                          const QString &hostLogon,
                                          const RegistroParaAditivo &registro,
                                          const QString &idRegistroDaLinha,
                                          const QString &operacao)
{
    return {.nTipoAcao = lado.venda ? 17 : 16,
            .sURL = enderecoLogon(hostLogon),
            .sParte = registro.documento,
            .sID = idRegistroDaLinha.trimmed(),
            .sNr = registro.numero,
            .sID_Operacao = operacao.trimmed(),
            .lMsg = true};
}
